// The subject-two ground: road choice over the stages of every car, the drive's timing at clip
// speed, the road coach's buffs and road links, the road coach obeying only its own road, and the
// interlock holding while many students share four cars.
#include "grounds/manoeuvre/subject_two.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "car_fixture.hpp"
#include "engine/core/random.hpp"

namespace GF::groundtest {
namespace {

using CS = CarState;

// One row of the road-choice table: where the cars stand and which road must be given out.
struct PathCase {
  const char* name;
  // Cars past the end of this list are set to Parking, so an empty list means that no car is under
  // way.
  std::vector<CS> states;  // one per car
  int road;                // expected road, -1 none
};

// The rows spell out a two-pass rule. The first road in A, B, C order with stages 1 to 3 empty
// wins; failing that, the first road whose stage 1 is empty; failing that, there is no road. With
// A2, B2 and C3 no road is wholly free, but A's start is, so A is given.
TEST_F(CarGroundTest, RoadChoiceFollowsTheStagesOfEveryCar) {
  const PathCase cases[] = {
      {"all parked", {}, 0},
      {"A busy at stage 1", {CS::A1}, 1},
      {"A at stage 2", {CS::A2}, 1},
      {"A at stage 3", {CS::A3}, 1},
      {"A at stage 4 never blocks", {CS::A4}, 0},
      {"A and B busy", {CS::A2, CS::B3}, 2},
      {"every road busy past stage 1: A", {CS::A2, CS::B2, CS::C3}, 0},
      {"every road busy, A start held: B", {CS::A1, CS::B2, CS::C2}, 1},
      {"only C's start free", {CS::A1, CS::B1, CS::C2}, 2},
      {"every start held: none", {CS::A1, CS::B1, CS::C1}, -1},
      {"stage 4 cars add nothing", {CS::A4, CS::B4, CS::C4, CS::A1}, 1},
  };
  // Four cars are needed because the last row sets four states; the loop below stops at the number
  // of cars and would drop the fourth.
  BuildTwo(4);
  world->Step(1.0 / 30);
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < car.size(); ++i) car[i]->curState = i < c.states.size() ? c.states[i] : CS::Parking;
    // Starting from C lets the no-road row show that the output is not written. Where C is itself
    // the right answer, the pointer comparison below proves the choice.
    RoadType road = RoadType::C;
    const auto* path = two->GetPath(road);
    if (c.road < 0) {
      EXPECT_EQ(path, nullptr);
      EXPECT_EQ(road, RoadType::C) << "the output is left alone";
      continue;
    }
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(static_cast<int>(road), c.road);
    const MapPoint* mp = MapPoint::Instance;
    const MapPoint::Points* expected[] = {&mp->APathPos, &mp->BPathPos, &mp->CPathPos};
    EXPECT_EQ(path, expected[c.road]);
  }
}

TEST_F(CarGroundTest, TheInterlockLetsACarIntoAStageOnlyWhenTheNextIsEmpty) {
  BuildTwo(3);
  world->Step(1.0 / 30);
  // Car 1 in B2 closes B1 to a car wanting to move up, but a car asking from B2 is judged only by
  // B3, and road A is not affected.
  car[1]->curState = CS::B2;
  EXPECT_TRUE(two->CanDrive(CS::A1));
  EXPECT_FALSE(two->CanDrive(CS::B1));
  EXPECT_TRUE(two->CanDrive(CS::B2)) << "stage 3 is free";
  car[2]->curState = CS::B3;
  EXPECT_FALSE(two->CanDrive(CS::B2));
}

// Times of the car's stage changes and of the student's boarding.
struct DriveLog {
  std::map<CS, double> entered;
  // Stays at -1 until boarding is seen, which the timing test checks before it subtracts.
  double boarded = -1;
};

class SubjectTwoDrive : public CarGroundTest {
 protected:
  // The stop condition doubles as the sampler: each call compares the car's stage with the last
  // one seen and notes the clock. It ends once the student is complete, so the caller finds car
  // and student as they were at that moment.
  DriveLog Follow(SubjectTwo_Car* c, Student* s, double seconds) {
    DriveLog log;
    CS last = c->curState;
    RunUntil(
        [&] {
          // A student shrunk to zero scale counts as boarded. The check for a negative value keeps
          // the first such moment.
          if (log.boarded < 0 && s->transform().LocalScale().x == 0) log.boarded = world->clock().time;
          if (c->curState != last) {
            last = c->curState;
            // emplace does not overwrite, so a stage entered twice would keep its first time.
            log.entered.emplace(last, world->clock().time);
          }
          return s->curState == State::SubjectTwoComplete;
        },
        seconds, 1.0 / 50);
    return log;
  }
};

