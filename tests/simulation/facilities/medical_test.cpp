// The clinic: a newcomer needs a bench seat even with a desk and bed free, goes straight to a
// free desk, or sits until a cure frees a bed; the desk's values take its own doctor only and the
// bed's every staff; turned and plain beds; a visit pays twice and cures; a graduate on a bed
// frees it.
#include "simulation/facilities/medical.hpp"

#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace GF::servicetest {

// The clinic has no queue places, so a newcomer who gets neither the desk nor a bench seat has to
// leave. Build gives the pieces different fees and times, which lets a test tell from the amount
// whether the desk, the bed or both have paid.
class MedicalTest : public ServiceTest {
 protected:
  // A desk at (-10, 0, 12) (40 in 4 s), a bench of three seats at (0, 0, 20), beds at (10, 0, 14)
  // turned and (-4, 0, 22) plain (60 in 6 s).
  void Build(int beds, int benches = 1) {
    Row(deskRow, 38, "M2yiwushi_zhenzhuo", "0,0.35,1.2", "0,180,0", "5:40+8:4");
    Row(benchRow, 39, "M2yiwushi_changyi", "-0.6,0.35,-0.5#0,0.35,-0.5#0.6,0.35,-0.5", "0,180,0", "5:0");
    Row(bedRow, 40, "M2yiwushi_bingchuang", "0,0.9,0", "0,90,0", "5:60+8:6");
    House("M2yiwushi", &MapPoint::Yiwushi, 0);
    desk = Piece<Medical_Table>(deskRow, {-10, 0, 12});
    for (int i = 0; i < benches; ++i) bench.push_back(Piece<Medical_Chair>(benchRow, {0, 0, 20.0f + 3 * i}));
    const eng::Vec3 at[] = {{10, 0, 14}, {-4, 0, 22}};
    for (int i = 0; i < beds; ++i) {
      bed.push_back(Piece<Medical_Bed>(bedRow, at[i]));
      // Only the first bed is rotated, by -270 degrees about y, which is the same heading as 90;
      // the second keeps its default rotation, so both layouts are covered.
      if (i == 0) bed.back()->transform().SetLocalEulerAngles({0, -270, 0});
    }
    clinic = house->AddComponent<Medical>();
    world->Step(1.0 / 30);
  }
  Student* Arrive(float x = -10) {
    Student* s = Send(State::Go2Medical, 1, x);
    // Being ill is set by hand here, so that a cure can be seen as the flag turning false.
    s->isIll = true;
    return s;
  }

  DREquipment deskRow, benchRow, bedRow;
  Medical* clinic = nullptr;
  Medical_Table* desk = nullptr;
  std::vector<Medical_Chair*> bench;
  std::vector<Medical_Bed*> bed;
};

// The bed is already held while the student is at the desk. The gain reaches 40 when the desk is
// done and 40 + 60 = 100 when the bed is, and the illness ends only with the second payment.
TEST_F(MedicalTest, AVisitSeesTheDoctorRestsOnTheReservedBedPaysTwiceAndIsCured) {
  Build(1);
  Hire(desk, {});
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoMedical)) << "straight to the free desk";
  EXPECT_EQ(clinic->BedOf(*a), bed[0]);
  EXPECT_EQ(bench[0]->SeatOf(*a), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "lie"; }, 40));
  EXPECT_FLOAT_EQ(a->data.Gain, 40);
  EXPECT_TRUE(bed[0]->IsTurned());
  EXPECT_TRUE(a->isIll);
  // The bed takes 6 seconds from lying down, so 7 leaves one to spare.
  ASSERT_TRUE(WaitState(a, State::MedicalComplete, 7));
  EXPECT_FALSE(a->isIll);
  EXPECT_FLOAT_EQ(a->data.Gain, 100);
  EXPECT_FLOAT_EQ(building->MinGain, 100);
  EXPECT_EQ(clinic->BedOf(*a), nullptr);
  EXPECT_FALSE(clinic->IsListed(a));
}

