// The coaches of the car grounds. A road coach commands from its post beside its road, runs out
// to the car and back as the car on its road sends the road notifications. A road-test coach runs
// when put to work; its car walks it aboard and back.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "simulation/staff/staff.hpp"

namespace GF {

class Cocah4Two : public Staff {
 public:
  static inline const eng::Vec3 kTurn{9, 0, 1}, kOut{17, 0, -3};

  int roadIndex = 0;  // 1, 2 or 3 for roads A, B and C; 0 before a road takes it
  eng::Vec3 bornPos;
  std::array<eng::Vec3, 3> path{};

  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

 protected:
  void Start() override;

 private:
  void Run(eng::Vec3 to);
};

class Cocah4Three : public Staff {
 public:
  void Work() override;
};

}  // namespace GF
