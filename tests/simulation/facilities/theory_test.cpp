// The theory classroom: a lesson needs the teacher and a free seat, runs on the chair's time
// through the teacher's buff, pays and sends the student out; without a seat a new student goes
// to the way out and comes back; the teacher idles only when the room empties. A map-3
// registrant goes from the desk straight into a lesson and never enters RegistrComplete.
#include "simulation/facilities/lilun.hpp"

#include <gtest/gtest.h>

#include "facility_fixture.hpp"
#include "simulation/facilities/registration.hpp"

namespace GF::facilitytest {
namespace {

// Builds a classroom next to the registration office of the base fixture. The order of calls
// matters: Build comes first because BuildRoom takes its door from RegistrationPos, and Teacher
// comes after BuildRoom because it writes through the lectern pointer.
class TheoryTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    // One test runs SetUp again for each case on the same fixture object, so chairs of the
    // previous world must go before BuildRoom appends new ones.
    seat.clear();
    lecternRow.ParseDataRow("\t3\tStub_lectern\tr\t1\tt#d\t\t\tidle1\t0,0,0\t0,180,0\tidle1\tlilunlaoshi\t\tStub_seat\t\t5\t0\t5:8", {});
    // The last field sets the lesson: 5:30 is a fee of 30 and 8:20 a length of 20 s. The sixth
    // field holds two places, half a metre either side of the middle.
    seatRow.ParseDataRow("\t4\tStub_seat\tr\t1\tt#d\t-0.5,0.35,-0.6#0.5,0.35,-0.6\t0,0,0\tsitidle1\t0,0,0\t0,0,0\tidle1\t0\t\t\t\t5#8\t0\t5:30+8:20", {});
  }
  // The classroom behind the office's door: way in and out at the door, chairs whose walk
  // targets are the graph's chair spokes.
  void BuildRoom(int seats) {
    MapPoint* mp = MapPoint::Instance;
    // A map with fewer than two registration points leaves the missing door null instead of
    // reading past the end of the list.
    mp->TheoryPos = {mp->RegistrationPos.size() > 0 ? mp->RegistrationPos[0] : nullptr,
                     mp->RegistrationPos.size() > 1 ? mp->RegistrationPos[1] : nullptr};
    room = world->CreateObject("Room");
    roomBuilding = room->AddComponent<Building>();
    // Data keeps the address of the row, so a row passed here must outlive the piece; that is why
    // both rows are fixture members. The caller adds the lectern or chair component only after the
    // Equipment has its row, level and building.
    auto piece = [&](const std::string& name, const DREquipment& row, eng::Vec3 at) {
      eng::GameObject* go = world->CreateObject(name);
      go->transform().SetParent(&room->transform(), false);
      go->transform().SetPosition(at);
      Equipment* e = go->AddComponent<Equipment>();
      e->Data = &row;
      e->Level = 1;
      e->m_Building = roomBuilding;
      roomBuilding->Equipments.emplace_back(e);
      return go;
    };
    lectern = piece("Stub_lectern", lecternRow, {0, 0, 20})->AddComponent<Lilun_Platform>();
    for (int i = 0; i < seats; ++i)
      seat.push_back(piece("Stub_seat", seatRow, {-4.0f - 4 * i, 0, 11.5f})->AddComponent<Lilun_Chair>());
    // The room component is added last, when the lectern and the chairs are already in place, and
    // one step then runs before a test uses it.
    lilun = room->AddComponent<Lilun>();
    world->Step(1.0 / 30);
  }
  // Two idle clips are given because a staff actor with a single clip never cycles, and the tests
  // below read IdleCycleRunning.
  Staff* Teacher(std::vector<Buff> buffs = {}) {
    Staff* t = world->CreateObject("laoshi1_1")->AddComponent<Staff>();
    t->SD.Buffs = std::move(buffs);
    t->m_IdleAnim = {"idle1", "idle2"};
    lectern->data->Staff = t;
    return t;
  }
  Student* ToClass(float x = -10) {
    Student* s = Make(x, State::Go2Idle);
    s->ChangeState(State::Go2Lilun);
    return s;
  }

  DREquipment lecternRow, seatRow;
  eng::GameObject* room = nullptr;
  Building* roomBuilding = nullptr;
  Lilun_Platform* lectern = nullptr;
  std::vector<Lilun_Chair*> seat;
  Lilun* lilun = nullptr;
};

// Buff 49 shortens the lesson, 20 s less 25 % being 15 s, and buff 50 raises the fee of 30 by 10 %
// to 33.
TEST_F(TheoryTest, ALessonRunsOnTheChairsTimeThroughTheTeachersBuffThenPaysAndSendsTheStudentOut) {
  Build(1, 0, 1);
  BuildRoom(1);
  Teacher({{49, 25, ""}, {50, 10, ""}});
  Student* s = ToClass();
  ASSERT_TRUE(WaitState(s, State::DoLilun));
  // DoLilun already holds while the student walks to the chair, so the clock is read only once it
  // stands still; otherwise the walk would count as lesson time.
  ASSERT_TRUE(RunUntil([&] { return !s->IsMove(); }, 10));
  const double start = world->clock().time;
  ASSERT_TRUE(WaitState(s, State::LilunComplete, 30));
  EXPECT_NEAR(world->clock().time - start, 15, 0.1);
  EXPECT_TRUE(s->data.hasLilun);
  EXPECT_FLOAT_EQ(s->data.Gain, 33) << "30 through a 10 % buff";
  EXPECT_FLOAT_EQ(roomBuilding->MinGain, 33);
  EXPECT_FALSE(seat[0]->HoldsAnyone());
}