// The single bed is reserved by a for the whole visit, so the three who follow can only sit, even
// after a has left the desk. The cure frees the bed, and the retry takes the first seated student,
// leaving two on the bench.
TEST_F(MedicalTest, WithNoFreeBedANewcomerSitsAndTheNextCureCallsItAndFullBenchesTurnAway) {
  Build(1);
  Hire(desk, {});
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoMedical));
  std::vector<Student*> seated;
  for (int i = 0; i < 3; ++i) {
    seated.push_back(Arrive());
    ASSERT_TRUE(WaitState(seated.back(), State::Medical_Chair));
  }
  // Entering the chair state is not enough; the count must reach 3 before the bench is expected to
  // be busy.
  ASSERT_TRUE(RunUntil([&] { return bench[0]->m_studentCount == 3; }, 20));
  EXPECT_TRUE(Eq(bench[0])->IsWork) << "busy once every seat is held";
  Student* late = Arrive();
  ASSERT_TRUE(RunUntil([&] { return RowOf(late->curState).family != Family::Clinic; }, 20)) << "no seat";
  EXPECT_FALSE(clinic->IsListed(late));
  ASSERT_TRUE(WaitState(a, State::MedicalComplete, 20));
  EXPECT_EQ(seated[0]->curState, State::DoMedical) << "the cure's retry calls the first seated";
  EXPECT_FALSE(Eq(bench[0])->IsWork);
  EXPECT_EQ(bench[0]->m_studentCount, 2);
}

// For the desk only its own doctor counts: 4 s less 50 percent is 2 s, and 40 * 1.1 is 44. The bed
// has no staff of its own, yet gets 6 s less 50 percent, 3 s, from the doctor's buff 27. Both
// buffs 28 multiply, so 60 * 1.1 * 1.1 is 72.6, where adding them would give 72.
TEST_F(MedicalTest, DeskValuesTakeItsOwnDoctorAndBedValuesEveryStaff) {
  Build(2);
  Student* s = Arrive();
  Hire(desk, {{26, 50, ""}, {28, 10, ""}, {27, 50, ""}});
  Hire(bench[0], {{26, 50, ""}, {28, 10, ""}});
  EXPECT_NEAR(desk->GetTime(*s), 2, 1e-4) << "its doctor only";
  EXPECT_NEAR(desk->GetGain(*s), 44, 1e-4);
  EXPECT_NEAR(bed[1]->GetTime(*s), 3, 1e-4) << "every staff's buff 27";
  EXPECT_NEAR(bed[1]->GetGain(*s), 72.6f, 1e-3) << "both buffs 28";
  struct Case {
    Medical_Bed* b;
    bool turned;
    eng::Vec3 approach;
  };
  // The walk target lies 6 units from the bed, along z for the turned one (14 to 20) and along
  // negative x for the plain one (-4 to -10).
  for (const Case& c : {Case{bed[0], true, {10, 0.35f, 20}}, Case{bed[1], false, {-10, 0.35f, 22}}}) {
    EXPECT_EQ(c.b->IsTurned(), c.turned);
    EXPECT_NEAR(eng::Vec3::Distance(c.b->WalkTarget(*s), c.approach), 0, 1e-4);
  }
}

TEST_F(MedicalTest, AGraduateOnABedFreesItAndIsNotCured) {
  Build(1);
  Hire(desk, {});
  Student* a = Arrive();
  // The desk has been paid by the time a lies down, which is why its gain stays at 40 after it
  // leaves.
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "lie"; }, 40));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::Medical_Chair));
  const eng::Ref<Student> gone(a);
  a->ChangeState(State::Graduate);
  ASSERT_TRUE(WaitState(b, State::DoMedical, 20)) << "the bed was freed";
  EXPECT_FLOAT_EQ(a->data.Gain, 40) << "the bed paid nothing";
  EXPECT_TRUE(a->isIll);
  // Up to here a still exists and can be read; the extra time lets it walk out and be removed.
  RunFor(30);
  EXPECT_FALSE(gone);
}

}  // namespace GF::servicetest