struct TimingCase {
  RoadType road;
  // Expected seconds between entering stage 3 and entering stage 4.
  double stage3;
};

TEST_F(SubjectTwoDrive, ALevelFiveCarRunsItsStagesAtDoubleClipSpeedAndItsLegsAt13Point5) {
  for (const TimingCase& tc : {TimingCase{RoadType::A, 19.2}, TimingCase{RoadType::C, 18.6}}) {
    SCOPED_TRACE(static_cast<int>(tc.road));
    // The fixture is rebuilt by hand so that the second road starts with a new world and parked
    // cars. The pairs still balance, because the framework has run SetUp before the body and runs
    // TearDown after it.
    TearDown();
    SetUp();
    BuildTwo(3);
    world->Step(1.0 / 30);
    for (SubjectTwo_Car* c : car) Eq(c)->Level = 5;
    // Two unbuilt cars hold the starts of the roads before the one under test.
    for (int i = 0; i < static_cast<int>(tc.road); ++i) {
      // For road C (2) car 1 holds A1 and car 2 holds B1, which leaves C as the first wholly free
      // road and car 0 to drive it. For road A (0) the loop does nothing.
      Eq(car[static_cast<size_t>(i + 1)])->Level = 0;
      car[static_cast<size_t>(i + 1)]->curState = i == 0 ? CS::A1 : CS::B1;
    }
    Student* s = ArriveTwo();
    DriveLog log = Follow(car[0], s, 200);
    ASSERT_EQ(s->curState, State::SubjectTwoComplete);
    EXPECT_FLOAT_EQ(car[0]->animSpeed, 2);
    // Car states are numbered four to a road, starting at 1. Road C gives a base of 8, so its
    // stages 2, 3 and 4 are 10, 11 and 12.
    const int base = static_cast<int>(tc.road) * 4;
    const CS s2 = static_cast<CS>(base + 2), s3 = static_cast<CS>(base + 3), s4 = static_cast<CS>(base + 4);
    ASSERT_TRUE(log.entered.count(s2) && log.entered.count(s3) && log.entered.count(s4));
    ASSERT_GE(log.boarded, 0);
    // Out leg: 27 + 27 units straight ahead at 13.5 units a second.
    EXPECT_NEAR(log.entered[s2] - log.boarded - 1.5, 54 / 13.5, 0.05);
    // A frame of slack for each of the stage's four waits.
    EXPECT_NEAR(log.entered[s3] - log.entered[s2], 17.98, 0.1);
    EXPECT_NEAR(log.entered[s4] - log.entered[s3], tc.stage3, 0.05);
    // No step runs after the student completes, so the car must by then already be parked, out of
    // work and back in its place.
    EXPECT_EQ(car[0]->curState, CS::Parking);
    EXPECT_FALSE(Eq(car[0])->IsWork);
    EXPECT_NEAR(eng::Vec3::Distance(car[0]->transform().Position(), CarPos(0)), 0, 1e-3);
  }
}

// The next test gives the figures without a coach: clip speed 1, pay 90 and skill 15. Here buff 12
// adds 10 percent to the pay, 90 to 99, and buff 2 adds 50 percent to the skill.
TEST_F(SubjectTwoDrive, TheRoadCoachBuffsTimePayAndSkillAndTheRoadLinksIntoTheSkill) {
  BuildTwo(1);
  Eq(car[0])->m_LinkEquipments.emplace_back(Eq(road[0]));  // the road raises the cars' skill by 4
  RoadCoach(0, {{6, 100, ""}, {12, 10, ""}, {2, 50, ""}});
  world->Step(1.0 / 30);
  // Taken before the student arrives, so that the difference below is what this one visit paid.
  const float money = manager->Money();
  Student* s = ArriveTwo();
  ASSERT_TRUE(WaitState(s, State::SubjectTwoComplete, 200, 1.0 / 20));
  EXPECT_FLOAT_EQ(car[0]->animSpeed, 2) << "buff 6 doubles the level-1 clip speed";
  EXPECT_FLOAT_EQ(building->MinGain, 99);
  EXPECT_FLOAT_EQ(manager->Money() - money, 99);
  // The road's link is added before the coach's percentage: (15 + 4) * 1.5 is 28.5, while the
  // other order would give 26.5.
  EXPECT_FLOAT_EQ(s->data.SubjectTwoSpeed, (15 + 4) * 1.5f);
}

