// Bundles open "baseasset" first and once each; resource paths; the audio manager's players,
// the stored sound switches, the music rotation and the click sounds of buttons and toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/register_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/silent_audio_backend.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/register_ui.hpp"
#include "engine/ui/toggle.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/media/asset_utility.hpp"
#include "framework/media/audio_manager.hpp"
#include "framework/media/button_audio.hpp"
#include "framework/register_framework.hpp"
#include "framework/window_fixture.hpp"

namespace {

using GF::AssetManager;

// The boolean picks the extension: false gives the text form ".txt", true the binary form
// ".bytes". Scenes have no such choice and are ".json" in both cases.
TEST(AssetPaths, ResourcePathsAndBundleRoots) {
  EXPECT_EQ(GF::AssetUtility::GetConfigAsset("DefaultConfig", false), "Assets/GameMain/Configs/DefaultConfig.txt");
  EXPECT_EQ(GF::AssetUtility::GetConfigAsset("DefaultConfig", true), "Assets/GameMain/Configs/DefaultConfig.bytes");
  EXPECT_EQ(GF::AssetUtility::GetDataTableAsset("Building", false), "Assets/GameMain/DataTables/Building.txt");
  EXPECT_EQ(GF::AssetUtility::GetDataTableAsset("Building", true), "Assets/GameMain/DataTables/Building.bytes");
  EXPECT_EQ(GF::AssetUtility::GetSceneAsset("Map1"), "Assets/GameMain/Scenes/Map1.json");

  using P = AssetManager::RuntimePlatform;
  // Only the branch for the given platform shapes the result. Android wraps the package path in a
  // jar URL and iOS appends "/Raw" to the data path, and neither uses the third argument. Other
  // platforms ignore the second argument, build on the third and still read the Android bundle
  // folder.
  EXPECT_EQ(AssetManager::ChooseRoot(P::Android, "/data/app/base.apk", "/ro"),
            "jar:file:///data/app/base.apk!/assets/AssetBundle/Android/");
  EXPECT_EQ(AssetManager::ChooseRoot(P::IOS, "/var/app/Data", "/ro"), "/var/app/Data/Raw/AssetBundle/IOS/");
  EXPECT_EQ(AssetManager::ChooseRoot(P::Other, "", "/ro/content"), "/ro/content/AssetBundle/Android/");
}

// The manager is a singleton reached by reference, so it is not rebuilt with the fixture.
// InitWithRoot runs before each test because OpenOrder is compared as a whole list and has to
// start empty.
class AssetManagerTest : public ::testing::Test {
 protected:
  AssetManagerTest() {
    eng::AttachPlatformServices(world);
    assets.InitWithRoot(fixture::FixtureBundles());
  }
  eng::World world;
  AssetManager& assets = AssetManager::Instance();
};

// The order grows as baseasset, audio, uiprefab. The first request names only "audio", yet
// baseasset comes ahead of it. Later requests for audio and baseasset find them open and add no
// entry.
TEST_F(AssetManagerTest, TheFirstRequestOfAnyBundleOpensBaseassetFirstAndEachBundleOnce) {
  EXPECT_TRUE(assets.LoadAsset<eng::AudioClip>("audio", "BTN"));
  EXPECT_EQ(assets.OpenOrder(), (std::vector<std::string>{"baseasset", "audio"}));
  EXPECT_TRUE(assets.LoadAsset<eng::Template>("uiprefab", "UIMain").has_value());
  EXPECT_TRUE(assets.LoadAsset<eng::AudioClip>("audio", "BGM1"));
  // Asking for an open bundle hands back the same pointer, so callers may compare bundles by
  // address.
  eng::AssetBundle* audio = assets.LoadAssetBundle("audio");
  EXPECT_EQ(assets.LoadAssetBundle("audio"), audio);
  EXPECT_NE(assets.LoadAssetBundle("baseasset"), nullptr);
  EXPECT_EQ(assets.OpenOrder(), (std::vector<std::string>{"baseasset", "audio", "uiprefab"}));
}

// Two kinds of miss are covered: a bundle that does not exist, which is also logged by name, and
// an unknown asset inside a bundle that does. Both yield an empty result instead of throwing.
TEST_F(AssetManagerTest, MissingBundlesAndAssetsYieldNone) {
  eng::LogCapture log;
  EXPECT_FALSE(assets.LoadAsset<eng::Sprite>("icon", "anything"));
  EXPECT_TRUE(log.Contains("icon"));
  EXPECT_FALSE(assets.LoadAsset<eng::AudioClip>("audio", "NoSuchClip"));
  EXPECT_FALSE(assets.LoadAsset<eng::Template>("uiprefab", "UIRank").has_value());
  // A failed open must not leave the bundle marked as open, or later requests would take it for
  // loaded.
  EXPECT_FALSE(assets.IsOpen("icon"));
}

// The first request falls at 0 s and the second at 5 s, which moves the unload from 10 s to 15 s.
// The bundle is checked at 14.5 s, still open, and at 15.5 s, closed. Had the second request not
// restarted the wait, the first check would already fail.
TEST_F(AssetManagerTest, AnUnloadComesTenRealSecondsAfterTheLastRequestAndKeepsTakenAssets) {
  auto clip = assets.LoadAsset<eng::AudioClip>("audio", "BGM2");
  ASSERT_TRUE(clip);
  // With a scale of 0 game time stands still, so a wait counted in game time would never end.
  eng::Time::SetTimeScale(0);  // real time
  assets.UnloadAB(assets.LoadAssetBundle("audio"));
  world.RunRealSeconds(5);
  assets.UnloadAB(assets.LoadAssetBundle("audio"));  // restarts the wait
  eng::LogCapture log;
  world.RunRealSeconds(9.5);
  EXPECT_TRUE(assets.IsOpen("audio"));
  world.RunRealSeconds(1);
  EXPECT_FALSE(assets.IsOpen("audio"));
  // Two unload requests must end in a single release, so the first wait may not fire as well.
  EXPECT_EQ(log.Count("释放ab:audio"), 1u);
  EXPECT_EQ(clip->name, "BGM2") << "an asset taken before stays valid";
  // The bundle is closed by now, so this request opens it again. OpenOrder keeps the earlier
  // entry, which is why audio is counted twice below.
  EXPECT_TRUE(assets.LoadAsset<eng::AudioClip>("audio", "BGM2"));
  EXPECT_EQ(std::count(assets.OpenOrder().begin(), assets.OpenOrder().end(), "audio"), 2);
}

// Each test gets an empty in-memory settings store, so both sound switches start absent unless the
// test writes them. Plays go to a silent backend that records clip, volume and source, and the
// assertions read that record.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    eng::AttachPlatformServices(world);
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    AssetManager::Instance().InitWithRoot(fixture::FixtureBundles());
    silent = eng::Audio::Silent();
    // The play counts below are exact, so plays recorded earlier have to be dropped first.
    silent->ClearRecord();
  }
  // Both sources are added before the manager, which takes them over when it is created: the first
  // for music, the second for sounds. Any loop player therefore comes third or later on this
  // object.
  GF::AudioManager* Make() {
    eng::GameObject* go = world.CreateObject("AudioManager");
    go->AddComponent<eng::AudioSource>();
    go->AddComponent<eng::AudioSource>();
    return go->AddComponent<GF::AudioManager>();
  }
  // The source sits on an object of its own, so it never counts among the manager's players.
  eng::AudioSource* Positional(const std::string& name) {
    auto* s = world.CreateObject(name)->AddComponent<eng::AudioSource>();
    s->SetPositional(true);
    return s;
  }
  // Returns copies in the order of playing, so the result stays usable after the record is
  // cleared.
  std::vector<eng::SilentAudioBackend::Play> PlaysOf(const std::string& clip) const {
    std::vector<eng::SilentAudioBackend::Play> out;
    for (const auto& p : silent->Played())
      if (p.clip == clip) out.push_back(p);
    return out;
  }

  eng::World world;
  eng::SilentAudioBackend* silent = nullptr;
};

