/*
 * Plays clips on an object in a stepped world and checks when their events fire, how far the clip
 * time has come and which pose is written. World frames of a fixed length drive the player, which
 * moves its clip on by frame time multiplied by the clip's speed and offers the events it crosses
 * to the components of the same object. EventLog is such a component and records name, argument
 * and game time. Clips have to be added before events, speeds or Play can refer to them by name.
 */
#include "engine/anim/animation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

// Thirty frames make one second, so frame counts below turn into seconds by dividing by 30.
constexpr double kFrame = 1.0 / 30.0;

// Handles the names it was given and records when each event came, in game time.
struct EventLog : Component, AnimationEventReceiver {
  // An empty list handles nothing, so a fresh EventLog lets all events pass.
  std::vector<std::string> handles;
  struct Seen {
    std::string name;
    AnimationEventArg arg;
    double at;
  };
  std::vector<Seen> seen;
  // Runs inside the event call, after the event has been recorded. A test can use it to change the
  // player in the middle of a frame.
  std::function<void(const std::string&)> onEvent;
  bool OnAnimationEvent(const std::string& name, const AnimationEventArg& arg) override {
    // The return value tells the player whether the event was taken. If no component takes it, the
    // player logs a warning.
    if (std::find(handles.begin(), handles.end(), name) == handles.end()) return false;
    seen.push_back({name, arg, world().clock().time});
    if (onEvent) onEvent(name);
    return true;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.name);
    return out;
  }
};

// Leaves tracks and events empty and the speed at its default, so a test adds just what it is
// about.
AnimationClip Clip(const std::string& name, float length, bool loop = false) {
  AnimationClip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  return c;
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world owns the object and the object owns its components; the pointers kept here are
    // borrowed.
    machine = world.CreateObject("machine");
    anim = machine->AddComponent<Animation>();
    log = machine->AddComponent<EventLog>();
  }
  void Frames(int n) { world.RunFrames(n, kFrame); }

  World world;
  GameObject* machine = nullptr;
  Animation* anim = nullptr;
  EventLog* log = nullptr;
};

TEST_F(AnimationTest, EventsFireAtClipTimeOverSpeed) {
  // A 12 s work clip whose run is squeezed into the service time by its speed.
  const float times[] = {0.966667f, 4.333333f, 7.633333f, 11.033333f};
  for (float speed : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(testing::Message() << "speed " << speed);
    // Adding a clip under a name that exists replaces the old one together with its events.
    // Otherwise the second pass of this loop would see eight events instead of four.
    anim->AddClip(Clip("watu", 12));
    for (float t : times) ASSERT_TRUE(anim->AddEvent("watu", t, "Drag", AnimationEventArg::FromText("E1")));
    log->handles = {"Drag"};
    log->seen.clear();
    // The speed belongs to the clip, so it has to be set after AddClip has put the new one in
    // place.
    anim->SetSpeed("watu", speed);
    const double start = world.clock().time;
    ASSERT_TRUE(anim->Play("watu"));
    // At speed 2 the clip takes 6 s, or 180 frames, and at 0.5 it takes 24 s, or 720. The 5 extra
    // frames carry it past the end despite rounding.
    Frames(static_cast<int>(std::ceil(12 / speed / kFrame)) + 5);
    ASSERT_EQ(log->seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      // Event times are given in clip seconds. At speed 2 the event at 4.333333 is due 2.167 s
      // after the start. It may come up to one frame late, but not early.
      double due = times[i] / speed;
      double at = log->seen[i].at - start;
      EXPECT_GE(at, due - 1e-6) << "event " << i;
      EXPECT_LT(at, due + kFrame) << "event " << i;  // in the frame that crosses it
      EXPECT_EQ(log->seen[i].arg.text, "E1");
    }
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1);
  }
}

