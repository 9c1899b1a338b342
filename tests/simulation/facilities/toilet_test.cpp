// The toilet block: the queue split between the sides, sides that never spill into each other,
// the clips by kind and level, a level-up in service, the basin after a station paying a second
// time, and a graduate let go with its station.
#include "simulation/facilities/toilet.hpp"

#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace GF::servicetest {

// Sets up a toilet block with any mix of stations. Toilet_Man serves both urinals and men's
// stalls, told apart by their rows; men's queue places are in the building's QueueUpData and
// women's in WomanQueueUpData.
class ToiletTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // In the last field 5: gives the price and 8: the seconds. A urinal visit thus pays 5 and a
    // stall visit 6, and the basin adds 3, so a man who uses a urinal and washes pays 8.
    Row(urinalRow, 14, "M1weishengjian_nanxiaobianchi", "-0.6,0.35,0", "0,90,0", "5:5+8:5#5:5+8:5#5:5+8:5");
    Row(manRow, 15, "M1weishengjian_nandunkeng", "0,0.35,0", "0,-90,0", "5:6+8:4#5:6+8:4#5:6+8:4");
    Row(womanRow, 16, "M1weishengjian_nvdunkeng", "0,0.35,0", "0,-90,0", "5:6+8:4#5:6+8:4#5:6+8:4");
    Row(basinRow, 17, "M1weishengjian_xishouchi", "0,0.35,0.8", "0,180,0", "5:3");
  }
  // Urinals from (-10, 0, 20), a men's stall at (-4, 0, 20), women's stalls from (4, 0, 20),
  // basins from (0, 0, 14), each basin with a model whose child 1 is its water.
  void Build(int urinals, int manStalls, int womanStalls, int basins, int queue) {
    House("M1weishengjian", &MapPoint::ToiletPos, queue);
    for (int i = 0; i < urinals; ++i) urinal.push_back(Piece<Toilet_Man>(urinalRow, {-10.0f + 2 * i, 0, 20}));
    for (int i = 0; i < manStalls; ++i) stall.push_back(Piece<Toilet_Man>(manRow, {-4.0f, 0, 20.0f + 3 * i}));
    for (int i = 0; i < womanStalls; ++i) woman.push_back(Piece<Toilet_Woman>(womanRow, {4.0f + 4 * i, 0, 20}));
    for (int i = 0; i < basins; ++i) {
      basin.push_back(Piece<Toilet_Washing>(basinRow, {-4.0f + 4 * i, 0, 14}));
      eng::GameObject* model = world->CreateObject("Level1");
      model->transform().SetParent(&basin.back()->transform(), false);
      // The order of the names matters, because the water is found as child 1 of the model.
      for (const char* c : {"body", "water"}) world->CreateObject(c)->transform().SetParent(&model->transform(), false);
      Eq(basin.back())->ObjCur = model;
    }
    // Added after all stations and basins exist, followed by one step before the test begins.
    toilet = house->AddComponent<Toilet>();
    world->Step(1.0 / 30);
  }
  // Sex 1 sends a man and 0 a woman.
  Student* Arrive(int sex, float x = -10) { return Send(State::Go2Toilet, sex, x); }
  // Reads ObjCur on each call, so it follows a basin whose model has been replaced.
  bool Water(Toilet_Washing* b) { return Eq(b)->ObjCur->transform().GetChild(1)->gameObject().ActiveSelf(); }

  DREquipment urinalRow, manRow, womanRow, basinRow;
  Toilet* toilet = nullptr;
  std::vector<Toilet_Man*> urinal, stall;
  std::vector<Toilet_Woman*> woman;
  std::vector<Toilet_Washing*> basin;
};

