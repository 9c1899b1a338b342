// The motorcycle ground: the ride's timings, its pay and skill through the bike's coach, falls,
// no queue, a level-up and a graduation mid-ride, the coach back at its post, and bad set-ups.
#include "grounds/motorcycle/moto.hpp"

#include <gtest/gtest.h>

#include "ground_fixture.hpp"

namespace GF::groundtest {
namespace {

// Follows rides on the motorcycle ground from the moment a student is handed over until it chooses
// its next activity. BuildMoto makes the bikes, Hire gives them coaches, and Rider skips the walk
// by calling DoMoto directly. Riding then waits until the bike holds the student, and the ride's
// times count from there. The member moto must be set before Rider is called, and a bike needs
// both a level and a staff member to take a rider.
class MotoTest : public GroundTest {
 protected:
  // A student handed to the ground where it stands, on the facility graph, as its arrival does.
  Student* Rider(float x = -10) {
    Student* s = Arrive(State::Npc, x);
    s->ChangeState(State::Go2Moto);
    s->_ai->graphMask = Student::kMaskFacility;
    moto->DoMoto(*s);
    return s;
  }
  bool Riding(Moto_Moto* b, Student* s) {
    return RunUntil([&] { return b->m_student.Get() == s; }, 30);
  }
  Moto* moto = nullptr;
};

TEST_F(MotoTest, ARideSeatsTheRiderPaysThroughTheBikesCoachAndKeepsItsTimings) {
  moto = BuildMoto(1);
  // The first buff raises the pay of 100 by 20 percent to 120, and the second raises the skill of
  // 10 by 50 percent to 15.
  Staff_Moto* coach = Hire<Staff_Moto>(bike[0], {{25, 20, ""}, {21, 50, ""}}, "motojiaolian1_1");
  const eng::Vec3 post = coach->transform().LocalPosition();
  const float money = manager->Money();
  eng::Random::SetSeed(1);
  Student* s = Rider();
  EXPECT_EQ(s->curState, State::DoMoto);
  EXPECT_TRUE(Eq(bike[0])->IsWork);
  ASSERT_TRUE(Riding(bike[0], s));
  const double t0 = world->clock().time;
  EXPECT_EQ(&s->transform().Parent()->gameObject(), bike[0]->objBody.Get());
  EXPECT_LT(eng::Vec3::Distance(s->transform().LocalPosition(), {-3, 173, -43}), 1e-4);
  EXPECT_FALSE(s->objShadow->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return !Eq(bike[0])->IsWork; }, 20));
  // The bike is released at 11.233 s, but the rider stays in DoMoto until 12.733 s. For the 1.5 s
  // between, a new rider could take the bike while this one is still finishing.
  EXPECT_NEAR(world->clock().time - t0, 11.233, 1.0 / 30 + 1e-3) << "the bike is free";
  EXPECT_EQ(s->curState, State::DoMoto);
  EXPECT_EQ(&s->transform().Parent()->gameObject(), MapPoint::Instance->StudentNode.Get());
  EXPECT_LT(eng::Vec3::Distance(s->transform().LocalScale(), {0.01f, 0.01f, 0.01f}), 1e-6);
  EXPECT_TRUE(s->objShadow->ActiveSelf());
  // A fall is a matter of chance, so the skill check below accepts both outcomes. The pay is the
  // same either way.
  const bool fell = s->isIll;
  EXPECT_FLOAT_EQ(building->MinGain, 120);
  EXPECT_FLOAT_EQ(s->data.Gain, 120);
  EXPECT_FLOAT_EQ(manager->Money() - money, 120);
  EXPECT_FLOAT_EQ(s->data.SubjectTwoSpeed, fell ? 0 : 15);
  // The complete state chooses the next activity at once: the ride ends when DoMoto does.
  ASSERT_TRUE(RunUntil([&] { return s->curState != State::DoMoto; }, 5));
  EXPECT_EQ(s->lastState, s->curState);
  EXPECT_NEAR(world->clock().time - t0, 12.733, 1.0 / 30 + 1e-3);
  RunFor(2);
  EXPECT_LT(eng::Vec3::Distance(coach->transform().LocalPosition(), post), 1e-3) << "the coach is back at its post";
}