TEST_F(SubjectTwoDrive, WithoutACoachNothingIsBuffed) {
  BuildTwo(1);
  world->Step(1.0 / 30);
  Student* s = ArriveTwo();
  ASSERT_TRUE(WaitState(s, State::SubjectTwoComplete, 200, 1.0 / 20));
  EXPECT_FLOAT_EQ(car[0]->animSpeed, 1);
  EXPECT_FLOAT_EQ(building->MinGain, 90);
  EXPECT_FLOAT_EQ(s->data.SubjectTwoSpeed, 15);
  // The indicator is looked at a little after completion, not in the same frame.
  RunFor(0.1);
  EXPECT_EQ(car[0]->objEmoji->transform().Parent(), &car[0]->transform()) << "the indicator is back on the root";
}

TEST_F(CarGroundTest, ARoadCoachObeysOnlyItsOwnRoad) {
  BuildTwo(1);
  Cocah4Two* coach = RoadCoach(1);
  world->Step(1.0 / 30);
  // RoadCoach counts roads from 0, while roadIndex counts from 1.
  EXPECT_EQ(coach->roadIndex, 2);
  const eng::Vec3 post = coach->bornPos;
  MVC::Facade::getInstance().SendNotification(MSG::A12);
  // Longer than the 1.2 seconds allowed for the walk below, so a coach that obeyed road A's
  // message would be seen away from its post.
  RunFor(1.5);
  EXPECT_NEAR(eng::Vec3::Distance(coach->transform().Position(), post), 0, 1e-4);
  MVC::Facade::getInstance().SendNotification(MSG::B12);
  RunFor(0.1);
  EXPECT_EQ(coach->m_Anim->CurrentClip(), "run");
  RunFor(1.1);
  EXPECT_NEAR(eng::Vec3::Distance(coach->transform().Position(), post + Cocah4Two::kOut), 0, 1e-3);
  EXPECT_EQ(coach->m_Anim->CurrentClip(), "idle1");
  EXPECT_NEAR(coach->transform().LocalEulerAngles().y, 150, 1e-3);
  // The second message of the same road sends the coach back to the post it started from.
  MVC::Facade::getInstance().SendNotification(MSG::B14);
  RunFor(1.2);
  EXPECT_NEAR(eng::Vec3::Distance(coach->transform().Position(), post), 0, 1e-3);
}

TEST_F(CarGroundTest, ManyStudentsOnFourCarsNeverShareAStageAndAreAllServedOrSentOn) {
  // A fixed seed makes the long run repeatable.
  eng::Random::SetSeed(20);
  BuildTwo(4, 4);
  for (int r = 0; r < 3; ++r) RoadCoach(r);
  world->Step(1.0 / 30);
  // Students may be destroyed during the run, so they are held through Ref and tested before use.
  // The served set keeps bare pointers only as identities to count.
  std::vector<eng::Ref<Student>> students;
  std::set<const Student*> served;
  double nextArrival = 0;
  bool shared = false, queuedBehind = false;
  const double end = world->clock().time + 2 * 3600;
  while (world->clock().time < end) {
    // One student every 20 seconds up to 40, so the last arrives after about 13 minutes and the
    // rest of the two hours is left to clear the queue.
    if (students.size() < 40 && world->clock().time >= nextArrival) {
      students.emplace_back(ArriveTwo());
      nextArrival = world->clock().time + 20;
    }
    world->Step(1.0 / 3);
    // Indexed by car state: slots 1 to 12 are the stages of the three roads, and the checks below
    // leave slot 0 out.
    int held[13] = {};
    for (SubjectTwo_Car* c : car) ++held[static_cast<int>(c->curState)];
    // Every fourth stage (4, 8 and 12) is the return and may hold several cars, so it is skipped.
    for (int st = 1; st <= 12; ++st)
      if ((st - 1) % 4 != 3 && held[st] > 1) shared = true;
    // Shows that the run really put the interlock to work: one car in stage 1 while another is in
    // stage 2 or 3 of the same road. Without it the sharing check could pass on an idle ground.
    for (int r = 0; r < 3; ++r)
      if (held[r * 4 + 1] && (held[r * 4 + 2] || held[r * 4 + 3])) queuedBehind = true;
    for (const eng::Ref<Student>& r : students)
      if (r && r->curState == State::SubjectTwoComplete) served.insert(r.Get());
  }
  EXPECT_FALSE(shared) << "two cars in one of the first three stages of a road";
  EXPECT_TRUE(queuedBehind) << "the run never had two cars on one road before its return";
  ASSERT_EQ(students.size(), 40u);
  int waiting = 0;
  for (const eng::Ref<Student>& r : students)
    if (r && RowOf(r->curState).family == Family::SubjectTwo && r->curState != State::SubjectTwoComplete) ++waiting;
  EXPECT_EQ(waiting, 0) << "someone is still waiting for a car";
  // Being served is not required of all 40, since a student may also be sent on; at least twelve
  // different ones must have completed.
  EXPECT_GE(served.size(), 12u);
}

}  // namespace
}  // namespace GF::groundtest