TEST_F(ToiletTest, TheQueuePointsAreSplitBetweenTheSides) {
  struct Case {
    int queue;  // points after the way in and out
    int menFirst, menCount, womenFirst, womenCount;
  };
  // Points 0 and 1 are the way in and out, so the men start at 2. With 10 points the men hold 2 to
  // 6 and the women 7 to 11. With the odd count of 5 both sides get three and share the middle
  // point: men 2 to 4, women 4 to 6.
  for (const Case c : {Case{10, 2, 5, 7, 5}, Case{5, 2, 3, 4, 3}, Case{2, 2, 1, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.queue << " queue points");
    // Every case needs its own map, as the points are laid out when the block is built.
    TearDown();
    SetUp();
    Build(1, 0, 1, 0, c.queue);
    const MapPoint::Points& pts = MapPoint::Instance->ToiletPos;
    ASSERT_EQ(building->QueueUpData.size(), static_cast<size_t>(c.menCount));
    ASSERT_EQ(toilet->WomanQueueUpData.size(), static_cast<size_t>(c.womenCount));
    for (int i = 0; i < c.menCount; ++i)
      EXPECT_EQ(building->QueueUpData[i].QueueUpPoint.Get(), pts[static_cast<size_t>(c.menFirst + i)].Get());
    for (int i = 0; i < c.womenCount; ++i)
      EXPECT_EQ(toilet->WomanQueueUpData[i].QueueUpPoint.Get(), pts[static_cast<size_t>(c.womenFirst + i)].Get());
  }
}

TEST_F(ToiletTest, ASideNeverSpillsIntoTheOther) {
  Build(1, 0, 1, 0, 2);  // one place a side
  Student* man = Arrive(1);
  ASSERT_TRUE(WaitState(man, State::DoUrinal));
  Student* queued = Arrive(1);
  ASSERT_TRUE(WaitState(queued, State::Toilet_QueueUp)) << "the women's stall is free but not his";
  EXPECT_EQ(building->QueueUpData[0].student.Get(), queued);
  Student* w = Arrive(0);
  ASSERT_TRUE(WaitState(w, State::DoToilet));
  Student* w2 = Arrive(0);
  ASSERT_TRUE(WaitState(w2, State::Toilet_QueueUp));
  EXPECT_EQ(toilet->WomanQueueUpData[0].student.Get(), w2);
  Student* w3 = Arrive(0);
  // With her stall taken and the only women's place held by w2, she must leave the toilet states
  // altogether rather than wait on the men's side.
  ASSERT_TRUE(RunUntil([&] { return RowOf(w3->curState).family != Family::Toilets; }, 20))
      << "the women's queue is full; the men's is not hers";
  EXPECT_FALSE(toilet->IsListed(w3));
}

TEST_F(ToiletTest, AVisitPaysTheStationAndTheBasinOrLeavesAtOnceWithNoBasinFree) {
  Build(1, 0, 0, 1, 2);
  EXPECT_FALSE(Water(basin[0])) << "no water before use";
  Student* a = Arrive(1);
  ASSERT_TRUE(WaitState(a, State::DoUrinal));
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "urinal"; }, 20));
  // The urinal stands at x -10 and its row's offset is -0.6, 0.35, 0, which puts the student at
  // -10.6, 0.35, 20.
  EXPECT_NEAR(eng::Vec3::Distance(a->transform().Position(), eng::Vec3{-10.6f, 0.35f, 20}), 0, 1e-3);
  // IsWork marks the basin as held from the moment the student sets off for it, before the wash
  // clip plays. The station's 5 is already paid by then; the basin's 3 follows after the wash.
  ASSERT_TRUE(RunUntil([&] { return Eq(basin[0])->IsWork; }, 6));
  EXPECT_FLOAT_EQ(a->data.Gain, 5);
  EXPECT_EQ(a->curState, State::DoUrinal) << "it keeps its state while washing";
  EXPECT_FALSE(toilet->IsListed(a));
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "wash"; }, 20));
  EXPECT_TRUE(Water(basin[0]));
  ASSERT_TRUE(WaitState(a, State::ToiletComplete, 3));
  EXPECT_FLOAT_EQ(a->data.Gain, 8);
  EXPECT_FLOAT_EQ(building->MinGain, 8);
  EXPECT_FALSE(Water(basin[0]));
  EXPECT_FALSE(Eq(basin[0])->IsWork);

  // Holding the basin by hand makes it busy without a second student, so the visit must end with
  // the 5 of the urinal.
  Eq(basin[0])->IsWork = true;  // taken
  Student* b = Arrive(1);
  ASSERT_TRUE(RunUntil([&] { return Clip(b) == "urinal"; }, 40));
  ASSERT_TRUE(WaitState(b, State::ToiletComplete, 6)) << "no basin free: out at once";
  EXPECT_FLOAT_EQ(b->data.Gain, 5);
}