TEST_F(MotoTest, AboutOneRideInTwentyEndsInAFallThatStillPaysButTeachesNothing) {
  moto = BuildMoto(3);
  std::vector<Staff_Moto*> coaches;
  for (Moto_Moto* b : bike) coaches.push_back(Hire<Staff_Moto>(b, {}, "motojiaolian1_1"));
  std::vector<eng::Vec3> posts;
  for (Staff_Moto* c : coaches) posts.push_back(c->transform().LocalPosition());
  eng::Random::SetSeed(19);
  int rides = 0, falls = 0, wrong = 0;
  std::vector<eng::Ref<Student>> riding;
  // The frame limit stops the test after 40000 game seconds if rides no longer finish. The ride
  // count can pass 2000 by a few, because riders ending in the same frame are all counted.
  for (int frame = 0; rides < 2000 && frame < 400000; ++frame) {
    for (size_t i = 0; i < bike.size(); ++i)
      if (bike[i]->Ready()) riding.emplace_back(Rider(6.0f * static_cast<float>(i)));
    world->Step(0.1);
    for (eng::Ref<Student>& r : riding) {
      Student* s = r.Get();
      // A student still in DoMoto has not finished. The first other state marks the end of its
      // ride, and its data is read then, before another activity can change it.
      if (!s || s->curState == State::DoMoto) continue;
      ++rides;
      if (s->isIll) {
        ++falls;
        wrong += s->data.SubjectTwoSpeed != 0 || s->data.Gain != 100;
      } else {
        wrong += s->data.SubjectTwoSpeed != 10 || s->data.Gain != 100;
      }
      // Finished riders are destroyed to keep the world small over thousands of rides. The emptied
      // Ref is then dropped from the list by erase_if.
      eng::GameObject::Destroy(&s->gameObject());
      r.Reset();
    }
    std::erase_if(riding, [](const eng::Ref<Student>& r) { return !r; });
  }
  EXPECT_EQ(wrong, 0);
  // About 100 falls are expected in 2000 rides. The standard deviation is near 0.5 percentage
  // points, so the margin of 1.5 is about three of them.
  EXPECT_NEAR(100.0 * falls / rides, 5, 1.5);
  // No new riders are sent now. The wait covers the three parts of a ride plus one second, so each
  // coach has time to be back at its post.
  RunFor(Moto_Moto::kRide1 + Moto_Moto::kRide2 + Moto_Moto::kRide3 + 1, 0.1);  // the rides under way end
  for (size_t i = 0; i < coaches.size(); ++i)
    EXPECT_LT(eng::Vec3::Distance(coaches[i]->transform().LocalPosition(), posts[i]), 1e-2) << "coach " << i;
}

TEST_F(MotoTest, ArrivalsAtABusyUnbuiltOrUncoachedBikeChooseAgainAtOnce) {
  // The three bikes cover the three refusals: the first gets busy with student a, the second has a
  // coach but is at level 0, and the third is built but has no coach.
  moto = BuildMoto(3);
  Hire<Staff_Moto>(bike[0], {}, "motojiaolian1_1");
  Eq(bike[1])->Level = 0;
  Hire<Staff_Moto>(bike[1], {}, "motojiaolian1_1");
  Student* a = Rider();
  EXPECT_EQ(a->curState, State::DoMoto);
  for (int i = 0; i < 2; ++i) {
    Student* s = Rider();
    EXPECT_NE(RowOf(s->curState).family, Family::Motorcycle);
    EXPECT_EQ(s->_ai->graphMask, Student::kMaskOutdoor);
  }
  // This ground keeps no queue, so a refused student goes back to the outdoor graph and is not
  // listed to wait.
  EXPECT_TRUE(moto->_queueStudents.empty());
  EXPECT_FALSE(Eq(bike[1])->IsWork);
  EXPECT_FALSE(Eq(bike[2])->IsWork);
}

TEST_F(MotoTest, ALevelUpMidRideReseatsTheRiderOnTheNewModel) {
  moto = BuildMoto(1);
  Hire<Staff_Moto>(bike[0], {}, "motojiaolian1_1");
  Student* s = Rider();
  ASSERT_TRUE(Riding(bike[0], s));
  RunFor(5);
  // Must run before the old model is destroyed. The rider is parented to that model's seat bone
  // and would be destroyed with it.
  bike[0]->LevelUpBefroe();
  Equipment* e = Eq(bike[0]);
  eng::GameObject::DestroyImmediate(e->ObjCur.Get());
  // The new model has the two bones but no Animation, so the ride must reach its end and pay by
  // its own timing and not by a clip.
  eng::GameObject* model = world->CreateObject("model2");
  model->transform().SetParent(&bike[0]->transform(), false);
  eng::GameObject* g1 = world->CreateObject("motuocheguge001");
  g1->transform().SetParent(&model->transform(), false);
  eng::GameObject* seat = world->CreateObject("motuocheguge003");
  seat->transform().SetParent(&g1->transform(), false);
  e->ObjCur = model;
  bike[0]->LevelUp();
  EXPECT_EQ(&s->transform().Parent()->gameObject(), seat);
  EXPECT_LT(eng::Vec3::Distance(s->transform().LocalEulerAngles(), {77.6f, 13.8f, 97.36f}), 1e-2);
  ASSERT_TRUE(RunUntil([&] { return s->curState != State::DoMoto; }, 15));
  EXPECT_FLOAT_EQ(s->data.Gain, 100);
}

