// The canteen: a seat reserved before the counter, a counter busy only while every place is held,
// the paid student sent to its seat while it stays listed, satiety after the announce and capped,
// the queue moving up on a payment, the buffed values, and graduates let go at every stage.
#include "simulation/facilities/dining_hall.hpp"

#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace GF::servicetest {

// Plays students through a canteen of chosen size and checks what is held, paid and released at
// each stage. Build sets up the house and its pieces, adds the hall last and takes one step;
// Arrive then sends students in. A student either gets a counter place together with a seat or
// waits in the queue, pays at the counter, walks to its seat, eats and leaves. The tests follow
// this through the student's state, its clip and position, the counter's count and the seat
// lookup. Money is checked on both the student and the building.
class DiningHallTest : public ServiceTest {
 protected:
  // A counter of the given places (time 10 s, 20 a meal) at (0, 0, 22), and tables of the given
  // seats (10 satiety in 10 s) along z 12 from x -10.
  void Build(int places, int tables, int seats, int queue, int tableLevel = 1) {
    // Offsets from the counter or table itself. The arrays limit Build to three places and four
    // seats per table.
    static const char* kPlaces[] = {"-1.5,0.35,1.3", "0,0.35,1.3", "1.5,0.35,1.3"};
    static const char* kSeats[] = {"-0.8,0.35,0.7", "0.8,0.35,0.7", "-0.8,0.35,-0.7", "0.8,0.35,-0.7"};
    std::string pos, seatPos, seatRot;
    for (int i = 0; i < places; ++i) pos += std::string(i ? "#" : "") + kPlaces[i];
    for (int i = 0; i < seats; ++i) {
      // "#" separates entries and so goes before each one but the first. Positions and rotations
      // are written in step, so that each seat has a rotation.
      seatPos += std::string(i ? "#" : "") + kSeats[i];
      seatRot += std::string(i ? "#" : "") + (i < 2 ? "0,180,0" : "0,0,0");
    }
    // The last column holds index:value pairs. For the counter, 5 is the price and 8 the time; for
    // a table, 6 is the satiety and 8 the time.
    Row(counterRow, 11, "M1canting_guitai", pos, "0,180,0", "5:20+8:10");
    Row(stoveRow, 12, "M1canting_zaotai", "", "", "5:5");
    Row(tableRow, 13, "M1canting_canzhuo", seatPos, seatRot, "6:10+8:10");
    House("M1canting", &MapPoint::DiningHallPos, queue);
    counter = Piece<DiningHall_Counter>(counterRow, {0, 0, 22});
    // Tables stand 6 apart, at x -10, -4 and so on.
    for (int i = 0; i < tables; ++i) table.push_back(Piece<DiningHall_Table>(tableRow, {-10.0f + 6 * i, 0, 12}, tableLevel));
    // Added after the counter and tables, so that they are already below the building when the
    // hall looks for them.
    hall = house->AddComponent<DiningHall>();
    world->Step(1.0 / 30);
  }
  Student* Arrive(float x = -10) { return Send(State::Go2DiningHall, 1, x); }
  // Gives the student's index in the queue, with 0 at the front, or -1 when it is not queued.
  int PlaceOf(Student* s) const {
    for (size_t i = 0; i < building->QueueUpData.size(); ++i)
      if (building->QueueUpData[i].student.Get() == s) return static_cast<int>(i);
    return -1;
  }

  DREquipment counterRow, stoveRow, tableRow;
  DiningHall* hall = nullptr;
  DiningHall_Counter* counter = nullptr;
  std::vector<DiningHall_Table*> table;
};