TEST_F(AnimationTest, AClipSpedToLengthOverServiceTimeSpansTheRun) {
  // The excavator's 12 s clip in a 6 s run: one pass, effects 0.483, 2.167, 3.817 and 5.517 s in.
  anim->AddClip(Clip("wajueji_watu", 12));
  for (float t : {0.966667f, 4.333333f, 7.633333f, 11.033333f})
    anim->AddEvent("wajueji_watu", t, "Drag", AnimationEventArg::FromText("E1"));
  log->handles = {"Drag"};
  const float serviceTime = 6;
  // 12 s of clip over 6 s of service gives speed 2, which halves the event times: 0.966667 becomes
  // 0.483.
  anim->SetSpeed("wajueji_watu", anim->ClipLength("wajueji_watu") / serviceTime);
  const double start = world.clock().time;
  anim->Play("wajueji_watu");
  Frames(178);  // 5.93 s
  EXPECT_TRUE(anim->IsPlaying("wajueji_watu"));
  Frames(3);  // past 6 s
  EXPECT_FALSE(anim->IsPlaying());
  const double expected[] = {0.483, 2.167, 3.817, 5.517};
  ASSERT_EQ(log->seen.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(log->seen[i].at - start, expected[i], kFrame) << "event " << i;

  // A service time of 0 would ask for an endless speed: refused, the clip keeps its speed.
  LogCapture capture;
  // Dividing a float by zero gives infinity, and SetSpeed accepts only finite numbers. The speed
  // stays at the 2 set above.
  anim->SetSpeed("wajueji_watu", anim->ClipLength("wajueji_watu") / 0.0f);
  EXPECT_EQ(anim->Speed("wajueji_watu"), 2);
  EXPECT_EQ(capture.Count("must be a finite number"), 1u);
}

TEST_F(AnimationTest, AVeryFastLoopFiresABoundedNumberOfEvents) {
  anim->AddClip(Clip("spin", 1, true));
  anim->AddEvent("spin", 0.5f, "Tick");
  log->handles = {"Tick"};
  // At this speed a single frame crosses some 3e28 passes. Firing the event for all of them would
  // hang the game, so the player limits the number in a frame; the test allows 66 for each of the
  // two frames.
  anim->SetSpeed("spin", 1e30f);
  anim->Play("spin");
  Frames(2);
  EXPECT_GT(log->seen.size(), 0u);
  EXPECT_LE(log->seen.size(), 2u * 66u);
  EXPECT_TRUE(anim->IsPlaying("spin"));
}

TEST_F(AnimationTest, EveryComponentThatHandlesTheNameHearsIt) {
  auto* other = machine->AddComponent<EventLog>();
  auto* deaf = machine->AddComponent<EventLog>();
  log->handles = {"ShowEft", "HideEft"};
  other->handles = {"ShowEft"};
  deaf->handles = {};
  anim->AddClip(Clip("yalu", 4));
  anim->AddEvent("yalu", 0.033333f, "ShowEft");
  // None of the three logs handles Count in the first run, which brings the one warning checked
  // below.
  anim->AddEvent("yalu", 2.0f, "Count", AnimationEventArg::FromInt(7));
  anim->AddEvent("yalu", 3.666667f, "HideEft");
  LogCapture capture;
  anim->Play("yalu");
  // 150 frames are 5 s, longer than the 4 s clip. The clip has therefore ended, and the next Play
  // starts it over instead of going on.
  Frames(150);
  EXPECT_EQ(log->Names(), (std::vector<std::string>{"ShowEft", "HideEft"}));
  EXPECT_EQ(other->Names(), (std::vector<std::string>{"ShowEft"}));
  EXPECT_TRUE(deaf->seen.empty());
  EXPECT_EQ(capture.Count("no component handles the event 'Count'"), 1u);

  other->handles = {"Count"};
  anim->Play("yalu");
  Frames(150);
  // The first entry is ShowEft from the earlier run and the second is Count from this one.
  ASSERT_EQ(other->seen.size(), 2u);
  EXPECT_EQ(other->seen[1].arg.kind, AnimationEventArg::Kind::Int);
  EXPECT_EQ(other->seen[1].arg.number, 7);
  other->SetEnabled(false);  // a disabled component hears nothing
  anim->Play("yalu");
  Frames(150);
  EXPECT_EQ(other->seen.size(), 2u);
}

TEST_F(AnimationTest, ALoopFiresItsEventsOnEveryPassIncludingTimeZero) {
  anim->AddClip(Clip("walk", 1, true));
  anim->AddEvent("walk", 0, "Step");
  anim->AddEvent("walk", 0.5f, "Mid");
  log->handles = {"Step", "Mid"};
  anim->SetSpeed("walk", 2);  // a pass every 0.5 s
  anim->Play("walk");
  // Step fires at 0, 0.5, 1.0 and 1.5 s and Mid at 0.25, 0.75 and 1.25 s, seven events in all. An
  // event at time 0 belongs to the start of every pass, the first included.
  Frames(46);  // 1.533 s: passes start at 0, 0.5, 1.0 and 1.5
  EXPECT_EQ(log->Names(), (std::vector<std::string>{"Step", "Mid", "Step", "Mid", "Step", "Mid", "Step"}));
  EXPECT_TRUE(anim->IsPlaying("walk"));
  // For a loop the normalized time goes on past 1 and counts whole passes: 1.533 s at speed 2 is
  // about 3.067. ClipTime is the place within the current pass, about 0.067 s.
  EXPECT_NEAR(anim->NormalizedTime(), 46 * kFrame * 2, 1e-4);
  EXPECT_NEAR(anim->ClipTime(), std::fmod(46 * kFrame * 2, 1.0), 1e-4);
}

TEST_F(AnimationTest, AnInactiveObjectsClipStandsStill) {
  anim->AddClip(Clip("open", 2));
  anim->AddEvent("open", 1.0f, "Opened");
  log->handles = {"Opened"};
  anim->Play("open");
  Frames(15);  // 0.5 s
  // 0.5 s of a 2 s clip is a quarter of it.
  const float before = anim->NormalizedTime();
  EXPECT_NEAR(before, 0.25f, 1e-4f);
  machine->SetActive(false);
  // These 2 s would be enough to finish the clip. They are not made up for later: after
  // SetActive(true) it goes on from 0.25.
  Frames(60);
  EXPECT_EQ(anim->NormalizedTime(), before);
  EXPECT_TRUE(log->seen.empty());
  machine->SetActive(true);
  Frames(15);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-4f);
  // 15 more frames bring the clip to 1.0 s, just where the event lies, and it fires in that frame.
  EXPECT_EQ(log->seen.size(), 1u);

  anim->SetEnabled(false);  // a disabled player stands still too
  Frames(15);
  EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimationTest, KeyframesMoveTheObjectAndItsChildren) {
  // A barrier pole: its arm "gan" rises to -90 degrees over 1 s while the post grows a little.
  GameObject* arm = world.CreateObject("gan", &machine->transform());
  AnimationClip up = Clip("up", 1);
  TransformTrack armTrack;
  // The path names a child relative to the object that has the player. A track without a path,
  // like postTrack, moves that object itself.
  armTrack.path = "gan";
  armTrack.rotation = {{0, {0, 0, 0}}, {1, {-90, 0, 0}}};
  TransformTrack postTrack;
  postTrack.position = {{0, {0, 0, 0}}, {0.5f, {0, 2, 0}}};
  postTrack.scale = {{0, {1, 1, 1}}, {1, {1, 3, 1}}};
  up.tracks = {armTrack, postTrack};
  anim->AddClip(up);
  anim->Play("up");
  // After 0.5 s the arm is half way at -45 degrees and the scale half way at 2. The position has
  // reached its last key and holds it for the rest of the clip.
  Frames(15);
  EXPECT_NEAR(arm->transform().LocalEulerAngles().x, -45, 1e-2f);
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {0, 2, 0}));
  EXPECT_TRUE(Approx(machine->transform().LocalScale(), {1, 2, 1}));
  Frames(30);
  EXPECT_NEAR(arm->transform().LocalEulerAngles().x, -90, 1e-2f);  // held on the last pose
  EXPECT_TRUE(Approx(machine->transform().LocalScale(), {1, 3, 1}));
  EXPECT_FALSE(anim->IsPlaying());
  // A clip that has run out stays the current one; IsPlaying is what tells that it has ended.
  EXPECT_EQ(anim->CurrentClip(), "up");
}