TEST_F(AudioManagerTest, ThePlayersTakeTheStoredSwitchesWhenCreated) {
  // This has to be written before Make(), because the players read the switches at creation.
  eng::StoredSettings::SetInt("SFX", 0);
  GF::AudioManager* audio = Make();
  EXPECT_EQ(GF::AudioManager::Instance, audio);
  EXPECT_EQ(audio->bgmSource()->Volume(), 1.0f) << "\"BGM\" absent: on";
  EXPECT_EQ(audio->soundSource()->Volume(), 0.0f);
  // The setter does two things at once: it stores the switch and changes the running player.
  audio->SetBGMVolume(0);
  // The fallback of 1 differs from the expected 0, so a missing key cannot pass for a stored one.
  EXPECT_EQ(eng::StoredSettings::GetInt("BGM", 1), 0);
  EXPECT_EQ(audio->bgmSource()->Volume(), 0.0f);
}

// With sound off the two calls behave differently. PlaySound still starts the clip at volume 0, so
// it can become audible later, while Play3DSound starts nothing. Switching sound on then raises
// the shared player, the loop player and the remembered positional source.
TEST_F(AudioManagerTest, WithSoundOffNothingIsHeardAndSwitchingItOnRestoresRecordedPlayers) {
  GF::AudioManager* audio = Make();
  eng::AudioSource* engine = Positional("Car");
  audio->Play3DSound(&engine->gameObject(), "Engine", true);  // remembered while sound is on
  audio->SetSoundVolume(0);
  EXPECT_EQ(eng::StoredSettings::GetInt("SFX", 1), 0);
  EXPECT_EQ(engine->Volume(), 0.0f);

  // Drops the Engine play of the car, which would otherwise make the Engine count below 2.
  silent->ClearRecord();
  audio->PlaySound("BTN", false);
  audio->PlaySound("Engine", true);
  eng::AudioSource* horn = Positional("Truck");
  audio->Play3DSound(&horn->gameObject(), "BTN", false);
  ASSERT_EQ(PlaysOf("BTN").size(), 1u) << "the positional sound is not played at all";
  EXPECT_EQ(PlaysOf("BTN")[0].volume, 0.0f);
  ASSERT_EQ(PlaysOf("Engine").size(), 1u);
  EXPECT_EQ(PlaysOf("Engine")[0].volume, 0.0f);

  audio->SetSoundVolume(1);
  // The loop player was added last, by the looping PlaySound call, so it is at the back of the
  // list. It was created while sound was off and must still follow the switch.
  eng::AudioSource* loop = audio->gameObject().GetComponents<eng::AudioSource>().back();
  EXPECT_EQ(loop->Volume(), 1.0f);
  EXPECT_EQ(engine->Volume(), 1.0f);
  EXPECT_EQ(audio->soundSource()->Volume(), 1.0f);
}