TEST_F(TheoryTest, WithoutTeacherOrSeatANewStudentGoesToTheWayOutAndAnyOtherChoosesAgain) {
  struct Case {
    const char* name;
    bool teacher;
    int seats;
    bool fromDesk;
    State expect;
  };
  const Case cases[] = {
      {"no teacher, from the desk", false, 1, true, State::LilunComplete},
      {"full room, from the desk", true, 0, true, State::LilunComplete},
      {"no teacher, a student", false, 1, false, State::Npc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest sets the fixture up once per test, so each case closes the previous world and
    // opens its own.
    TearDown();
    SetUp();
    Build(1, 0, 1);
    BuildRoom(c.seats);
    if (c.teacher) Teacher();
    Student* s = Make(0, c.fromDesk ? State::DoRegistr : State::Go2Idle);
    s->ChangeState(c.fromDesk ? State::DoRegistr : State::Go2Lilun);
    // The mask starts at the facility value, so finding the outdoor one afterwards proves that
    // DoTheory changed it.
    s->_ai->graphMask = Student::kMaskFacility;
    // Called directly to test the decision alone, without the walk to the room.
    lilun->DoTheory(*s);
    // State::Npc in the third case is not compared with the student; it selects the other branch,
    // which accepts any state outside the Theory family.
    if (c.expect == State::LilunComplete) {
      EXPECT_EQ(s->curState, State::LilunComplete);
    } else {
      EXPECT_NE(RowOf(s->curState).family, Family::Theory);
      EXPECT_EQ(s->_ai->graphMask, Student::kMaskOutdoor);
    }
    for (Lilun_Chair* ch : seat) EXPECT_FALSE(ch->HoldsAnyone());
  }
}

TEST_F(TheoryTest, TheTeacherIdlesOnlyAfterTheLastLessonEnds) {
  Build(1, 0, 1);
  // One chair is enough for both students, since its row has two places.
  BuildRoom(1);
  Staff* t = Teacher();
  Student* a = ToClass(-10);
  ASSERT_TRUE(WaitState(a, State::DoLilun));
  // The gap keeps the two lesson ends apart, leaving a stretch in which only the second lesson
  // runs.
  RunFor(3);
  Student* b = ToClass(-20);
  ASSERT_TRUE(WaitState(b, State::DoLilun));
  EXPECT_FALSE(t->IdleCycleRunning());
  ASSERT_TRUE(WaitState(a, State::LilunComplete, 30));
  EXPECT_FALSE(t->IdleCycleRunning()) << "one lesson still runs";
  ASSERT_TRUE(WaitState(b, State::LilunComplete, 30));
  EXPECT_TRUE(t->IdleCycleRunning());
}

TEST_F(TheoryTest, AStudentGoneFromALessonFreesItsSeatAndIsNotPaid) {
  Build(1, 0, 1);
  BuildRoom(1);
  Staff* t = Teacher();
  Student* a = ToClass();
  ASSERT_TRUE(WaitState(a, State::DoLilun));
  ASSERT_TRUE(RunUntil([&] { return a->_anim->CurrentClip() == "sitidle1"; }, 10)) << "seated, in the lesson";
  a->ChangeState(State::Graduate);
  // Longer than the 20 s lesson, so a lesson end still pending for the student would have come due
  // and paid by now.
  RunFor(25);
  EXPECT_FALSE(seat[0]->HoldsAnyone());
  EXPECT_FLOAT_EQ(roomBuilding->MinGain, 0);
  EXPECT_TRUE(t->IdleCycleRunning());
}

TEST_F(TheoryTest, AMapThreeRegistrantGoesFromTheDeskIntoALessonAndNeverEntersRegistrComplete) {
  // The scene index counts from 0, so 2 is map 3.
  Client::SceneIndex = 2;
  Build<Registration, Registration_OfficeTable, Registration_Chair>(1, 0, 1);
  Hire(desk[0]);
  BuildRoom(1);
  Teacher();
  Student* s = Arrive();
  bool sawRegistrComplete = false;
  // The predicate runs many times, and the Ref turns false if the student is destroyed meanwhile,
  // where the bare pointer would dangle.
  eng::Ref<Student> ref(s);
  ASSERT_TRUE(RunUntil(
      [&] {
        // Gathered at every poll, because a state that passes between the desk and the lesson
        // would not show in a check at the end.
        sawRegistrComplete |= ref && ref->curState == State::RegistrComplete;
        return ref && ref->curState == State::LilunComplete;
      },
      60));
  EXPECT_FALSE(sawRegistrComplete);
  EXPECT_TRUE(s->data.hasLilun);
  EXPECT_EQ(manager->Students.size(), 1u);
  EXPECT_FALSE(s->HungerRunning()) << "on map 3 hunger starts when the student is restored";
}

}  // namespace
}  // namespace GF::facilitytest
