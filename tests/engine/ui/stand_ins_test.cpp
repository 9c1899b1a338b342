// The stand-ins for skeletal animations and particle effects, advancing with the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/particle_effect.hpp"
#include "engine/ui/skeleton_animation.hpp"

namespace eng {
namespace {

// Checks the time keeping of skeletal animations and particle effects, which advance as the world
// runs frames. The skeleton fixture registers two animations of known length and records each
// completion as "track:name", so tests can compare the exact list of passes. The world is a member
// and therefore exists before the constructor body creates the object.
class SkeletonTest : public ::testing::Test {
 public:
  SkeletonTest() {
    spine = GameObject::Create("Spine")->AddComponent<SkeletonAnimation>();
    spine->AddAnimation("walk", 0.5f);
    spine->AddAnimation("win", 1.0f);
    spine->onComplete.AddListener(
        [this](int track, const std::string& name) { passes.push_back(std::to_string(track) + ":" + name); });
  }
  World world;
  SkeletonAnimation* spine;
  std::vector<std::string> passes;
};

TEST_F(SkeletonTest, LoopedAnimationReportsEveryCompletedPass) {
  ASSERT_TRUE(spine->SetAnimation(0, "walk", true));
  world.RunFrames(10, 0.1);  // 1.0 s: two passes of 0.5 s
  EXPECT_EQ(passes, (std::vector<std::string>{"0:walk", "0:walk"}));
  // The second pass ends exactly at 1.0 s, so the time has wrapped to the start; a looped track
  // does not become complete.
  EXPECT_NEAR(spine->GetCurrent(0)->time, 0.0f, 1e-4);
  EXPECT_FALSE(spine->GetCurrent(0)->complete);
}

TEST_F(SkeletonTest, SinglePlayReportsOnceAndStopsAtItsEnd) {
  spine->SetAnimation(1, "win", false);
  // Three seconds are run for a one-second animation: the time stops at 1.0 and the end is not
  // reported again.
  world.RunFrames(30, 0.1);
  EXPECT_EQ(passes, (std::vector<std::string>{"1:win"}));
  EXPECT_TRUE(spine->GetCurrent(1)->complete);
  EXPECT_FLOAT_EQ(spine->GetCurrent(1)->time, 1.0f);
}

TEST_F(SkeletonTest, FollowsGameTimeAndStopsWhileInactive) {
  spine->SetAnimation(0, "walk", true);
  // Five frames of 0.1 s at scale 2 make 1.0 s, which is two passes of 0.5 s.
  world.clock().timeScale = 2;
  world.RunFrames(5, 0.1);  // 1.0 s of game time
  EXPECT_EQ(passes.size(), 2u);
  spine->gameObject().SetActive(false);
  world.RunFrames(10, 0.1);
  EXPECT_EQ(passes.size(), 2u);
  // The component's scale multiplies the clock's: 0.5 s x 2 x 0.5 = 0.5 s, one more pass.
  spine->timeScale = 0.5f;
  spine->gameObject().SetActive(true);
  world.RunFrames(5, 0.1);  // 1.0 s game time at half speed: one pass
  EXPECT_EQ(passes.size(), 3u);
}

TEST_F(SkeletonTest, ListenerStartingAnotherAnimationEndsTheOldOnesPasses) {
  spine->SetAnimation(0, "walk", true);
  spine->onComplete.AddListener([this](int, const std::string& name) {
    if (name == "walk") spine->SetAnimation(0, "win", false);
  });
  // The 1.5 s left after the first pass would be enough to finish win, yet no "0:win" is recorded:
  // the rest of the step is not spent on the new animation.
  spine->Advance(2.0f);  // four passes of walk in one step, but the first switches to win
  EXPECT_EQ(passes, (std::vector<std::string>{"0:walk"}));
  EXPECT_EQ(spine->GetCurrent(0)->animation, "win");
}

TEST_F(SkeletonTest, UnknownAnimationIsRefused) {
  EXPECT_FALSE(spine->SetAnimation(0, "run", true));
  EXPECT_EQ(spine->GetCurrent(0), nullptr);
  EXPECT_FLOAT_EQ(spine->Duration("win"), 1.0f);
  EXPECT_FLOAT_EQ(spine->Duration("run"), 0.0f);
}

TEST(ParticleEffectTest, PlaysForItsDurationAndReachesEffectsBelow) {
  World world;
  GameObject* root = GameObject::Create("Fx");
  auto* outer = root->AddComponent<ParticleEffect>();
  auto* inner = GameObject::Create("Spark", &root->transform())->AddComponent<ParticleEffect>();
  EXPECT_TRUE(outer->IsPlaying()) << "plays on awake by default";
  outer->Stop();
  // Playing on awake may already have been counted, so later counts are compared with this
  // baseline.
  const int played = outer->PlayCount();
  EXPECT_FALSE(outer->IsPlaying());
  EXPECT_FALSE(inner->IsPlaying());
  outer->duration = 1;
  inner->duration = 0.5f;
  outer->Play();
  EXPECT_TRUE(inner->IsPlaying());
  // After 0.6 s the inner effect has passed its 0.5 s while the outer one still has 0.4 s to go.
  world.RunFrames(6, 0.1);
  EXPECT_TRUE(outer->IsPlaying());
  EXPECT_FALSE(inner->IsPlaying());
  world.RunFrames(5, 0.1);
  EXPECT_FALSE(outer->IsPlaying());
  EXPECT_EQ(outer->PlayCount(), played + 1);

  outer->loop = true;
  outer->Play(false);
  outer->Play(false);  // already playing: no restart
  // Three seconds cover three durations of the loop, but repeats do not add to the play count;
  // only the first of the two calls does.
  world.RunFrames(30, 0.1);
  EXPECT_TRUE(outer->IsPlaying());
  EXPECT_EQ(outer->PlayCount(), played + 2);
  outer->Stop();
  EXPECT_FALSE(outer->IsPlaying());
}

}  // namespace
}  // namespace eng