TEST_F(AnimationTest, CrossFadeBlendsFromThePoseItFindsAndDropsTheOldClipsEvents) {
  AnimationClip a = Clip("a", 2), b = Clip("b", 2);
  TransformTrack ta, tb;
  ta.position = {{0, {0, 0, 0}}, {2, {0, 0, 0}}};
  tb.position = {{0, {10, 0, 0}}, {2, {10, 0, 0}}};
  a.tracks = {ta};
  b.tracks = {tb};
  // The event lies at 1 s, but the fade begins after 0.1 s. The 75 frames after that run well past
  // its time, so it would be seen if the old clip still fired events during or after the fade.
  a.AddEvent({1.0f, "FromA", {}});
  anim->AddClip(a);
  anim->AddClip(b);
  log->handles = {"FromA"};
  anim->Play("a");
  Frames(3);
  ASSERT_TRUE(anim->CrossFade("b", 0.5f));
  EXPECT_EQ(anim->CurrentClip(), "b");
  Frames(6);  // 0.2 s of 0.5
  // 0.2 s of a 0.5 s fade is a weight of 0.4, and going from x = 0 to x = 10 that gives 4.
  EXPECT_NEAR(machine->transform().LocalPosition().x, 4, 1e-3f);
  Frames(9);
  EXPECT_NEAR(machine->transform().LocalPosition().x, 10, 1e-3f);
  Frames(60);
  EXPECT_TRUE(log->seen.empty());
}

