/*
 * Plays sounds through AudioSource components on world objects and checks what reaches a
 * SilentAudioBackend, so no sound device is needed. The fixture installs a new backend, attaches
 * the platform services to a world and steps that world in fixed frames, which is what moves
 * playback on. Played() is a history that keeps sounds after they end, while PlayingClips() lists
 * those still sounding, and the tests compare the two. The backend and the pause state are reached
 * through static Audio calls and outlive one test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/platform_services.hpp"
#include "engine/platform/silent_audio_backend.hpp"

namespace eng {
namespace {

// Builds a clip with its last field left empty: the length in seconds is enough for the silent
// backend to decide when a voice ends.
std::shared_ptr<const AudioClip> Clip(const std::string& name, double length) {
  return std::make_shared<const AudioClip>(AudioClip{name, length, 44100, 2, {}});
}

// A world with a fresh silent backend; frames of 0.1 s real time.
class AudioTest : public testing::Test {
 protected:
  // The pause is lifted before anything plays, in case it is still set from elsewhere. The new
  // backend makes Played() start empty, which the tests rely on when they index it from 0.
  void SetUp() override {
    Audio::ResumeAll();
    Audio::Install(std::make_unique<SilentAudioBackend>());
    AttachPlatformServices(world);
    manager = world.CreateObject("AudioManager");
  }
  void TearDown() override { Audio::ResumeAll(); }
  // Needs the backend from SetUp: the pointer from Audio::Silent() is dereferenced without a
  // check.
  SilentAudioBackend& Backend() { return *Audio::Silent(); }
  void Frames(int n) { world.RunFrames(n, 0.1); }

  World world;
  // Owned by the world, so it must not be deleted here.
  GameObject* manager = nullptr;
};

// A headless run of hours plays sounds without end; the record keeps the latest ones only.
TEST(SilentAudioBackendTest, TheRecordOfPlaysKeepsTheLatestWithinItsLimit) {
  SilentAudioBackend backend;
  // Three times the limit forces old entries out, and the odd 7 keeps the run from ending exactly
  // on a multiple of the limit.
  const size_t total = 3 * SilentAudioBackend::kRecordLimit + 7;
  for (size_t i = 0; i < total; ++i) {
    VoiceStart start;
    start.clip = Clip("clip" + std::to_string(i), 0.1);
    // Each voice is stopped as soon as it starts, so the loop grows the record and not the set of
    // playing voices.
    backend.Stop(backend.Start(start));
  }
  ASSERT_LE(backend.Played().size(), SilentAudioBackend::kRecordLimit);
  // Half the limit is the lower bound, so the backend is free to drop old entries in blocks
  // instead of one by one.
  EXPECT_GE(backend.Played().size(), SilentAudioBackend::kRecordLimit / 2);
  EXPECT_EQ(backend.Played().back().clip, "clip" + std::to_string(total - 1));
  // Index of the oldest play still held. With a limit of 100, total would be 307, and 80 kept
  // entries would have to be clip227 to clip306.
  const size_t first = total - backend.Played().size();
  for (size_t i = 0; i < backend.Played().size(); ++i)
    ASSERT_EQ(backend.Played()[i].clip, "clip" + std::to_string(first + i)) << "in order, none skipped";
}

TEST_F(AudioTest, AClipPlaysForItsLengthInRealTime) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetClip(Clip("BGM1", 1.0));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  world.clock().timeScale = 0;  // a stopped game clock does not stop sound
  Frames(5);
  EXPECT_NEAR(source->PlaybackTime(), 0.5, 1e-6);
  EXPECT_TRUE(source->IsPlaying());
  // Eleven frames make 1.1 s, one frame past the clip's end, so rounding in the 0.1 s steps can't
  // decide the result.
  Frames(6);
  EXPECT_FALSE(source->IsPlaying());
  ASSERT_EQ(Backend().Played().size(), 1u);
  EXPECT_EQ(Backend().Played()[0].clip, "BGM1");
}

TEST_F(AudioTest, ALoopKeepsPlayingAndWrapsAround) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetClip(Clip("engine", 0.25));
  source->SetLoop(true);
  source->Play();
  Frames(10);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->PlaybackTime(), 0.0, 1e-6);  // 1.0 s is four whole loops
  // Clearing the loop acts on the voice already sounding: it stands at the start of the clip with
  // 0.25 s left, and three frames (0.3 s) end it.
  source->SetLoop(false);
  Frames(3);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndFollowTheVolume) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetVolume(0.5f);
  source->PlayOneShot(Clip("BTN", 0.3));
  source->PlayOneShot(Clip("BTN", 0.3), 0.5f);
  EXPECT_EQ(Backend().PlayingClips(), (std::vector<std::string>{"BTN", "BTN"}));
  EXPECT_FLOAT_EQ(Backend().Played()[0].volume, 0.5f);
  // The one-shot's own scale multiplies the source volume: 0.5 * 0.5 = 0.25. Without a scale the
  // source volume of 0.5 is used as it is.
  EXPECT_FLOAT_EQ(Backend().Played()[1].volume, 0.25f);
  EXPECT_TRUE(Backend().Played()[1].oneShot);
  // No clip was set on the source, so one-shots alone count as playing.
  EXPECT_TRUE(source->IsPlaying());
  source->SetVolume(0);
  // The ids 1 and 2 are the first two voices of the new backend, here the two one-shots. A volume
  // change has to reach voices that have already started.
  for (const auto& p : {1, 2}) EXPECT_FLOAT_EQ(Backend().VolumeOf(static_cast<VoiceId>(p)), 0.0f);
  Frames(4);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayRestartsAndStopStopsEverything) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetClip(Clip("BGM2", 10));
  source->Play();
  Frames(3);
  source->Play();
  EXPECT_NEAR(source->PlaybackTime(), 0, 1e-9);
  source->PlayOneShot(Clip("BTN", 1));
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Backend().PlayingClips().empty());
  // Two calls of Play and one one-shot. Stopping takes voices out of PlayingClips() but leaves the
  // history alone.
  EXPECT_EQ(Backend().Played().size(), 3u);
}

TEST_F(AudioTest, ChangingTheClipStopsTheOldOne) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetClip(Clip("BGM1", 10));
  source->Play();
  source->SetClip(Clip("BGM2", 10));
  // A new clip does not start by itself; it takes another call of Play.
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_EQ(Backend().PlayingClips(), (std::vector<std::string>{"BGM2"}));
}

TEST_F(AudioTest, TheGlobalPauseHoldsEverySoundStill) {
  auto* music = manager->AddComponent<AudioSource>();
  music->SetClip(Clip("BGM1", 1.0));
  music->Play();
  Frames(2);
  Audio::PauseAll();
  EXPECT_TRUE(Audio::IsPaused());
  auto* sfx = manager->AddComponent<AudioSource>();
  sfx->PlayOneShot(Clip("BTN", 0.1));  // started during the pause: waits too
  // 5 s of frames would end both clips many times over if the pause let time through.
  Frames(50);
  EXPECT_NEAR(music->PlaybackTime(), 0.2, 1e-6);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(sfx->IsPlaying());
  Audio::ResumeAll();
  // 0.2 s takes the music from 0.2 to 0.4 s and outlasts the 0.1 s effect, which had all its time
  // left.
  Frames(2);
  EXPECT_NEAR(music->PlaybackTime(), 0.4, 1e-6);
  EXPECT_FALSE(sfx->IsPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
  struct Case {
    const char* how;
    // A plain function pointer, so the lambdas in the table can't capture and get what they need
    // as arguments.
    void (*act)(GameObject* owner, AudioSource* source);
  } cases[] = {
      {"disabled", [](GameObject*, AudioSource* s) { s->SetEnabled(false); }},
      {"deactivated", [](GameObject* o, AudioSource*) { o->SetActive(false); }},
      {"destroyed", [](GameObject* o, AudioSource*) { o->world().Destroy(o); }},
  };
  for (const Case& c : cases) {
    GameObject* owner = world.CreateObject(c.how);
    auto* source = owner->AddComponent<AudioSource>();
    source->SetClip(Clip(c.how, 5));
    // A looping sound doesn't end by itself, so silence can only come from the action under test.
    source->SetLoop(true);
    source->Play();
    c.act(owner, source);
    Frames(1);
    // The clip carries the name of its case, so a voice left over from an earlier case isn't
    // mistaken for this one.
    for (const auto& name : Backend().PlayingClips()) EXPECT_NE(name, c.how) << c.how;
  }
}

TEST_F(AudioTest, ADisabledSourceDoesNotPlay) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetClip(Clip("BGM1", 1));
  source->SetEnabled(false);
  LogCapture log;
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Backend().Played().empty());
  // The message has to name the owning object, so that a silent source can be found from the log.
  EXPECT_TRUE(log.Contains("AudioManager"));
}

TEST_F(AudioTest, APositionalSourceIsRecordedAsSuch) {
  GameObject* car = world.CreateObject("car");
  auto* source = car->AddComponent<AudioSource>();
  source->SetPositional(true);
  source->SetClip(Clip("horn", 1));
  source->Play();
  ASSERT_EQ(Backend().Played().size(), 1u);
  EXPECT_TRUE(Backend().Played()[0].positional);
  EXPECT_EQ(Backend().Played()[0].sourceId, source->Id());
}

TEST_F(AudioTest, SourcesComeFromTemplates) {
  auto t = Template::Parse(R"({"name": "Audio", "components": [
      {"type": "AudioSource", "volume": 0.25, "loop": true},
      {"type": "AudioSource", "positional": true}]})",
                           "test", nullptr);
  ASSERT_TRUE(t);
  GameObject* go = Instantiate(*t);
  ASSERT_NE(go, nullptr);
  auto sources = go->GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  // The sources come back in template order. The second one leaves out volume and loop, which
  // shows the default volume of 1.
  EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.25f);
  EXPECT_TRUE(sources[0]->Loop());
  EXPECT_FALSE(sources[0]->Positional());
  EXPECT_TRUE(sources[1]->Positional());
  EXPECT_FLOAT_EQ(sources[1]->Volume(), 1.0f);

  TemplateError error;
  auto bad = Template::Parse(R"({"name": "Bad", "components": [{"type": "AudioSource", "loop": "yes"}]})", "bad.json",
                             nullptr);
  LogCapture log;
  // The wrong type of "loop" surfaces when the object is built: Instantiate gives null and the
  // error names the field.
  EXPECT_EQ(Instantiate(*bad, nullptr, &error), nullptr);
  EXPECT_EQ(error.field, "loop");
}

TEST_F(AudioTest, VolumeIsClamped) {
  auto* source = manager->AddComponent<AudioSource>();
  source->SetVolume(3);
  EXPECT_FLOAT_EQ(source->Volume(), 1);
  source->SetVolume(-1);
  EXPECT_FLOAT_EQ(source->Volume(), 0);
}

}  // namespace
}  // namespace eng