TEST_F(DiningHallTest, AVisitReservesASeatPaysAtTheCounterEatsAndLeavesFull) {
  Build(3, 1, 4, 2);
  Student* s = Arrive();
  // 95 plus a meal of 10 would be 105, which makes the cap at 100 visible further down.
  s->data.Repletion = 95;
  ASSERT_TRUE(WaitState(s, State::DoFeat));
  EXPECT_EQ(table[0]->SeatOf(*s), 0) << "the seat is reserved when the counter is chosen";
  EXPECT_EQ(counter->m_studentCount, 1);
  // One of three places is taken, so the counter can still accept others.
  EXPECT_FALSE(Eq(counter)->IsWork) << "busy only while every place is held";
  ASSERT_TRUE(RunUntil([&] { return Clip(s) == "lineupandfood"; }, 20));
  // The counter at (0, 0, 22) plus the first place (-1.5, 0.35, 1.3) gives (-1.5, 0.35, 23.3).
  EXPECT_NEAR(eng::Vec3::Distance(s->transform().Position(), eng::Vec3{-1.5f, 0.35f, 23.3f}), 0, 1e-3);
  ASSERT_TRUE(WaitState(s, State::DoEat, 15));
  EXPECT_FLOAT_EQ(s->data.Gain, 20);
  EXPECT_FLOAT_EQ(building->MinGain, 20);
  EXPECT_EQ(counter->m_studentCount, 0);
  EXPECT_TRUE(hall->IsListed(s)) << "the payer stays listed";
  EXPECT_EQ(Clip(s), "walkandfood");
  ASSERT_TRUE(RunUntil([&] { return Clip(s) == "siteat"; }, 20));
  // The table at (-10, 0, 12) plus its first seat (-0.8, 0.35, 0.7).
  EXPECT_NEAR(eng::Vec3::Distance(s->transform().Position(), eng::Vec3{-10.8f, 0.35f, 12.7f}), 0, 1e-3);
  ASSERT_TRUE(WaitState(s, State::DiningHallComplete, 15));
  EXPECT_FLOAT_EQ(s->data.Repletion, 100) << "capped";
  EXPECT_FLOAT_EQ(s->data.Gain, 20) << "the table pays nothing";
  EXPECT_FLOAT_EQ(building->MinGain, 20);
  EXPECT_FALSE(hall->IsListed(s));
  // The seat is released on completion, together with the listing.
  EXPECT_EQ(table[0]->SeatOf(*s), -1);
}

// Hunger stops once satiety runs out; a meal starts it again, or the fed student would never
// be drawn to the canteen again and the canteen would earn nothing after the first hour.
TEST_F(DiningHallTest, AStudentWhoseHungerHadStoppedGetsHungryAgainAfterTheMeal) {
  Build(1, 1, 1, 1);
  Student* s = Arrive();
  s->data.Repletion = 0;
  ASSERT_FALSE(s->HungerRunning());
  ASSERT_TRUE(WaitState(s, State::DiningHallComplete, 40));
  EXPECT_TRUE(s->HungerRunning());
  const float fed = s->data.Repletion;
  EXPECT_FLOAT_EQ(fed, 10);
  // Checks the actual fall, from 10 to 8 or lower within 11 s, and not just the flag.
  EXPECT_TRUE(RunUntil([&] { return s->data.Repletion <= fed - 2; }, 11)) << s->data.Repletion;
}

TEST_F(DiningHallTest, UnbuiltTablesAdmitNobodyUntilOneIsBuilt) {
  // Table level 0 means unbuilt: counter places are free, but no seat can be reserved.
  Build(3, 2, 4, 2, 0);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DiningHall_QueueUp));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::DiningHall_QueueUp));
  Student* c = Arrive();
  // The two queue places are taken, so the third student turns to something outside the canteen.
  ASSERT_TRUE(RunUntil([&] { return RowOf(c->curState).family != Family::Canteen; }, 20)) << "no place left";
  EXPECT_FALSE(hall->IsListed(c));
  Eq(table[1])->Level = 1;
  // Setting Level directly announces nothing, so the message is sent by hand. The checks follow
  // without a step, because the queue is retried while the message is handled.
  MVC::Facade::getInstance().SendNotification(MSG::BuildEquipment);
  EXPECT_EQ(a->curState, State::DoFeat);
  EXPECT_EQ(b->curState, State::DoFeat) << "three counter places, four seats";
  // Seats go out in queue order, on the second table, since the first is still unbuilt.
  EXPECT_EQ(table[1]->SeatOf(*a), 0);
  EXPECT_EQ(table[1]->SeatOf(*b), 1);
}

