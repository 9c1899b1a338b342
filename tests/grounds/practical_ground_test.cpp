// The practical-operation ground: a group of four forms from the joiners in order, rides the
// vehicles in that order and starts together; late arrivals wait for the next group; the ground
// opens again after its last member; the clip events by vehicle type; members lost before the
// run never keep the others hidden; a ground without four vehicles forms no group.
#include "grounds/machines/practical_ground.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "machine_fixture.hpp"

namespace GF::groundtest {
namespace {

// Clips and events move on only with a frame, so the timing checks allow one frame of lateness; it
// is also the length of a single hand-made step.
constexpr double kFrame = 1.0 / 30;

class PracticalTest : public MachineGroundTest {
 protected:
  // Each student is waited into its queue place before the next one arrives, so the vector order
  // is the joining order. On a ground with four vehicles n must stay below the number still
  // missing from the group, because the joiner that fills it goes straight to DoSC and would fail
  // the wait here.
  std::vector<Student*> Queue(int n) {
    std::vector<Student*> q;
    for (int i = 0; i < n; ++i) {
      q.push_back(Arrive(State::Go2SC));
      EXPECT_TRUE(WaitState(q.back(), State::SC_QueueUp));
    }
    return q;
  }
  // An empty group counts as hidden.
  bool AllHidden(const std::vector<Student*>& group) {
    for (Student* s : group)
      if (!Hidden(s)) return false;
    return true;
  }
};

TEST_F(PracticalTest, FourJoinersRideTheirVehiclesInOrderStartTogetherAndALateOneWaitsForTheNextGroup) {
  BuildPractical(5);
  S3Staff* instructor = Instructor(cabinet);
  std::vector<Student*> group = Queue(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(practical->IsMember(group[static_cast<size_t>(i)]));
  group.push_back(Arrive(State::Go2SC));
  ASSERT_TRUE(WaitState(group[3], State::DoSC)) << "the fourth goes straight to its vehicle";
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(group[i]->curState, State::DoSC);
    EXPECT_EQ(cars[i]->_student.Get(), group[i]) << "joiner " << i << " to vehicle " << i;
    EXPECT_EQ(HolderOfPlace(group[i]), -1);
  }
  // The wait ends in the first frame in which any model plays, and nothing steps the world before
  // the loop below. A vehicle that started even a few frames after the others would therefore fail
  // there.
  ASSERT_TRUE(RunUntil([&] {
    bool playing = false;
    for (eng::GameObject* m : models) playing = playing || m->GetComponent<eng::Animation>()->IsPlaying("shicao");
    return playing;
  }, 40));
  EXPECT_TRUE(AllHidden(group)) << "no clip before the last is inside";
  for (eng::GameObject* m : models) {
    eng::Animation* a = m->GetComponent<eng::Animation>();
    EXPECT_TRUE(a->IsPlaying("shicao"));
    // Dividing by the speed turns clip time back into seconds since the start. At speed 2.4 a
    // frame moves the clip by 0.08, and 0.08 / 2.4 gives 1/30 again.
    EXPECT_LE(a->ClipTime() / a->Speed("shicao"), kFrame + 1e-4) << "all four began in that frame";
    EXPECT_FLOAT_EQ(a->Speed("shicao"), 36.0f / 15.0f);
  }
  EXPECT_TRUE(instructor->_isWork);
  EXPECT_TRUE(cars[0]->objEffect && cars[0]->objEffect->ActiveSelf()) << "the dust";

  // It arrives while the group is riding, so it may take a queue place but must not be counted
  // into the running group.
  Student* late = Arrive(State::Go2SC);
  ASSERT_TRUE(WaitState(late, State::SC_QueueUp));
  EXPECT_FALSE(practical->IsMember(late));

  ASSERT_TRUE(RunUntil([&] { return !practical->_isWork; }, 40));
  for (Student* s : group) {
    EXPECT_FALSE(Hidden(s));
    EXPECT_FLOAT_EQ(s->data.Gain, 50);
    EXPECT_FLOAT_EQ(s->data.SubjectOneSpeed + s->data.SubjectTwoSpeed + s->data.SubjectThreeSpeed + s->data.SubjectFourSpeed,
                    0)
        << "no skill";
  }
  // Four members at 50 each.
  EXPECT_FLOAT_EQ(building->MinGain, 200);
  EXPECT_EQ(practical->ReadyCount, 0);
  // No step lies between the end of the wait and this check, so the waiting student must have been
  // taken over by the time _isWork reads false.
  EXPECT_TRUE(practical->IsMember(late)) << "the next group begins with it";
  EXPECT_FALSE(instructor->_isWork) << "idle after the last member";
  EXPECT_FALSE(cars[0]->objEffect->ActiveSelf());
  EXPECT_TRUE(cars[0]->objTerils[0] && cars[0]->objTerils[0]->ActiveSelf()) << "the tracks stay";
}

TEST_F(PracticalTest, ClipEventsByTypeScaleWithTheSpeed) {
  for (float speed : {1.0f, 2.0f}) {
    SCOPED_TRACE(speed);
    // The test framework calls SetUp and TearDown only once around the whole body, so each speed
    // rebuilds the world by hand. Otherwise events and effects of the first pass would leak into
    // the second.
    TearDown();
    SetUp();
    BuildPractical(1);
    std::vector<EventSpy*> spies;
    // The spies must be on the models before the clips start, or early events would go unheard.
    for (eng::GameObject* m : models) spies.push_back(m->AddComponent<EventSpy>());
    const double start = world->clock().time;
    // Playing the clips directly leaves out students and group forming, so all four vehicles share
    // the one start time taken above.
    for (Shicao_che* c : cars) c->PlayAnim(speed, "shicao");
    // Covers the same stretch of clip at both speeds: 36 s at speed 1, 18 s at speed 2.
    RunFor(36 / speed);
    EXPECT_TRUE(spies[0]->fired.empty()) << "YLJ";
    EXPECT_TRUE(spies[3]->fired.empty()) << "ZZJ";
    ASSERT_EQ(spies[1]->fired.size(), 2u);
    // Event times are clip frames at 30 a second, divided by the speed: frame 202 is due after
    // 6.73 s at speed 1 and after 3.37 s at speed 2.
    EXPECT_NEAR(spies[1]->fired[0].second - start, 202 / 30.0 / speed, kFrame + 1e-3);
    EXPECT_NEAR(spies[1]->fired[1].second - start, 298 / 30.0 / speed, kFrame + 1e-3);
    ASSERT_EQ(spies[2]->fired.size(), 2u);
    EXPECT_NEAR(spies[2]->fired[0].second - start, 1009 / 30.0 / speed, kFrame + 1e-3);
    EXPECT_NEAR(spies[2]->fired[1].second - start, 1045 / 30.0 / speed, kFrame + 1e-3);

    auto* wjj = models[1]->GetComponent<ShicaoEvent>();
    ASSERT_TRUE(wjj->objEffect);
    EXPECT_EQ(wjj->objEffect->Name(), "put(Clone)") << "the put replaced the drag and stays";
    EXPECT_EQ(wjj->objEffect->transform().Parent(), &wjj->Node->transform());
    EXPECT_NEAR(eng::Vec3::Distance(wjj->objEffect->transform().LocalPosition(), {0, -1, 0}), 0, 1e-5);
    // A single child shows that the first effect was removed from the node and not merely covered
    // by the second.
    EXPECT_EQ(wjj->Node->transform().ChildCount(), 1) << "the drag is gone";
    auto* ztc = models[2]->GetComponent<ShicaoEvent>();
    ASSERT_TRUE(ztc->objEffect);
    EXPECT_EQ(ztc->objEffect->Name(), "put2(Clone)");
    EXPECT_NEAR(eng::Vec3::Distance(ztc->objEffect->transform().LocalPosition(), {-7, 12, 0}), 0, 1e-5);
    EXPECT_FALSE(ztc->objEffect->ActiveSelf()) << "hidden again";
  }
}

TEST_F(PracticalTest, MembersLostBeforeTheRunNeverKeepTheOthersHidden) {
  // The first kind loses a member while the group is still forming, so its place can be filled
  // again. The other two strike after the fourth has joined, when the group has to run one short.
  enum class Loss { DestroyedWaiting, GraduatedWalking, DestroyedWalking };
  for (Loss loss : {Loss::DestroyedWaiting, Loss::GraduatedWalking, Loss::DestroyedWalking}) {
    SCOPED_TRACE(static_cast<int>(loss));
    TearDown();
    SetUp();
    BuildPractical(6);
    std::vector<Student*> q = Queue(3);
    if (loss == Loss::DestroyedWaiting) {
      eng::GameObject::Destroy(&q[0]->gameObject());
      // The step lets the destruction take effect before the replacement arrives. The pointer then
      // leaves the list, since later code reads through every entry of q.
      world->Step(kFrame);
      q.erase(q.begin());
      q.push_back(Arrive(State::Go2SC));
      ASSERT_TRUE(WaitState(q.back(), State::SC_QueueUp)) << "three members left: it waits";
    }
    q.push_back(Arrive(State::Go2SC));
    ASSERT_TRUE(WaitState(q.back(), State::DoSC));
    ASSERT_TRUE(practical->_isWork);
    // References are taken before the walking losses, so a destroyed student reads as null in the
    // last loop, where a raw pointer would dangle.
    const std::vector<eng::Ref<Student>> group(q.begin(), q.end());
    if (loss == Loss::GraduatedWalking) q[0]->ChangeState(State::Graduate);
    if (loss == Loss::DestroyedWalking) eng::GameObject::Destroy(&q[0]->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !practical->_isWork; }, 60)) << "the group finished";
    // A member lost while waiting was replaced, so four pay 200 in total; one lost while walking
    // leaves three, who pay 150.
    const size_t served = loss == Loss::DestroyedWaiting ? 4 : 3;
    EXPECT_FLOAT_EQ(building->MinGain, 50.0f * static_cast<float>(served));
    for (const eng::Ref<Student>& s : group)
      if (Student* live = s.Get()) {
        EXPECT_TRUE(live->gameObject().ActiveSelf());
      }
    EXPECT_FALSE(practical->AnyBusy());
  }
}