// Clips with nothing to pose or fire (the characters' idle clips) still keep time exactly.
TEST_F(AnimationTest, AClipWithoutTracksOrEventsKeepsTimeAndEnds) {
  struct Case {
    const char* name;
    bool loop;
    float speed;
    int frames;
    bool playing;
    float normalized, clipTime;
  };
  // In the second case 90 frames are 3 s of a 2 s loop: 1.5 passes, 1.0 s into the second. A clip
  // that plays once is held at its end, with 1.0 and 2.0. A negative speed from the start has
  // nowhere to go and ends in the first frame, while a loop at speed 0 counts as playing without
  // moving.
  const Case cases[] = {
      {"loop, part of a pass", true, 1, 45, true, 0.75f, 1.5f},
      {"loop, into the second pass", true, 1, 90, true, 1.5f, 1.0f},
      {"once, run to its end", false, 1, 90, false, 1.0f, 2.0f},
      {"once, twice as fast", false, 2, 15, true, 0.5f, 1.0f},
      {"once, backwards from the start", false, -1, 1, false, 0, 0},
      {"loop, held at speed 0", true, 0, 30, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AnimationClip bare = Clip(k.name, 2, k.loop);
    bare.speed = k.speed;
    anim->AddClip(bare);
    // The clip of the case before may still be running. Play with another name replaces it and
    // starts at 0.
    anim->Play(k.name);
    Frames(k.frames);
    EXPECT_EQ(anim->IsPlaying(), k.playing);
    EXPECT_NEAR(anim->NormalizedTime(), k.normalized, 1e-4f);
    EXPECT_NEAR(anim->ClipTime(), k.clipTime, 1e-4f);
  }
}

TEST_F(AnimationTest, ChangingFromABareClipToAPosedOneWritesItsPose) {
  AnimationClip idle = Clip("idle", 2, true);
  AnimationClip wave = Clip("wave", 1);
  TransformTrack lift;
  lift.position = {{0, {0, 1, 0}}, {1, {0, 3, 0}}};
  wave.tracks = {lift};
  anim->AddClip(idle);
  anim->AddClip(wave);
  anim->Play("idle");
  Frames(10);
  machine->transform().SetLocalPosition({5, 0, 0});  // the bare clip leaves the pose alone
  Frames(1);
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {5, 0, 0}));
  anim->Play("wave");
  Frames(15);
  // The track sets the whole position, so the x of 5 set by hand is gone as well. The y value is
  // half way from 1 to 3.
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {0, 2, 0}));

  anim->Play("idle");
  Frames(3);
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {0, 2, 0}));
  // A bare clip has no pose of its own to blend from, so the fade has to start at what the object
  // shows now.
  ASSERT_TRUE(anim->CrossFade("wave", 0.5f));  // blends from the pose the bare clip left
  // 15 frames are the full 0.5 s of the fade, so the result is the pose of wave alone at its
  // half-way point, y = 2.
  Frames(15);
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {0, 2, 0}));
  Frames(30);
  EXPECT_TRUE(Approx(machine->transform().LocalPosition(), {0, 3, 0}));
}

