// The shop: no clerk, no service; browsing then paying with a queue each; the paying queue served
// before the browsing one on a payment; a shopper left at its shelf with every paying place held
// is sent on by the next payment; the buffed values.
#include "simulation/facilities/shop.hpp"

#include <gtest/gtest.h>

#include "service_fixture.hpp"

namespace GF::servicetest {

class ShopTest : public ServiceTest {
 protected:
  // Shelves along z 16 from x -10 (walk to 2 m in front), the cashier at (6, 0, 16) (30 a sale
  // in 3 s), paying places at z 10 from x 8, browsing places at z 8 from x 4.
  void Build(int shelves, int payPlaces, int queue) {
    Row(shelfRow, 36, "M2shangdian_huojia", "0,0.35,1", "0,180,0", "5:0");
    Row(cashierRow, 37, "M2shangdian_shouyintai", "0,0.35,1.2", "0,180,0", "5:30+8:3");
    House("M2shangdian", &MapPoint::ShopNode, queue);
    MapPoint::Instance->ShopPayNode.clear();
    for (int i = 0; i < payPlaces; ++i) {
      eng::GameObject* p = world->CreateObject("P" + std::to_string(i));
      p->transform().SetPosition({8.0f + 2 * i, 0, 10});
      MapPoint::Instance->ShopPayNode.emplace_back(p);
    }
    for (int i = 0; i < shelves; ++i) {
      shelf.push_back(Piece<Shop_Sell>(shelfRow, {-10.0f + 4 * i, 0, 16}));
      shelf.back()->Offset = {0, 0.35f, -2};
    }
    cashier = Piece<Shop_Cashier>(cashierRow, {6, 0, 16});
    shop = house->AddComponent<Shop>();
    world->Step(1.0 / 30);
  }
  Student* Arrive(float x = -10) { return Send(State::Go2Shop, 1, x); }
  int PayPlaceOf(Student* s) const {
    for (size_t i = 0; i < shop->PayQueueUp.size(); ++i)
      if (shop->PayQueueUp[i].student.Get() == s) return static_cast<int>(i);
    return -1;
  }

  DREquipment shelfRow, cashierRow;
  Shop* shop = nullptr;
  std::vector<Shop_Sell*> shelf;
  Shop_Cashier* cashier = nullptr;
};

TEST_F(ShopTest, NobodyIsServedWithoutAClerkAndAVisitPaysTheBuffedPrice) {
  Build(1, 2, 2);
  Student* a = Arrive();
  ASSERT_TRUE(RunUntil([&] { return RowOf(a->curState).family != Family::Shop; }, 20));
  EXPECT_FALSE(shop->IsListed(a));
  EXPECT_FALSE(Eq(shelf[0])->IsWork);
  Hire(cashier, {{34, 10, ""}, {36, 25, ""}});
  Student* b = Arrive();
  ASSERT_TRUE(RunUntil([&] { return Clip(b) == "buyandchoise"; }, 20));
  EXPECT_NEAR(shelf[0]->GetTime(*b), 6, 1e-4) << "8 s less 25 %";
  EXPECT_NEAR(eng::Vec3::Distance(b->transform().Position(), eng::Vec3{-10, 0.35f, 17}), 0, 1e-3);
  ASSERT_TRUE(WaitState(b, State::DoShopPay, 7));
  EXPECT_FLOAT_EQ(b->data.Gain, 0) << "browsing pays nothing";
  ASSERT_TRUE(RunUntil([&] { return Clip(b) == "checkout"; }, 20));
  ASSERT_TRUE(WaitState(b, State::ShopComplete, 4));
  EXPECT_NEAR(b->data.Gain, 33, 1e-4);
  EXPECT_NEAR(building->MinGain, 33, 1e-4);
  EXPECT_FALSE(shop->IsListed(b));
}

TEST_F(ShopTest, APaymentServesThePayingQueueFirstAndAShopperLeftAtItsShelfIsSentOn) {
  Build(3, 1, 2);
  Hire(cashier, {});
  std::vector<Student*> s;
  for (int i = 0; i < 3; ++i) {
    s.push_back(Arrive(-10.0f + static_cast<float>(i)));
    ASSERT_TRUE(WaitState(s.back(), State::DoShop));
  }
  // The first pays, the second takes the one paying place, the third finds everything held.
  ASSERT_TRUE(RunUntil([&] { return s[2]->curState == State::DoShop && Eq(shelf[2])->IsWork == false; }, 20));
  ASSERT_TRUE(RunUntil([&] { return shop->IsBrowsed(*s[2]) || s[2]->curState != State::DoShop; }, 20));
  ASSERT_TRUE(shop->IsBrowsed(*s[2])) << "every paying place was held";
  EXPECT_EQ(s[0]->curState, State::DoShopPay);
  EXPECT_EQ(PayPlaceOf(s[1]), 0);
  ASSERT_TRUE(WaitState(s[0], State::ShopComplete, 10));
  EXPECT_EQ(s[1]->curState, State::DoShopPay) << "the paying queue first";
  EXPECT_EQ(PayPlaceOf(s[2]), 0) << "the one at its shelf takes the freed place";
  EXPECT_FALSE(shop->IsBrowsed(*s[2]));
  ASSERT_TRUE(WaitState(s[2], State::ShopComplete, 30));
  EXPECT_FLOAT_EQ(building->MinGain, 90);
}

}  // namespace GF::servicetest
