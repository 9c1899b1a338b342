// The shop: students browse at a shelf, then pay at the one cashier, each step with its own
// queue. Nobody is served without a clerk on the cashier; only the cashier earns.
#pragma once
#include <vector>

#include "engine/core/json.hpp"
#include "simulation/campus/queue_up.hpp"
#include "simulation/facilities/facility.hpp"

namespace GF {

extern const FacilityDescription kShop;

class Shop_Sell;
class Shop_Cashier;

class Shop : public Facility {
 public:
  static inline Shop* Instance = nullptr;

  Shop() : Facility(kShop) {}

  std::vector<eng::Ref<Shop_Sell>> sells;
  eng::Ref<Shop_Cashier> cashier;
  std::vector<GF::QueueUp> PayQueueUp;
  // Finished browsing while the cashier and every paying place were held: waiting at its shelf.
  std::vector<eng::Ref<Student>> browsed;

  bool DoShop(Student& student) { return Place(student); }
  // After browsing: the cashier, a paying place, or (all held) the wait at the shelf.
  void DoPay(Student& student);
  void QueueUp_Pay(Student& student);
  void ReCheck_Pay(Student& student);
  bool HasClerk() const;
  bool IsBrowsed(const Student& student) const;

  // No clerk: the student is sent out and the placement fails.
  bool StationTest(Student& student) override;
  bool QueueingStep(Student& student) override;
  void ReleaseHeld(Student& student) override;
  void HandleNotification(const MVC::INotification& notification) override;

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Collect() override;

 private:
  void ReleasePay(const Student& student);
  void Unbrowse(const Student& student);
};

// A shelf: browsing takes a fixed 8 s less buffs and pays nothing.
class Shop_Sell : public FacilityStation {
 public:
  static constexpr float kBrowseSeconds = 8;
  static constexpr int kBrowseBuff = 36;
  static constexpr CompletionStep kSteps[] = {CompletionStep::Release, CompletionStep::Announce};

  eng::Vec3 Offset;  // scene field: where, from the shelf, a student walks to

  // Scene field "Offset", a 3-vector (the scene validator requires it).
  void ReadFields(const eng::Json& j);
  eng::Vec3 WalkTarget(const Student&) const override;
  std::span<const CompletionStep> Steps() const override { return kSteps; }
  float GetTime(const Student&) const override { return Buff(kBrowseSeconds, kBrowseBuff, false); }

 protected:
  void ServiceStart(Student& student) override;
  void RunStep(CompletionStep step, Student& student) override;
};

class Shop_Cashier : public FacilityStation {
 public:
  static constexpr eng::Vec3 kApproach = {0, 0.35f, 5};
  State ServiceState(const Student&) const override { return State::DoShopPay; }
  eng::Vec3 WalkTarget(const Student&) const override;
  const char* WalkClip() const override { return "walkandbasket"; }

 protected:
  void ServiceStart(Student& student) override;
};

}  // namespace GF