TEST_F(DiningHallTest, AFullCounterQueuesEvenWithSeatsFreeAndAPaymentMovesTheQueueUp) {
  // One counter place against four seats, so the counter is what makes the others wait.
  Build(1, 1, 4, 3);
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoFeat));
  EXPECT_TRUE(Eq(counter)->IsWork);
  std::vector<Student*> q;
  for (int i = 0; i < 3; ++i) {
    q.push_back(Arrive());
    ASSERT_TRUE(WaitState(q.back(), State::DiningHall_QueueUp));
    EXPECT_EQ(PlaceOf(q.back()), i);
  }
  // A seat held while queueing would block students who could already be served.
  EXPECT_EQ(table[0]->SeatOf(*q[0]), -1) << "no seat is held while queued";
  ASSERT_TRUE(WaitState(a, State::DoEat, 20));
  EXPECT_EQ(q[0]->curState, State::DoFeat) << "the payment retries the queue";
  // Those behind move up by one: the second is now at index 0 and the third at index 1.
  EXPECT_EQ(PlaceOf(q[1]), 0);
  EXPECT_EQ(PlaceOf(q[2]), 1);
}

TEST_F(DiningHallTest, ValuesGoThroughTheBuffsOfTheCounterAndStoveCooks) {
  Build(3, 1, 4, 2);
  Equipment* stove = Piece<FacilityStation>(stoveRow, {-5, 0, 22})->GetComponent<Equipment>();
  // The link is what brings the stove into the values: its 5 joins the counter's 20, making 25
  // even without staff.
  Eq(counter)->m_LinkEquipments.emplace_back(stove);
  Student* s = Arrive();
  struct Case {
    const char* what;
    std::vector<Buff> counterCook, stoveCook;
    float time, gain, satiety;
  };
  // Buffs of the counter and the stove multiply: 10 x 0.9 x 0.9 = 8.1 s. Money is 25 x 1.1 = 27.5,
  // and satiety 10 x 1.2 = 12, although that cook stands at the stove and not at the table.
  const Case cases[] = {
      {"no staff", {}, {}, 10, 25, 10},
      {"two 10% time buffs", {{15, 10, ""}}, {{15, 10, ""}}, 8.1f, 25, 10},
      {"money and satiety raised", {{16, 10, ""}}, {{17, 20, ""}}, 10, 27.5f, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both staff are dismissed first, so a buff from the previous case cannot leak into this one.
    Eq(counter)->Staff.Reset();
    stove->Staff.Reset();
    if (!c.counterCook.empty()) Hire(counter, c.counterCook);
    if (!c.stoveCook.empty()) Hire(stove->GetComponent<FacilityStation>(), c.stoveCook);
    EXPECT_NEAR(counter->GetTime(*s), c.time, 1e-4);
    EXPECT_NEAR(counter->GetGain(*s), c.gain, 1e-4);
    EXPECT_NEAR(table[0]->GetRepletion(*s), c.satiety, 1e-4);
  }
  // The row is rewritten without index 8 while the counter stands. The time reads 0 at once, so
  // the value is looked up on each call.
  Row(counterRow, 11, "M1canting_guitai", "0,0.35,1.3", "0,180,0", "5:20");
  EXPECT_EQ(counter->GetTime(*s), 0) << "a missing property counts as 0";
}

TEST_F(DiningHallTest, AGraduateIsLetGoAtEveryStageAndTheNextIsServed) {
  // The order matters: the comparison with >= below lets the eating stage pass through the stage
  // before it.
  enum Stage { ToCounter, AtCounter, ToTable, Eating };
  const Stage stages[] = {ToCounter, AtCounter, ToTable, Eating};
  for (Stage stage : stages) {
    SCOPED_TRACE(testing::Message() << "stage " << stage);
    // Each stage needs a fresh world. The table list is emptied by hand because Build appends to
    // it and the old pointers no longer hold.
    TearDown();
    SetUp();
    table.clear();
    // With a single counter place and a single seat, the second student can finish only if the
    // first one gives up both.
    Build(1, 1, 1, 2);
    Student* a = Arrive();
    ASSERT_TRUE(WaitState(a, State::DoFeat));
    Student* b = Arrive();
    ASSERT_TRUE(WaitState(b, State::DiningHall_QueueUp));
    if (stage == AtCounter) {
      ASSERT_TRUE(RunUntil([&] { return Clip(a) == "lineupandfood"; }, 20));
    }
    if (stage >= ToTable) {
      ASSERT_TRUE(WaitState(a, State::DoEat, 20));
    }
    if (stage == Eating) {
      ASSERT_TRUE(RunUntil([&] { return Clip(a) == "siteat"; }, 20));
    }
    // 0 when the student leaves before paying and 20 afterwards, so the building ends at 20 or 40
    // once the second has paid.
    const float paid = a->data.Gain;
    // A Ref turns false once its object is destroyed, which shows that the graduate was really
    // removed.
    const eng::Ref<Student> gone(a);
    a->ChangeState(State::Graduate);
    ASSERT_TRUE(WaitState(b, State::DiningHallComplete, 60)) << "the seat and the counter place were freed";
    // Leaves time for the graduate to walk out after the second student is done.
    RunFor(30);
    EXPECT_FALSE(gone) << "the graduate walked out and was removed";
    EXPECT_FALSE(hall->IsListed(a));
    EXPECT_FLOAT_EQ(building->MinGain, 20 + paid) << "nothing more paid for the one gone";
    EXPECT_EQ(counter->m_studentCount, 0);
  }
}

TEST_F(DiningHallTest, ATableWithFewerRotationsThanSeatsOffersOnlyTheSeatsThatHaveOne) {
  // Written by hand because Build gives every seat a rotation. The counter gets two places, so the
  // second student can only be held back by the missing seat.
  Row(tableRow, 13, "M1canting_canzhuo", "-0.8,0.35,0.7#0.8,0.35,0.7", "0,180,0", "6:10+8:10");
  Row(counterRow, 11, "M1canting_guitai", "0,0.35,1.3#1.5,0.35,1.3", "0,180,0", "5:20+8:10");
  House("M1canting", &MapPoint::DiningHallPos, 1);
  counter = Piece<DiningHall_Counter>(counterRow, {0, 0, 22});
  table.push_back(Piece<DiningHall_Table>(tableRow, {-10, 0, 12}));
  hall = house->AddComponent<DiningHall>();
  world->Step(1.0 / 30);
  // The warning names the table file, the row and both counts, so the faulty entry can be found
  // directly.
  EXPECT_TRUE(log.Contains("DataTables/Equipment.txt row 13 (M1canting_canzhuo): 2 StudentPos but 1 StudentRotate"));
  Student* a = Arrive();
  ASSERT_TRUE(WaitState(a, State::DoFeat));
  Student* b = Arrive();
  ASSERT_TRUE(WaitState(b, State::DiningHall_QueueUp)) << "one seat offered";
}

}  // namespace GF::servicetest

namespace GF::servicetest {

TEST_F(DiningHallTest, ACanteenWithoutTablesSaysSoAndAdmitsNobody) {
  Row(counterRow, 11, "M1canting_guitai", "0,0.35,1.3", "0,180,0", "5:20+8:10");
  // Two queue places are free, so a student turned away below is not refused for lack of room.
  House("M1canting", &MapPoint::DiningHallPos, 2);
  counter = Piece<DiningHall_Counter>(counterRow, {0, 0, 22});
  hall = house->AddComponent<DiningHall>();
  world->Step(1.0 / 30);
  EXPECT_TRUE(log.Contains("'M1canting' DiningHall: no DiningHall_Table below the building; the canteen admits nobody"));
  Student* a = Arrive();
  // Without tables a student would wait forever, so it must leave for another activity.
  ASSERT_TRUE(RunUntil([&] { return RowOf(a->curState).family != Family::Canteen; }, 20));
  EXPECT_FALSE(building->QueueUpData[0].student) << "not even queued";
}

}  // namespace GF::servicetest