TEST_F(PracticalTest, AVehicleCountsOnlyItsOwnMemberAndAGroundWithoutFourFormsNoGroup) {
  BuildPractical(5);
  Student* stranger = Arrive(State::Go2SC);
  ASSERT_TRUE(WaitState(stranger, State::SC_QueueUp));
  // Reports a student as aboard although no group has formed and no vehicle was given to it. Had
  // the car accepted it, ReadyCount would rise and the student would be hidden.
  cars[0]->Ready(*stranger);
  EXPECT_EQ(practical->ReadyCount, 0);
  EXPECT_FALSE(Hidden(stranger));

  TearDown();
  SetUp();
  BuildPractical(5, {CarType::YLJ, CarType::WJJ, CarType::ZTC});
  // Four can queue here because only three vehicles exist; with a fourth vehicle the last of them
  // would go to DoSC and fail the wait in Queue.
  std::vector<Student*> q = Queue(4);
  // Gives a group that forms with a delay the time to show itself.
  RunFor(2);
  for (Student* s : q) EXPECT_EQ(s->curState, State::SC_QueueUp);
  EXPECT_FALSE(practical->_isWork);
}

TEST_F(PracticalTest, AMachineKindOutsideTheFourIsALoadErrorNamingFileAndObject) {
  // A number above the range, one below it and an unknown name. The values are pasted into the
  // JSON as they are, so the name brings its own quotes.
  for (const char* value : {"7", "-1", "\"DIGGER\""}) {
    SCOPED_TRACE(value);
    const std::string text = std::string(R"({"name": "car", "components": [{"type": "Shicao_che", "m_CarType": )") + value +
                             "}]}";
    eng::TemplateError err;
    auto t = eng::Template::Parse(text, "Scenes/Map3.json", &err);
    // The same error object goes to both stages, so the checks below hold whether parsing or
    // instantiating refuses the value. A failed parse leaves t empty and skips the second stage.
    const bool made = t && eng::Instantiate(*t, nullptr, &err, true);
    EXPECT_FALSE(made);
    EXPECT_NE(err.What().find("Scenes/Map3.json"), std::string::npos) << err.What();
    EXPECT_NE(err.What().find("m_CarType"), std::string::npos) << err.What();
  }
}

TEST_F(PracticalTest, AnIdleLevelUpShowsTheDustOnTheNewModel) {
  BuildPractical(1);
  eng::GameObject* next = Model<ShicaoEvent>(cars[0], "shicao", 36, false);
  models[0]->SetActive(false);
  next->SetActive(true);
  // The level-up is played by hand: the new model is active and set as the current one before the
  // callback runs, so the handler already finds it in place.
  Eq(cars[0])->ObjCur = next;
  Eq(cars[0])->LevelUpCallback.Invoke();
  ASSERT_TRUE(cars[0]->objEffect);
  EXPECT_TRUE(cars[0]->objEffect->ActiveSelf());
  EXPECT_EQ(cars[0]->objEffect->transform().Parent(), &next->transform().Find("cheshen")->gameObject().transform());
  EXPECT_FALSE(cars[0]->data->IsWork);
}

}  // namespace
}  // namespace GF::groundtest