// Loop players are kept per clip. A repeated request reuses the existing one, so the object stays
// at three sources however often the loop is started or stopped.
TEST_F(AudioManagerTest, ALoopingClipKeepsOnePlayerAndStopSoundStopsIt) {
  GF::AudioManager* audio = Make();
  audio->PlaySound("Engine", true);
  audio->PlaySound("Engine", true);
  auto sources = audio->gameObject().GetComponents<eng::AudioSource>();
  ASSERT_EQ(sources.size(), 3u) << "music, sounds, one loop";
  EXPECT_EQ(sources[0], audio->bgmSource());
  EXPECT_EQ(sources[1], audio->soundSource());
  EXPECT_TRUE(sources[2]->IsPlaying());
  EXPECT_TRUE(sources[2]->Loop());
  audio->PlaySound("BTN", false);
  // Stopping goes by clip name and reaches only the loop player; the click runs on the shared
  // sound player.
  audio->StopSound("Engine");
  EXPECT_FALSE(sources[2]->IsPlaying());
  EXPECT_TRUE(audio->soundSource()->IsPlaying()) << "one-shots are not affected";
  // The stopped player is kept for its clip and started again, not replaced by a fourth.
  audio->PlaySound("Engine", true);
  EXPECT_EQ(audio->gameObject().GetComponents<eng::AudioSource>().size(), 3u);
}

// Other code tells music and sounds from loops purely by position in the hierarchy's player list,
// so the first two places must hold in each layout.
TEST_F(AudioManagerTest, MusicAndSoundsStayTheFirstTwoPlayersAheadOfTheLoopsWhateverTheLayout) {
  struct Layout {
    const char* name;
    int own;       // players on the manager's object
    int children;  // players on children of it, one each
  };
  for (const Layout& c : {Layout{"both on the object", 2, 0}, Layout{"both on children", 0, 2},
                          Layout{"one here, one below", 1, 1}, Layout{"none", 0, 0}}) {
    SCOPED_TRACE(c.name);
    eng::GameObject* go = world.CreateObject(std::string("Audio ") + c.name);
    for (int i = 0; i < c.own; ++i) go->AddComponent<eng::AudioSource>();
    for (int i = 0; i < c.children; ++i) {
      eng::GameObject* child = world.CreateObject("Player" + std::to_string(i));
      // The child is attached before the manager is added, so the manager meets the finished
      // layout when it is created.
      child->transform().SetParent(&go->transform());
      child->AddComponent<eng::AudioSource>();
    }
    auto* audio = go->AddComponent<GF::AudioManager>();
    audio->PlayBGM();
    audio->PlaySound("Engine", true);

    // What the driving mini-game does when it leaves: every player but the first two loses its clip.
    auto players = go->GetComponentsInChildren<eng::AudioSource>(true);
    // The total depends on the layout. With both players on children, the object still needs
    // music, sounds and a loop of its own, and the two child players come on top, which makes
    // five.
    ASSERT_GE(players.size(), 3u);
    EXPECT_EQ(players[0], audio->bgmSource());
    EXPECT_EQ(players[1], audio->soundSource());
    for (size_t i = 2; i < players.size(); ++i) players[i]->SetClip(nullptr);
    EXPECT_NE(audio->bgmSource()->Clip(), nullptr) << "the music keeps playing";
    // This index counts only sources on the object itself. The loop can be third there only if
    // music and sounds sit there too, even where the layout offered players on children.
    EXPECT_EQ(go->GetComponents<eng::AudioSource>()[2]->Clip(), nullptr) << "the loop is the one cleared";
  }
}

