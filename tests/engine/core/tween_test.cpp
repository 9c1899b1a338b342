/*
 * Moves values, transforms, text and paths over simulated time and compares them with positions
 * worked out by hand. A tween is made through the Tweens functions, set up by chained calls on its
 * handle, and then advanced by the world's frames, so nothing moves until a frame is run. Most
 * tests use frames of 0.25 s and a linear ease, which makes the expected values simple fractions.
 * Handles report whether a tween is still active, and sequences take over tweens that have not
 * started yet.
 */
#include "engine/core/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/tween_path.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

// ValueTween animates the member value from whatever it holds when the tween starts, so tweens
// made one after the other in a test carry on from the last result. It sets a linear ease because
// the default is a curve.
class TweenTest : public ::testing::Test {
 protected:
  World world;
  GameObject* go = world.CreateObject("Mover");
  Transform& tr = go->transform();
  float value = 0;
  std::vector<std::string> events;
  void Frames(int n, double dt = 0.25) { world.RunFrames(n, dt); }
  TweenHandle ValueTween(float to, float duration) {
    return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, MovesFromTheStartValueToTheEndAndCompletesOnce) {
  tr.SetPosition({1, 0, 0});
  int completes = 0;
  // Halfway, at 0.5 s, x is 1 + 10 / 2 = 6 and z is 1. Five frames are run in all, one past the
  // end, so a second completion would be counted.
  TweenHandle h = Tweens::Move(tr, {11, 0, 2}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  EXPECT_EQ(tr.Position(), (Vec3{1, 0, 0}));  // nothing happens inside the call
  Frames(2);
  EXPECT_TRUE(Approx(tr.Position(), {6, 0, 1}));
  EXPECT_TRUE(h.IsActive());
  Frames(3);
  EXPECT_TRUE(Approx(tr.Position(), {11, 0, 2}));
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, SingleAxesScaleAndColourThroughGetterAndSetter) {
  GameObject* child = world.CreateObject("Child", &tr);
  tr.SetPosition({0, 10, 0});
  child->transform().SetLocalPosition({1, 2, 3});
  Color tint = Color::White();
  Tweens::MoveY(tr, 20, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMoveX(child->transform(), 5, 1.0f).SetEase(Ease::Linear);
  Tweens::ScaleZ(tr, 3, 1.0f).SetEase(Ease::Linear);
  Tweens::To<Color>([&] { return tint; }, [&](Color c) { tint = c; }, Color(1, 0, 0, 0), 1.0f).SetEase(Ease::Linear);
  Frames(2);
  child->transform().SetLocalPosition(child->transform().LocalPosition() + Vec3{0, 0, 1});  // other axes stay free
  Frames(2);
  EXPECT_TRUE(Approx(tr.Position(), {0, 20, 0}));
  // The z of 4 is the original 3 plus the 1 added halfway. A tween of x that wrote the whole
  // position would have put back 3.
  EXPECT_TRUE(Approx(child->transform().LocalPosition(), {5, 2, 4}));
  EXPECT_TRUE(Approx(tr.LocalScale(), {1, 1, 3}));
  EXPECT_EQ(tint, Color(1, 0, 0, 0));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // No ease is set here. Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75.
  Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, LoopsAndYoyoAtDifferentTimeScales) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float worldScale;  // the game's time scale
    float tweenScale;
    bool realTime;
    int frames;  // of 0.25 s
    float expected;
    bool done;
  };
  // Each loop lasts 1 s and goes from 0 to 1, and the tween's time is frames x 0.25 x both scales,
  // leaving out the world's scale for real time. Six yoyo frames are 1.5 s, half of the way back:
  // 0.5. Ten incremental frames are 2.5 loops: 2.5. Twenty-seven endless yoyo frames are 6.75 s,
  // three quarters into a forward loop: 0.75. Exactly on a seam the next loop's start is shown,
  // but the last loop stays at its end.
  const Case cases[] = {
      {"restart mid loop 2", 2, LoopType::Restart, 1, 1, false, 6, 0.5f, false},
      {"restart at the loop seam", 2, LoopType::Restart, 1, 1, false, 4, 0.0f, false},
      {"restart end", 2, LoopType::Restart, 1, 1, false, 8, 1.0f, true},
      {"yoyo going back", 2, LoopType::Yoyo, 1, 1, false, 6, 0.5f, false},
      {"yoyo ends at the start", 2, LoopType::Yoyo, 1, 1, false, 8, 0.0f, true},
      {"yoyo three loops ends at the end", 3, LoopType::Yoyo, 1, 1, false, 12, 1.0f, true},
      {"yoyo at time scale 2", 2, LoopType::Yoyo, 2, 1, false, 3, 0.5f, false},
      {"yoyo at time scale 2 end", 2, LoopType::Yoyo, 2, 1, false, 4, 0.0f, true},
      {"time scale 0 stands", 2, LoopType::Yoyo, 0, 1, false, 20, 0.0f, false},
      {"time scale 0, real time runs", 2, LoopType::Yoyo, 0, 1, true, 6, 0.5f, false},
      {"tween's own time scale", 2, LoopType::Yoyo, 1, 2, false, 3, 0.5f, false},
      {"incremental", 3, LoopType::Incremental, 1, 1, false, 10, 2.5f, false},
      {"incremental end", 3, LoopType::Incremental, 1, 1, false, 12, 3.0f, true},
      {"endless yoyo", -1, LoopType::Yoyo, 1, 1, false, 27, 0.75f, false},
      {"endless restart at time scale 2", -1, LoopType::Restart, 2, 1, false, 25, 0.5f, false},
  };
  for (const auto& c : cases) {
    // The tween is made while w exists and is advanced by w's frames, under w's time scale and not
    // that of the fixture's world.
    World w;
    float v = 0;
    int stepCompletes = 0;
    w.clock().timeScale = c.worldScale;
    TweenHandle h = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .SetTimeScale(c.tweenScale)
                        .SetUpdate(c.realTime)
                        .OnStepComplete([&] { ++stepCompletes; });
    w.RunFrames(c.frames, 0.25);
    EXPECT_NEAR(v, c.expected, 1e-4f) << c.name;
    EXPECT_EQ(h.IsActive(), !c.done) << c.name;
    if (c.done) {
      // The last loop's end counts as a step too, so a finished tween has reported as many steps
      // as it has loops.
      EXPECT_EQ(stepCompletes, c.loops) << c.name;
    }
  }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
  int starts = 0;
  ValueTween(10, 1.0f).SetDelay(0.5f).OnStart([&] { ++starts; });
  Frames(1);
  value = 4;  // changed during the delay: the tween starts from here
  // The delay of 0.5 s ends exactly here. The tween starts and reads 4, so after another half
  // second the value is 4 + (10 - 4) / 2 = 7.
  Frames(1);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(value, 4);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
  // With SetSpeedBased the 5 is units per second and not seconds: 10 units at 5 take 2 s, so one
  // second covers half.
  TweenHandle h = Tweens::Move(tr, {10, 0, 0}, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  Frames(4);
  EXPECT_TRUE(Approx(tr.Position(), {5, 0, 0}));
  EXPECT_FLOAT_EQ(h.Duration(), 2.0f);
  Frames(4);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, EndlessLoopOfZeroDurationIsRefusedAndPlaysOnce) {
  LogCapture log;
  int completes = 0;
  // A loop without length uses up no time, so an endless run of them could not get through a
  // frame. The request is logged and the tween plays once, completing as usual.
  TweenHandle h = ValueTween(3, 0).SetLoops(-1).OnComplete([&] { ++completes; });
  Frames(3);
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(log.Contains("endless"));
}

TEST_F(TweenTest, KillCompleteAndKillByTargetOrId) {
  int completes = 0;
  TweenHandle a = ValueTween(10, 1.0f).OnComplete([&] { ++completes; });
  Frames(1);
  // A plain Kill leaves the value where it is, a quarter of the way to 10, and does not report
  // completion.
  a.Kill();
  Frames(4);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(completes, 0);

  TweenHandle b = ValueTween(20, 1.0f).OnComplete([&] { ++completes; });
  Frames(1);
  // With true the tween jumps to its end first and reports completion, all inside the call and
  // without a frame.
  b.Kill(true);
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(completes, 1);

  // Starts from the 20 that the tween before it left behind.
  TweenHandle c = ValueTween(5, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Frames(5);  // 1.25 s: going back in loop 2
  c.Complete();
  EXPECT_NEAR(value, 20, 1e-4f);  // the end of that backward loop is the start
  EXPECT_EQ(completes, 2);
  EXPECT_FALSE(c.IsActive());

  Tweens::Move(tr, {1, 1, 1}, 1.0f);
  Tweens::Scale(tr, 2.0f, 1.0f);
  ValueTween(0, 1.0f).SetId("counter");
  ValueTween(0, 1.0f).SetTarget(go);
  // Move and Scale take the transform as their target. The tween whose target was set to the game
  // object is not counted, though the transform belongs to that object, and the next calls find it
  // and the one with the id.
  EXPECT_EQ(Tweens::Kill(tr), 2);
  EXPECT_EQ(Tweens::KillById("counter"), 1);
  EXPECT_EQ(Tweens::Kill(go), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenDiesWithItsObjectWithoutTouchingIt) {
  TweenHandle move = Tweens::Move(tr, {10, 0, 0}, 1.0f);
  GameObject* other = world.CreateObject("Holder");
  int updates = 0;
  // A tween made from a getter and a setter knows of no object, so SetLink ties its life to one.
  // The Move tween follows its transform's object without being told.
  TweenHandle linked = ValueTween(1, 1.0f).SetLink(other).OnUpdate([&] { ++updates; });
  Frames(1);
  GameObject::Destroy(go);
  GameObject::Destroy(other);
  Frames(1);  // still alive during the frame of the destroy
  EXPECT_EQ(updates, 2);
  // One second would have allowed two more updates, so an unchanged count shows that the destroyed
  // object ended the tween.
  Frames(3);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(linked.IsActive());
  move.Complete();  // harmless on a dead tween
}

// Shows an object from a late update, after the frame's tween step.
class LateShower : public Component {
 public:
  // Set before show, since LateUpdate follows the pointer as soon as show is true.
  GameObject* target = nullptr;
  bool show = false;
  void LateUpdate() override {
    if (show) target->SetActive(true);
  }
};

TEST_F(TweenTest, PoseTweenShownAgainAfterTheTweenStepIsInPlaceByTheFrameEnd) {
  GameObject* twin = world.CreateObject("Twin");
  for (GameObject* g : {go, twin}) Tweens::LocalMoveY(g->transform(), 4, 0.9f).SetLoops(-1, LoopType::Yoyo);
  auto* shower = world.CreateObject("Shower")->AddComponent<LateShower>();
  shower->target = twin;
  Frames(2, 0.05);
  twin->SetActive(false);
  Frames(7, 0.05);
  shower->show = true;
  // In this frame the twin is still hidden when the tweens step and is shown afterwards. Its
  // position must match go's by the end of this same frame, not one frame later.
  Frames(1, 0.05);
  EXPECT_EQ(go->transform().LocalPosition(), twin->transform().LocalPosition());
}

TEST_F(TweenTest, EndlessPoseTweenOfAHiddenObjectShowsWhereItWouldHaveBeen) {
  // Twins bob and sway alike; one is hidden a while (odd frame times cross loop ends unevenly).
  GameObject* twin = world.CreateObject("Twin");
  int hiddenSteps = 0;
  for (GameObject* g : {go, twin}) {
    Transform& t = g->transform();
    Tweens::LocalMoveY(t, -2.5f, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad);
    Tweens::LocalRotate(t, {0, -10, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    Tweens::Scale(t, 2.0f, 0.7f).SetLoops(-1, LoopType::Incremental);
  }
  // One that calls back keeps calling back while hidden.
  TweenHandle counted = Tweens::LocalMoveX(twin->transform(), 3, 0.4f).SetLoops(-1).OnStepComplete([&] { ++hiddenSteps; });
  // The same x movement without a callback, so that the twins' whole positions can be compared at
  // the end.
  Tweens::LocalMoveX(go->transform(), 3, 0.4f).SetLoops(-1);
  Frames(3, 0.037);
  twin->SetActive(false);
  const Vec3 frozen = twin->transform().LocalPosition();
  Frames(40, 0.037);
  // Only y is compared: the x tween has a callback and goes on stepping while the object is
  // hidden.
  EXPECT_EQ(twin->transform().LocalPosition().y, frozen.y);  // nothing to show: not moved
  EXPECT_GT(hiddenSteps, 2);
  EXPECT_EQ(counted.CompletedLoops(), hiddenSteps);
  twin->SetActive(true);
  // One frame is enough to catch up on the 40 hidden ones. The comparisons below are exact, so the
  // caught-up pose may not differ even by rounding.
  Frames(1, 0.037);
  const Transform& a = go->transform();
  const Transform& b = twin->transform();
  EXPECT_EQ(a.LocalPosition(), b.LocalPosition());
  const Quat qa = a.LocalRotation(), qb = b.LocalRotation();
  EXPECT_TRUE(qa.x == qb.x && qa.y == qb.y && qa.z == qb.z && qa.w == qb.w);
  EXPECT_EQ(a.LocalScale(), b.LocalScale());
  // Hide both and compare the loop counts the handles report.
  std::vector<TweenHandle> bobs;
  for (GameObject* g : {go, twin}) bobs.push_back(Tweens::LocalMoveZ(g->transform(), 1, 0.3f).SetLoops(-1));
  Frames(2, 0.037);
  // Just the twin is hidden. Its handle must report the same loop count as that of the visible go,
  // although its pose is not being moved.
  twin->SetActive(false);
  Frames(30, 0.037);
  EXPECT_EQ(bobs[0].CompletedLoops(), bobs[1].CompletedLoops());
  // Rules out that both counts are equal because nothing ran: 32 frames of 0.037 s are 1.184 s,
  // which is three loops of 0.3 s.
  EXPECT_GT(bobs[1].CompletedLoops(), 2);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsOnTheNextFrame) {
  float second = 0;
  ValueTween(1, 0.25f).OnComplete([&] {
    Tweens::To<float>([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  });
  // The first tween completes in this frame and its callback makes the second, which gets none of
  // this frame's time. One frame later it has run 0.25 s of its 0.5 s.
  Frames(1);
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_FLOAT_EQ(second, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTest, IntValuesRoundAndReachTheUpdateCallback) {
  std::vector<int> seen;
  Tweens::Value(0, 10, 1.0f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frames(4, 0.125);
  Frames(4, 0.125);
  // Halves round away from zero: 2.5 gives 3 and 7.5 gives 8. The starting 0 is not reported, as
  // the first call comes after the first frame.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 5, 6, 8, 9, 10}));  // 1.25 -> 1, 3.75 -> 4, 6.25 -> 6 ...
}

TEST_F(TweenTest, TextTypesCharactersAndKeepsRichTextTagsWhole) {
  std::string shown;
  TweenHandle h = Tweens::Text([&](const std::string& s) { shown = s; }, "驾校<color=#35ba16>+5</color>!", 2.0f)
                      .SetSpeedBased()
                      .SetEase(Ease::Linear);  // 2 characters a second, 5 visible characters
  Frames(2);
  // Half a second shows one character. Characters are counted and not bytes, and tags cost no
  // typing time. The closing tag is already there although nothing is inside, so the text is well
  // formed at each moment.
  EXPECT_EQ(shown, "驾<color=#35ba16></color>");
  Frames(4);
  EXPECT_EQ(shown, "驾校<color=#35ba16>+</color>");
  // Five visible characters at 2 a second.
  EXPECT_FLOAT_EQ(h.Duration(), 2.5f);
  h.SetTimeScale(8);  // a tap speeds the typing up
  // The frame counts as 0.25 x 8 = 2 s, which takes the typing from 1.5 s past its end at 2.5 s.
  Frames(1);
  EXPECT_EQ(shown, "驾校<color=#35ba16>+5</color>!");
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessRelative) {
  tr.SetLocalEulerAngles({0, 350, 0});
  Tweens::LocalRotate(tr, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(2);
  // From 350 the short way to 10 is 20 degrees up, so the middle is 360. The long way down would
  // pass 180. The angle is not wrapped back to 0.
  EXPECT_NEAR(tr.LocalEulerAngles().y, 360, 1e-3f);

  GameObject* light = world.CreateObject("Light");
  // Without SetRelative the short way to 360 would be no turn at all. Relative and incremental
  // together add a full turn for each loop.
  Tweens::LocalRotate(light->transform(), {0, 0, 360}, 4.0f)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Frames(20);  // 5 s: one turn and a quarter
  EXPECT_NEAR(light->transform().LocalEulerAngles().z, 450, 1e-2f);
}

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallback) {
  GameObject* icon = world.CreateObject("Icon");
  Transform& it = icon->transform();
  it.SetLocalScale({0, 0, 0});
  SequenceHandle s = Tweens::Sequence();
  // On the sequence's clock the first scale runs from 0 to 0.5 s, the move from 0.5 to 1.5 s, the
  // joined scale beside it from 0.5 to 1.0 s, the interval to 2.0 s, and the callback sits at its
  // end. Join starts with the last appended tween, not after it.
  s.Append(Tweens::Scale(it, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Move(it, {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(it, 0.5f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("callback"); })
      .OnComplete([&] { events.push_back("complete"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Frames(1);
  EXPECT_TRUE(Approx(it.LocalScale(), {0.5f, 0.5f, 0.5f}));
  Frames(2);  // 0.75 s: moving, shrinking from 1
  EXPECT_TRUE(Approx(it.Position(), {1, 0, 0}));
  // The joined scale is half done, from 1 to 0.5. It reads its start value when its turn comes;
  // read when the sequence was built, it would have been 0.
  EXPECT_TRUE(Approx(it.LocalScale(), {0.75f, 0.75f, 0.75f}));
  Frames(3);  // 1.5 s: waiting in the interval
  EXPECT_TRUE(Approx(it.Position(), {4, 0, 0}));
  EXPECT_TRUE(events.empty());
  Frames(2);
  // Both fall at 2.0 s, and the appended callback runs before the sequence reports completion.
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, RestartingSequenceRewindsItsTweensInReverseOrder) {
  SequenceHandle s = Tweens::Sequence();
  s.Append(Tweens::Move(tr, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Move(tr, {1, 0, 1}, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { events.push_back("lap"); })
      .SetLoops(2);
  Frames(5);  // 1.25 s: a quarter into the second lap
  // The second move started from (1, 0, 0), so it has to be rewound first and the first move, back
  // to the origin, last. The other order would leave the object at x = 1 for the new lap.
  EXPECT_TRUE(Approx(tr.Position(), {0.5f, 0, 0}));
  EXPECT_EQ(events.size(), 1u);
  Frames(3);
  EXPECT_TRUE(Approx(tr.Position(), {1, 0, 1}));
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenTest, YoyoSequencePlaysBackwards) {
  SequenceHandle s = Tweens::Sequence();
  s.Append(Tweens::LocalMoveX(tr, 2, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMoveZ(tr, 2, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  Frames(6);  // 1.5 s: halfway back
  // The way back undoes the z move first, so at this point z is 0 again and x is still 2.
  EXPECT_TRUE(Approx(tr.LocalPosition(), {2, 0, 0}));
  Frames(2);
  EXPECT_TRUE(Approx(tr.LocalPosition(), {0, 0, 0}));
}

TEST_F(TweenTest, CompletingASequenceRunsWhatItJumpsOver) {
  SequenceHandle s = Tweens::Sequence();
  TweenHandle inner = Tweens::Move(tr, {3, 0, 0}, 1.0f);
  s.Append(inner).AppendCallback([&] { events.push_back("cb"); }).AppendInterval(1);
  Frames(1);
  LogCapture log;
  inner.Kill();  // nested: only the sequence drives it
  EXPECT_TRUE(log.Contains("inside a sequence"));
  s.Complete();
  // The Kill above was logged and ignored, otherwise the object would not arrive. Complete takes
  // the unfinished move to its end, runs the callback and skips the interval, all within the call.
  EXPECT_TRUE(Approx(tr.Position(), {3, 0, 0}));
  EXPECT_EQ(events, (std::vector<std::string>{"cb"}));
}

TEST_F(TweenTest, RunningTweenCannotJoinASequence) {
  TweenHandle t = ValueTween(1, 1.0f);
  Frames(1);
  LogCapture log;
  SequenceHandle s = Tweens::Sequence();
  s.Append(t);
  EXPECT_TRUE(log.Contains("not started"));
  // The refused tween adds no length to the sequence and keeps being driven by the world, as its
  // end value shows.
  EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(value, 1);  // it went on by itself
}

TEST_F(TweenTest, PathThroughARepeatedPointHasNoNaN) {
  tr.SetPosition({0, 0, 0});
  for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
    tr.SetPosition({0, 0, 0});
    // The first waypoint is where the object stands, as walks built from the current position are.
    Tweens::Path(tr, {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 4}}, 1.0f, {type, true}).SetEase(Ease::Linear);
    // Two legs have no length: from the start to the first waypoint and between the repeated
    // points. Neither a direction nor a share of length can be worked out by dividing by zero
    // there. The fifth frame lies past the end.
    for (int i = 0; i < 5; ++i) {
      Frames(1);
      const Vec3 p = tr.Position();
      const Quat q = tr.Rotation();
      ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
      ASSERT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    }
    EXPECT_TRUE(Approx(tr.Position(), {4, 0, 4}));
  }
  // Every point the same: nothing to walk, nothing broken.
  Tweens::Path(tr, {tr.Position(), tr.Position()}, 1.0f, {PathType::CatmullRom, true}).SetSpeedBased();
  // The path has no length, so at any speed it takes no time and ends in the first frame.
  Frames(1);
  EXPECT_TRUE(Approx(tr.Position(), {4, 0, 4}));
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, SpeedBasedPathTakesLengthOverSpeedAndFacesAlongIt) {
  tr.SetPosition({0, 0, 0});
  // The path begins at the current position, so its length is 3 + 4 = 7, which takes 1 s at 7
  // units a second.
  TweenHandle h = Tweens::Path(tr, {{3, 0, 0}, {3, 0, 4}}, 7.0f, {PathType::Linear, true})
                      .SetSpeedBased()
                      .SetEase(Ease::Linear);
  Frames(1);  // 0.25 s at 7 units/s: 1.75 along the first leg, facing +X
  EXPECT_FLOAT_EQ(h.Duration(), 1.0f);
  EXPECT_TRUE(Approx(tr.Position(), {1.75f, 0, 0}));
  EXPECT_TRUE(Approx(tr.Forward(), {1, 0, 0}));
  Frames(2);  // 0.75 s: 5.25 along, on the second leg facing +Z
  EXPECT_TRUE(Approx(tr.Position(), {3, 0, 2.25f}));
  EXPECT_TRUE(Approx(tr.Forward(), {0, 0, 1}));
  Frames(1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(Approx(tr.Forward(), {0, 0, 1}));  // the heading is kept at the end
}

// Uses PathCurve directly, without a world. PointAt takes a share of the length: 0.25 of the
// straight path's 4 units is 1 unit along the first leg.
TEST(PathCurveTest, CatmullRomPassesThroughItsPointsAtAnEvenSpeed) {
  PathCurve linear({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, PathType::Linear);
  PathCurve curve({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, PathType::CatmullRom);
  EXPECT_FLOAT_EQ(linear.Length(), 4.0f);
  EXPECT_GT(curve.Length(), 3.0f);
  EXPECT_LT(curve.Length(), 4.5f);  // it swings a little wide of the corner
  EXPECT_TRUE(Approx(curve.PointAt(0), {0, 0, 0}));
  EXPECT_TRUE(Approx(curve.PointAt(1), {2, 2, 0}));
  EXPECT_TRUE(Approx(linear.PointAt(0.25f), {1, 0, 0}));
  // Even speed: the halfway point of a symmetric curve is its middle waypoint.
  EXPECT_TRUE(Approx(curve.PointAt(0.5f), {2, 0, 0}, 0.05f));
}

}  // namespace
}  // namespace eng