TEST_F(ToiletTest, TheClipFollowsTheKindAndLevelAndALevelUpInServiceSwitchesASeatedStudent) {
  Build(1, 1, 0, 0, 2);
  struct Case {
    Toilet_Man* station;
    int level;
    const char* clip;
  };
  for (const Case& c : {Case{urinal[0], 1, "urinal"}, Case{urinal[0], 3, "urinal"}, Case{stall[0], 1, "squattoilet"},
                        Case{stall[0], 2, "squattoilet"}, Case{stall[0], 3, "europeantoilet"}}) {
    Eq(c.station)->Level = c.level;
    EXPECT_EQ(c.station->Clip(), c.clip) << "level " << c.level;
  }
  Eq(urinal[0])->Level = 1;
  Eq(stall[0])->Level = 2;
  // With the urinal held, the stall is the only free men's station, so the next man must go there.
  Eq(urinal[0])->IsWork = true;  // the stall serves
  Student* seated = Arrive(1);
  ASSERT_TRUE(WaitState(seated, State::DoToilet));
  ASSERT_TRUE(RunUntil([&] { return Clip(seated) == "squattoilet"; }, 20));
  Eq(stall[0])->Level = 3;
  // Setting Level by itself tells nobody, so the test raises the level-up callback as well.
  Eq(stall[0])->LevelUpCallback.Invoke();
  EXPECT_EQ(Clip(seated), "europeantoilet");
  ASSERT_TRUE(WaitState(seated, State::ToiletComplete, 10));

  // Back to level 2, so that the second student too sees a change to 3 during the visit.
  Eq(stall[0])->Level = 2;
  Student* walking = Arrive(1);
  ASSERT_TRUE(WaitState(walking, State::DoToilet));
  // Guards the case: had the student already arrived, the level-up would switch the clip at once
  // and the walking path would go untested.
  ASSERT_TRUE(walking->IsMove());
  Eq(stall[0])->Level = 3;
  Eq(stall[0])->LevelUpCallback.Invoke();
  EXPECT_EQ(Clip(walking), "walk") << "nothing changes on the way";
  ASSERT_TRUE(RunUntil([&] { return !walking->IsMove(); }, 20));
  EXPECT_EQ(Clip(walking), "europeantoilet") << "the new level decides on arrival";
}

TEST_F(ToiletTest, ABusyBasinShowsTheWaterOfItsNewModel) {
  Build(1, 0, 0, 1, 2);
  Student* a = Arrive(1);
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "wash"; }, 40));
  eng::GameObject* model = world->CreateObject("Level2");
  for (const char* c : {"body", "water"}) world->CreateObject(c)->transform().SetParent(&model->transform(), false);
  // The new model's water starts switched off, so seeing it on after the callback proves that the
  // busy basin turned it on.
  model->transform().GetChild(1)->gameObject().SetActive(false);
  Eq(basin[0])->ObjCur = model;
  Eq(basin[0])->LevelUpCallback.Invoke();
  EXPECT_TRUE(Water(basin[0]));
}

TEST_F(ToiletTest, AGraduateAtAStallFreesItAndTheNextIsServedWithNothingPaid) {
  Build(0, 0, 1, 0, 2);
  Student* a = Arrive(0);
  ASSERT_TRUE(RunUntil([&] { return Clip(a) == "squattoilet"; }, 40));
  Student* b = Arrive(0);
  ASSERT_TRUE(WaitState(b, State::Toilet_QueueUp));
  // A Ref turns false once its object is destroyed, so it can show later that the graduate is
  // gone.
  const eng::Ref<Student> gone(a);
  a->ChangeState(State::Graduate);
  ASSERT_TRUE(WaitState(b, State::ToiletComplete, 40));
  // One stall visit pays 6. A total of 12 would mean that the graduate had been charged as well.
  EXPECT_FLOAT_EQ(building->MinGain, 6) << "only the one served";
  // Gives the graduate time to leave the map and be destroyed.
  RunFor(30);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(toilet->IsListed(a));
}

}  // namespace GF::servicetest