TEST_F(MotoTest, ARiderLeavingMidRideIsPutBackTheBikeFreedAndTheCoachAtItsPost) {
  struct Case {
    const char* what;
    double at;
    bool replaceCoach;
  };
  // The time is in seconds after seating. In the first two cases the rider graduates and the ride
  // breaks off; in the third the rider stays and just the coach is exchanged.
  const Case cases[] = {{"graduates on lap 1", 2, false}, {"graduates while the coach is out", 6, false},
                        {"coach replaced while out, ride goes on", 5.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    moto = BuildMoto(1);
    Staff_Moto* coach = Hire<Staff_Moto>(bike[0], {}, "motojiaolian1_1");
    const eng::Vec3 post = coach->transform().LocalPosition();
    Student* s = Rider();
    ASSERT_TRUE(Riding(bike[0], s));
    RunFor(c.at);
    Staff_Moto* fresh = nullptr;
    if (c.replaceCoach) {
      coach->Retire();
      fresh = Hire<Staff_Moto>(bike[0], {}, "motojiaolian2_0");
    } else {
      s->ChangeState(State::Graduate);
    }
    // A short run of about two frames, in which the bike must notice that its rider has left and
    // put everything back.
    RunFor(1.0 / 15);
    const eng::Ref<Student> rider(s);
    if (!c.replaceCoach) {
      EXPECT_FALSE(Eq(bike[0])->IsWork);
      EXPECT_EQ(&s->transform().Parent()->gameObject(), MapPoint::Instance->StudentNode.Get());
      EXPECT_TRUE(s->objShadow->ActiveSelf());
      EXPECT_LT(eng::Vec3::Distance(coach->transform().LocalPosition(), post), 1e-4);
      const auto record = s->Record();
      // An unbroken ride frees the bike at 11.233 s. Even the case that left at 2 s is now past
      // that point, at about 12 s, so a payment still pending would have shown up.
      RunFor(10);
      EXPECT_FLOAT_EQ(record->Gain, 0);
      EXPECT_FLOAT_EQ(record->SubjectTwoSpeed, 0);
      EXPECT_EQ(record->curState, static_cast<int>(State::Graduate));
      EXPECT_FALSE(Eq(bike[0])->IsWork);
    } else {
      ASSERT_TRUE(RunUntil([&] { return s->curState != State::DoMoto; }, 15));
      EXPECT_FLOAT_EQ(s->data.Gain, 100);
      RunFor(1);
      // The ride had sent the old coach out. Its replacement takes no part in the walk back and
      // must still be at the post the first one started from.
      EXPECT_LT(eng::Vec3::Distance(fresh->transform().LocalPosition(), post), 1e-4) << "the new coach never moved";
      EXPECT_FALSE(coach->gameObject().ActiveSelf());
    }
  }
}

TEST_F(MotoTest, AStaffThatIsNoBikeCoachOrAMissingSeatIsLoggedOnceAndTheRideGoesOn) {
  moto = BuildMoto(1);
  Staff* plain = Hire<Staff>(bike[0], {}, "jiaolianyi1_1");
  const eng::Vec3 post = plain->transform().LocalPosition();
  // objBody is the inner bone, so destroying its parent removes both bones and leaves the bike
  // without a seat.
  eng::GameObject::DestroyImmediate(&bike[0]->objBody->transform().Parent()->gameObject());
  // Two full rides are needed to show that each message is logged once for the bike and not once
  // per ride.
  for (int ride = 0; ride < 2; ++ride) {
    Student* s = Rider();
    ASSERT_TRUE(Riding(bike[0], s));
    ASSERT_TRUE(RunUntil([&] { return s->curState != State::DoMoto; }, 15));
    EXPECT_FLOAT_EQ(s->data.Gain, 100);
  }
  EXPECT_EQ(log.Count("bike motuo0: its staff is not a Staff_Moto"), 1u);
  EXPECT_EQ(log.Count("bike motuo0: no seat"), 1u);
  EXPECT_LT(eng::Vec3::Distance(plain->transform().LocalPosition(), post), 1e-5);
}

}  // namespace
}  // namespace GF::groundtest