TEST_F(AnimationTest, PlayingThePlayingClipGoesOnAndAFinishedOneStartsOver) {
  anim->AddClip(Clip("idle", 1));
  anim->Play("idle");
  Frames(15);
  // Asking again for the running clip leaves its time alone, and so does CrossFade below. Callers
  // can therefore repeat the request every frame without holding the clip at its start.
  anim->Play("idle");
  EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-4f);
  anim->CrossFade("idle");
  EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-4f);
  // With the first 15 frames this makes 1.5 s, past the end of the 1 s clip, and Play now begins
  // at 0 again.
  Frames(30);
  EXPECT_FALSE(anim->IsPlaying());
  anim->Play("idle");
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_EQ(anim->NormalizedTime(), 0);
  anim->Stop();
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, AHandlerThatStopsTheClipEndsTheRestOfItsEvents) {
  anim->AddClip(Clip("burst", 1));
  // Both events lie within the first frame of 0.033 s. The player has to check after each handler
  // whether its clip is still running, or Second would fire although First has stopped it.
  anim->AddEvent("burst", 0.01f, "First");
  anim->AddEvent("burst", 0.02f, "Second");
  log->handles = {"First", "Second"};
  log->onEvent = [&](const std::string& name) {
    if (name == "First") anim->Stop();
  };
  anim->Play("burst");
  Frames(5);
  EXPECT_EQ(log->Names(), (std::vector<std::string>{"First"}));
}

TEST_F(AnimationTest, LookupsAndRefusals) {
  anim->AddClip(Clip("run", 0.8f));
  EXPECT_FLOAT_EQ(anim->ClipLength("run"), 0.8f);
  EXPECT_TRUE(anim->HasClip("run"));
  LogCapture capture;
  EXPECT_EQ(anim->ClipLength("fly"), 0);
  EXPECT_FALSE(anim->Play("fly"));
  EXPECT_FALSE(anim->CrossFade("fly"));
  EXPECT_FALSE(anim->AddEvent("fly", 0, "X"));
  // The event time has to lie within the clip, from 0 to its length of 0.8 s.
  EXPECT_FALSE(anim->AddEvent("run", 0.9f, "X"));
  EXPECT_FALSE(anim->AddEvent("run", -0.1f, "X"));
  // This repeats an earlier request and must add no line to the log, or a call made every frame
  // would flood it.
  EXPECT_FALSE(anim->Play("fly"));
  // Each fault is told once: the missing clip, and the event that could not be added to it.
  EXPECT_EQ(capture.Count("has no clip 'fly'"), 2u);
  EXPECT_EQ(capture.Count("for the event 'X'"), 1u);
  // A refused Play does not change the current clip, and here there was none before.
  EXPECT_EQ(anim->CurrentClip(), "");
  anim->SetSpeed("run", 2);
  anim->Play("run");
  anim->Stop();
  anim->Play("run");
  EXPECT_EQ(anim->Speed("run"), 2);  // the speed stays with the clip
}

