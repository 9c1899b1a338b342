// Particle and trail markers, world text and the audio listener behave as the front end and
// the game expect.
#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio_listener.hpp"
#include "engine/render/particle_system_marker.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/trail_marker.hpp"
#include "render_fixture.hpp"

namespace eng::testing {
namespace {

class MarkersTest : public RenderFixture {};

TEST_F(MarkersTest, ParticlesPlayForTheirDurationAndReachTheMarkersBelow) {
  auto* burst = world.CreateObject("Burst")->AddComponent<ParticleSystemMarker>();
  burst->duration = 1;
  auto* spark = GameObject::Create("Spark", &burst->transform())->AddComponent<ParticleSystemMarker>();
  spark->loop = true;
  EXPECT_TRUE(burst->IsPlaying()) << "plays on awake";
  EXPECT_TRUE(burst->Visible());
  // Five frames of 0.25 s make 1.25 s, which is past the burst's duration of 1.
  world.RunFrames(5, 0.25);
  EXPECT_FALSE(burst->IsPlaying());
  EXPECT_FALSE(burst->Visible());
  EXPECT_TRUE(spark->IsPlaying()) << "a looping one plays on";

  burst->Play();
  EXPECT_TRUE(burst->IsPlaying());
  // One start on awake and one from Play above make 2. Play also reaches the child, but a marker
  // that is still running is left alone and its count stays at 1.
  EXPECT_EQ(burst->PlayCount(), 2);
  EXPECT_EQ(spark->PlayCount(), 1) << "already playing: not restarted";
  burst->Stop();
  EXPECT_FALSE(spark->IsPlaying());
  spark->Play(false);
  EXPECT_FALSE(burst->IsPlaying()) << "without children only itself";
  EXPECT_TRUE(spark->IsPlaying());
  // Spark is still playing here, so only its inactive parent can make it invisible.
  burst->gameObject().SetActive(false);
  EXPECT_FALSE(spark->Visible());
}

// The time is read from the world's clocks: it holds while the object is inactive and an
// unscaled marker runs on while the game is paused.
TEST_F(MarkersTest, ParticleTimeFollowsItsClockAndHoldsWhileInactive) {
  auto* dust = world.CreateObject("Dust")->AddComponent<ParticleSystemMarker>();
  dust->playOnAwake = false;
  dust->loop = true;
  auto* ui = world.CreateObject("Glow")->AddComponent<ParticleSystemMarker>();
  ui->useUnscaledTime = true;
  ui->loop = true;
  // Setting playOnAwake after AddComponent comes too late to prevent the start. Stop and Play
  // before the first frame give both markers a known start at time 0.
  dust->Stop();  // added to an active object, both started at once
  ui->Stop();
  dust->Play();
  ui->Play();
  world.RunFrames(2, 0.25);
  EXPECT_FLOAT_EQ(dust->Time(), 0.5f);
  dust->gameObject().SetActive(false);
  world.RunFrames(4, 0.25);
  EXPECT_TRUE(dust->IsPlaying());
  EXPECT_FLOAT_EQ(dust->Time(), 0.5f) << "held while inactive";
  dust->gameObject().SetActive(true);
  world.RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(dust->Time(), 0.75f) << "not playing on awake: it goes on from where it was";

  Time::SetTimeScale(0);
  world.RunFrames(2, 0.25);
  EXPECT_FLOAT_EQ(dust->Time(), 0.75f);
  // The unscaled marker has counted every frame so far: 2 + 4 + 1 + 2 = 9 frames of 0.25 s, or
  // 2.25 s.
  EXPECT_FLOAT_EQ(ui->Time(), 2.25f);
  // The clock has to run again before the Stop check, or a held time would prove nothing.
  Time::SetTimeScale(1);
  dust->Stop();
  world.RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(dust->Time(), 0.75f) << "stopped where it was";
  dust->Clear();
  EXPECT_FLOAT_EQ(dust->Time(), 0.0f);
}

TEST_F(MarkersTest, ATrailKeepsThePlacesPassedWithinItsTime) {
  auto* trail = world.CreateObject("Car")->AddComponent<TrailMarker>();
  trail->time = 0.5f;
  Transform& car = trail->transform();
  for (int i = 0; i < 4; ++i) {
    car.SetPosition({static_cast<float>(i), 0, 0});
    world.RunFrames(1, 0.25);
  }
  // After the fourth frame the points are 0.75, 0.5, 0.25 and 0 s old. Only the first exceeds 0.5
  // s, so a point of exactly that age is kept and x = 1 is the oldest left.
  ASSERT_EQ(trail->Points().size(), 3u) << "points older than 0.5 s are gone";
  EXPECT_EQ(trail->Points().front().position, Vec3(1, 0, 0));
  EXPECT_EQ(trail->Points().back().position, Vec3(3, 0, 0));
  EXPECT_TRUE(trail->Visible());

  car.SetPosition({3.05f, 0, 0});
  world.RunFrames(1, 0.25);
  EXPECT_EQ(trail->Points().back().position, Vec3(3, 0, 0)) << "a move under the vertex distance lays no point";

  trail->emitting = false;
  // The newest point is already 0.25 s old, so 0.75 s more takes it well past the limit.
  world.RunFrames(3, 0.25);
  EXPECT_TRUE(trail->Points().empty()) << "a trail that stops emitting fades away";
  trail->emitting = true;
  world.RunFrames(1, 0.25);
  // The point laid in the frame before is young enough to survive, so a single point afterwards
  // shows that switching off and on drops the old ones. Otherwise the trail would stretch across
  // the jump to x = 50.
  trail->gameObject().SetActive(false);
  car.SetPosition({50, 0, 0});
  trail->gameObject().SetActive(true);
  world.RunFrames(1, 0.25);
  ASSERT_EQ(trail->Points().size(), 1u) << "switched back on, it starts afresh where it is";
  EXPECT_EQ(trail->Points().front().position, Vec3(50, 0, 0));
}

TEST_F(MarkersTest, WorldTextShowsItsKeysTextOrItsOwnText) {
  auto* text = world.CreateObject("Bubble")->AddComponent<TextMesh>();
  text->SetKey("hello");
  EXPECT_EQ(text->DisplayText(), "hello") << "no resolver: the key itself";
  // The key was set before the resolver, so the lookup happens when the text is asked for, not
  // when the key is stored.
  TextMesh::SetKeyResolver([](std::string_view key) { return "<" + std::string(key) + ">"; });
  EXPECT_EQ(text->DisplayText(), "<hello>");
  text->SetText("3");
  EXPECT_EQ(text->key(), "");
  EXPECT_EQ(text->DisplayText(), "3");
  // The resolver is static and would otherwise carry over into later tests.
  TextMesh::SetKeyResolver(nullptr);
}

TEST_F(MarkersTest, TheListenerThatHearsIsTheEarliestEnabledOne) {
  EXPECT_EQ(AudioListener::Active(), nullptr);
  auto* window = world.CreateObject("WindowCamera")->AddComponent<AudioListener>();
  auto* game = world.CreateObject("GameCamera")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Active(), window);
  EXPECT_EQ(AudioListener::ListeningCount(), 2u);
  window->SetEnabled(false);
  EXPECT_EQ(AudioListener::Active(), game);
  EXPECT_EQ(AudioListener::ListeningCount(), 1u);
  game->gameObject().SetActive(false);
  EXPECT_EQ(AudioListener::Active(), nullptr);
  // The window listener is enabled again first, so that the null at the end comes from its
  // destruction and not from the earlier switch-off. Destruction takes hold when the frame has
  // run.
  window->SetEnabled(true);
  world.Destroy(&window->gameObject());
  world.RunFrames(1);
  EXPECT_EQ(AudioListener::Active(), nullptr);
}

}  // namespace
}  // namespace eng::testing
