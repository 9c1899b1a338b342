// The mini-game transition: half a second of real time, then it closes; on the way back it also
// stops the mini-game's sounds and pays the mini-game's reward.
#include "minigames/ui_go2_mini_game.hpp"

#include <gtest/gtest.h>

#include "framework/media/asset_manager.hpp"
#include "framework/startup/client.hpp"
#include "minigames/register_minigames.hpp"
#include "simulation/state_fixture.hpp"

namespace GF {
namespace {

// Sets up a won mini-game with an unpaid reward of 800 and a recorder for the message that stops
// its sounds. Each test then opens the transition in one direction.
class Go2MiniGame : public statetest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    RegisterMinigamesComponents();
    LoadState();
    AssetManager::Instance().InitWithRoot(std::string(GAME_TEST_DIR) + "/fixtures/AssetBundle/Android/");
    audio = world->CreateObject("audio")->AddComponent<campustest::Recorder>();
    audio->names = {"MSG_StopMiniAudio"};
    audio->CreateMediator();
    // Client holds these as statics, so they are set again for every test.
    Client::InitType = 2;
    Client::GameSuccess = true;
    Client::Gain = 800;
  }
  campustest::Recorder* audio = nullptr;
};

TEST_F(Go2MiniGame, TheWayBackClosesAfterItsBarStopsTheSoundsAndPays) {
  // The argument gives the direction: 1 is the way back, 0 the way in.
  ui->OpenUI(EUITYPE::UIGo2MiniGame, {std::any(1)});
  // The checks stand on either side of the half second: still open and unpaid at 0.4, closed and
  // paid at 0.6, when money goes from 1000 to 1800.
  world->RunRealSeconds(0.4, 1.0 / 30);
  EXPECT_TRUE(ui->IsOpen(EUITYPE::UIGo2MiniGame));
  EXPECT_FLOAT_EQ(GameManager::Instance->Money(), 1000);
  world->RunRealSeconds(0.2, 1.0 / 30);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIGo2MiniGame));
  EXPECT_EQ(audio->trace, std::vector<std::string>{"MSG_StopMiniAudio"});
  EXPECT_FLOAT_EQ(GameManager::Instance->Money(), 1800);
  // Paying clears the marker; on the way in it keeps its 2 and the money stays put.
  EXPECT_EQ(Client::InitType, 0);
}

TEST_F(Go2MiniGame, TheWayInOnlyCloses) {
  ui->OpenUI(EUITYPE::UIGo2MiniGame, {std::any(0)});
  world->RunRealSeconds(0.6, 1.0 / 30);
  EXPECT_FALSE(ui->IsOpen(EUITYPE::UIGo2MiniGame));
  EXPECT_TRUE(audio->trace.empty());
  EXPECT_FLOAT_EQ(GameManager::Instance->Money(), 1000);
  EXPECT_EQ(Client::InitType, 2) << "the reward waits for the way back";
}

}  // namespace
}  // namespace GF
