// One table of backend behaviours run against the silent backend and the SDL_mixer one (on
// SDL's dummy audio driver): start, loop, stop, pause, volume and playback time read the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/platform/asset_bundle.hpp"
#include "engine/platform/silent_audio_backend.hpp"
#include "frontend/sdl_audio_backend.hpp"

namespace fe::test {
namespace {

// Puts two audio backends through the same checks by way of their common interface, with the enum
// value deciding which one SetUp creates. SetUp also loads a long and a short clip from the game's
// content; the tests start voices with them, move time on by hand and read back whether a voice
// plays and how far it is. No check waits for real time to pass. Two further tests concern the SDL
// backend alone, for a clip that cannot be decoded and a device that cannot be opened.
enum class Kind { Silent, Sdl };

class AudioBackendTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    auto bundle = eng::AssetBundle::Open(std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle" / "Android", "audio");
    ASSERT_TRUE(bundle);
    music_ = bundle->LoadAudioClip("BGM1");  // 6 s
    click_ = bundle->LoadAudioClip("BTN");   // 0.1 s
    ASSERT_TRUE(music_ && click_);
    if (GetParam() == Kind::Silent) {
      backend_ = std::make_unique<eng::SilentAudioBackend>();
    } else {
      // Set before Open, because SDL looks at this variable when it starts its audio.
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string error;
      auto sdl = SdlAudioBackend::Open(error);
      ASSERT_TRUE(sdl) << error;
      backend_ = std::move(sdl);
    }
  }
  // Splits the time into equal steps, so that ends and loop points are met in the middle of a step
  // as in a running game.
  void Advance(double seconds, int steps = 10) {
    for (int i = 0; i < steps; ++i) backend_->Advance(seconds / steps);
  }

  std::shared_ptr<const eng::AudioClip> music_, click_;
  std::unique_ptr<eng::AudioBackend> backend_;
};

TEST_P(AudioBackendTest, AOneShotPlaysToItsEndAndStops) {
  eng::VoiceId v = backend_->Start({click_, 1, false, false, true, 1});
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(backend_->IsPlaying(v));
  Advance(0.05, 1);
  EXPECT_NEAR(backend_->PlaybackTime(v), 0.05, 1e-6);
  // The voice would now stand at 0.15 s, past the clip's 0.1 s.
  Advance(0.1, 1);
  EXPECT_FALSE(backend_->IsPlaying(v));
}

TEST_P(AudioBackendTest, MusicLoopsUntilItIsToldNotTo) {
  eng::VoiceId v = backend_->Start({music_, 1, true, false, false, 1});
  // Ten steps of 0.7 s: the ninth goes from 5.6 s to 6.3 s, so the backend must carry 0.3 s over
  // into the second pass to arrive at 1 s.
  Advance(7);
  EXPECT_TRUE(backend_->IsPlaying(v));
  EXPECT_NEAR(backend_->PlaybackTime(v), 1, 1e-6) << "the second pass is 1 s in";
  backend_->SetLoop(v, false);
  // From 1 s this leads to 5.9 s, just short of the end. The next 0.2 s crosses 6 s, where the
  // voice now stops instead of looping.
  Advance(4.9);
  EXPECT_TRUE(backend_->IsPlaying(v));
  Advance(0.2);
  EXPECT_FALSE(backend_->IsPlaying(v)) << "the pass under way was the last";
}

TEST_P(AudioBackendTest, StoppedVoicesAndTheirIdsAreGone) {
  eng::VoiceId a = backend_->Start({music_, 1, true, false, false, 1});
  eng::VoiceId b = backend_->Start({click_, 1, false, false, true, 2});
  EXPECT_NE(a, b);
  backend_->Stop(a);
  EXPECT_FALSE(backend_->IsPlaying(a));
  // A voice that is gone reads as time 0, not as its last position.
  EXPECT_EQ(backend_->PlaybackTime(a), 0);
  EXPECT_TRUE(backend_->IsPlaying(b));
  backend_->Stop(a);  // twice is harmless
  // Id 0 means that no voice was started, so it is never the id of a live one.
  EXPECT_EQ(backend_->Start({nullptr, 1, false, false, false, 3}), 0u) << "no clip, no voice";
}

TEST_P(AudioBackendTest, APauseHoldsEveryVoiceIncludingThoseStartedMeanwhile) {
  eng::VoiceId a = backend_->Start({music_, 1, true, false, false, 1});
  Advance(1);
  backend_->SetPaused(true);
  // A voice started during a pause gets its id and counts as playing, but its clock stays at 0
  // until the pause ends.
  eng::VoiceId b = backend_->Start({click_, 1, false, false, true, 2});
  Advance(2);
  EXPECT_NEAR(backend_->PlaybackTime(a), 1, 1e-6);
  EXPECT_TRUE(backend_->IsPlaying(b));
  EXPECT_EQ(backend_->PlaybackTime(b), 0);
  backend_->SetPaused(false);
  // Half a second takes the music from 1 s to 1.5 s and is more than the whole click, which
  // therefore ends.
  Advance(0.5);
  EXPECT_NEAR(backend_->PlaybackTime(a), 1.5, 1e-6);
  EXPECT_FALSE(backend_->IsPlaying(b));
}

TEST_P(AudioBackendTest, VolumeChangesKeepTheVoicePlaying) {
  eng::VoiceId v = backend_->Start({music_, 0.5f, true, false, false, 1});
  backend_->SetVolume(v, 0.2f);
  backend_->SetVolume(12345, 1);  // an unknown voice is ignored
  Advance(0.5);
  EXPECT_TRUE(backend_->IsPlaying(v));
  EXPECT_NEAR(backend_->PlaybackTime(v), 0.5, 1e-6);
  // The volume is read back from the silent backend only; for SDL the test settles for the voice
  // playing on.
  if (auto* silent = dynamic_cast<eng::SilentAudioBackend*>(backend_.get())) {
    EXPECT_FLOAT_EQ(silent->VolumeOf(v), 0.2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackendTest, ::testing::Values(Kind::Silent, Kind::Sdl),
                         [](const auto& info) { return info.param == Kind::Silent ? "Silent" : "Sdl"; });

TEST(SdlAudioBackendTest, AClipThatDoesNotDecodePlaysAsSilenceOnItsTimeline) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto backend = SdlAudioBackend::Open(error);
  ASSERT_TRUE(backend) << error;
  auto broken = std::make_shared<eng::AudioClip>();
  broken->name = "broken";
  // The length is given by hand and is what the voice is timed by, since the file yields no sound
  // to measure.
  broken->length = 1;
  broken->file = std::filesystem::path(GAME_TEST_DIR) / "not_audio.ogg";
  eng::VoiceId v = backend->Start({broken, 1, false, false, false, 1});
  ASSERT_NE(v, 0u);
  backend->Advance(0.5);
  EXPECT_TRUE(backend->IsPlaying(v));
  // The voice has its id and its clock but takes up no mixer channel.
  EXPECT_EQ(backend->SoundingChannels(), 0);
  backend->Advance(0.6);
  EXPECT_FALSE(backend->IsPlaying(v));
}

TEST(SdlAudioBackendTest, ADeviceThatCannotOpenIsReportedNotFatal) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_FALSE(SdlAudioBackend::Open(error));
  EXPECT_NE(error.find("audio"), std::string::npos) << error;
  // The environment belongs to the whole process, so the working driver is put back for tests that
  // run later.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace fe::test