// Each of the three ways to play reports the miss once, and none of them reaches the backend.
TEST_F(AudioManagerTest, AMissingClipIsLoggedAndPlaysNothing) {
  GF::AudioManager* audio = Make();
  eng::AudioSource* car = Positional("Car");
  eng::LogCapture log;
  audio->PlaySound("Nope", false);
  audio->PlaySound("Nope", true);
  audio->Play3DSound(&car->gameObject(), "Nope", true);
  EXPECT_EQ(log.Count("not found the clip:Nope"), 3u);
  EXPECT_TRUE(silent->Played().empty());
}

TEST_F(AudioManagerTest, TheMusicPlaysOneTrackAfterAnotherInGameTime) {
  GF::AudioManager* audio = Make();
  // A fixed seed makes the choice of tracks repeatable from run to run.
  eng::Random::SetSeed(7);
  audio->PlayBGM();
  // Filters by the source's id, so only the music player's starts are counted.
  auto musicPlays = [&] {
    std::vector<std::string> names;
    for (const auto& p : silent->Played())
      if (p.sourceId == audio->bgmSource()->Id()) names.push_back(p.clip);
    return names;
  };
  ASSERT_EQ(musicPlays().size(), 1u);
  const std::string first = musicPlays()[0];
  EXPECT_TRUE(first == "BGM1" || first == "BGM2" || first == "BGM3") << first;
  // Read now, while the first track is still the player's clip; the next track replaces it.
  const double length = audio->bgmSource()->Clip()->length;

  eng::Time::SetTimeScale(2);  // double speed: the track ends after half its length
  // At double speed a track of 10 s would end after 5 s of real time. The two checks then fall at
  // 4.9 s, before the change, and at 5.1 s, after it.
  world.RunRealSeconds(length / 2 - 0.1, 0.02);
  EXPECT_EQ(musicPlays().size(), 1u);
  world.RunRealSeconds(0.2, 0.02);
  EXPECT_EQ(musicPlays().size(), 2u);

  std::vector<std::string> seen;
  eng::Time::SetTimeScale(1);
  world.RunRealSeconds(60, 0.05);
  // The record was never cleared, so the tracks played before the long run count too. Only
  // presence is checked, since the order is random.
  for (const auto& n : musicPlays()) seen.push_back(n);
  for (const char* track : {"BGM1", "BGM2", "BGM3"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), track), seen.end()) << track << " never came";
}

TEST_F(AudioManagerTest, ChangeVolumeSetsMusicAndSounds) {
  GF::AudioManager* audio = Make();
  // The manager receives the volume through the facade without being called directly. It takes
  // values between off and on, and 0.5 is exact as a float, so plain equality works.
  GF::MVC::Facade::getInstance().SendNotification(GF::MSG::ChangeVolume, 0.5f);
  EXPECT_EQ(audio->bgmSource()->Volume(), 0.5f);
  EXPECT_EQ(audio->soundSource()->Volume(), 0.5f);
}

TEST_F(AudioManagerTest, ButtonsClickAndTogglesClickOnlyWhenSwitchedOn) {
  eng::RegisterUiComponents();
  GF::RegisterDataComponents();
  GF::RegisterFrameworkComponents();
  // The result is dropped because the click component is never handed the manager.
  Make();
  eng::GameObject* button = world.CreateObject("btnOk");
  button->AddComponent<eng::Button>();
  button->AddComponent<GF::ButtonAudio>();
  eng::GameObject* toggle = world.CreateObject("tglMusic");
  auto* tgl = toggle->AddComponent<eng::Toggle>();
  toggle->AddComponent<GF::ButtonAudio>();

  // Invokes the handlers directly, so no pointer input is needed. The counts below are cumulative:
  // 1 after the button, 2 after switching on, still 2 after switching off.
  button->GetComponent<eng::Button>()->onClick.Invoke();
  EXPECT_EQ(PlaysOf("BTN").size(), 1u);
  tgl->SetIsOn(true);
  EXPECT_EQ(PlaysOf("BTN").size(), 2u);
  tgl->SetIsOn(false);
  EXPECT_EQ(PlaysOf("BTN").size(), 2u) << "switching off plays nothing";
}

}  // namespace