TEST(AnimationTemplates, ClipsComeFromTemplatesAndEventsStayPerInstance) {
  // The component type has to be registered before a template that names "Animation" is
  // instantiated.
  RegisterAnimComponents();
  World world;
  TemplateError error;
  auto t = Template::Parse(R"({"name": "excavator", "components": [{"type": "Animation", "clips": [
      {"name": "watu", "length": 12, "speed": 1.5, "events": [{"time": 1, "function": "Put", "text": "G7"}]},
      {"name": "idle", "length": 2, "loop": true,
       "tracks": [{"path": "arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 360, 0]}]}]}]}],
      "children": [{"name": "arm"}]})",
                           "excavator.json", &error);
  ASSERT_TRUE(t);
  GameObject* a = Instantiate(*t, nullptr, &error);
  GameObject* b = Instantiate(*t, nullptr, &error);
  ASSERT_TRUE(a && b) << error.What();
  auto* animA = a->GetComponent<Animation>();
  auto* animB = b->GetComponent<Animation>();
  EXPECT_FLOAT_EQ(animA->ClipLength("watu"), 12);
  EXPECT_FLOAT_EQ(animA->Speed("watu"), 1.5f);
  auto* logA = a->AddComponent<EventLog>();
  auto* logB = b->AddComponent<EventLog>();
  logA->handles = logB->handles = {"Put", "Drag"};
  // The event goes to the clip of this one instance. The other object was built from the same
  // template but must not hear Drag.
  animA->AddEvent("watu", 0.5f, "Drag");
  animA->Play("watu");
  animB->Play("watu");
  // 40 frames are 1.333 s, which at speed 1.5 is 2 s of the clip, past both events.
  world.RunFrames(40, kFrame);
  // Events fire by their time in the clip, not in the order they were added: Drag at 0.5 s comes
  // before Put at 1 s.
  EXPECT_EQ(logA->Names(), (std::vector<std::string>{"Drag", "Put"}));
  EXPECT_EQ(logB->Names(), (std::vector<std::string>{"Put"}));
  EXPECT_EQ(logB->seen[0].arg.text, "G7");

  // A looping turn of 360 degrees passes through the back, not the short way.
  animA->Play("idle");
  world.RunFrames(15, kFrame);
  // Angles are blended as numbers, so 0 to 360 is a full turn and a quarter of the 2 s clip gives
  // 90 degrees. Blending by the shortest way would not move at all, because both ends are the same
  // direction.
  EXPECT_NEAR(a->transform().Find("arm")->LocalEulerAngles().y, 90, 0.1f);

  // Pairs a clip list that must be refused with the field the error has to name. The path uses the
  // clip's name where it has one and indices from 0 below that, so
  // "clips[x].tracks[0].scale[1].time" points at the second scale key, whose time comes before the
  // first.
  struct Bad {
    const char* clips;
    const char* field;
  };
  const Bad bad[] = {
      {R"([{"length": 1}])", "clips.name"},
      {R"([{"name": "x"}])", "clips[x].length"},
      {R"([{"name": "x", "length": 0}])", "clips[x].length"},
      {R"([{"name": "x", "length": 1, "loop": "yes"}])", "clips[x].loop"},
      {R"([{"name": "x", "length": 1, "events": [{"time": 2, "function": "F"}]}])", "clips[x].events[0].time"},
      {R"([{"name": "x", "length": 1, "events": [{"time": 0.5}]}])", "clips[x].events[0].function"},
      {R"([{"name": "x", "length": 1, "events": [{"time": 0.5, "function": "F", "text": "a", "int": 1}]}])",
       "clips[x].events[0].text"},
      {R"([{"name": "x", "length": 1, "tracks": [{"position": [{"time": 0, "value": [1, 2]}]}]}])",
       "clips[x].tracks[0].position[0].value"},
      {R"([{"name": "x", "length": 1, "tracks": [{"scale": [{"time": 1, "value": [1, 1, 1]}, {"time": 0, "value": [1, 1, 1]}]}]}])",
       "clips[x].tracks[0].scale[1].time"},
      {R"([{"name": "x", "length": 1}, {"name": "x", "length": 2}])", "clips[x]"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.clips);
    LogCapture capture;
    auto bt = Template::Parse(std::string(R"({"components": [{"type": "Animation", "clips": )") + c.clips + "}]}",
                              "bad.json", &error);
    // The JSON itself is well formed and Parse accepts it. The values are checked when the
    // component reads its fields, so the error comes from Instantiate, which then returns null.
    ASSERT_TRUE(bt);
    EXPECT_EQ(Instantiate(*bt, nullptr, &error), nullptr);
    EXPECT_EQ(error.field, c.field) << error.What();
  }
}

}  // namespace
}  // namespace eng
