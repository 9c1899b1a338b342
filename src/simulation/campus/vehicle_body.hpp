// What a level-up needs of a practice vehicle: the body object the smoke rises from. The eight
// vehicle classes implement it; when an object carries several, the one first in kClassOrder wins.
#pragma once
#include <array>

namespace eng {
class GameObject;
}

namespace GF {

class VehicleBody {
 public:
  static constexpr std::array<const char*, 8> kClassOrder = {
      "SubjectTwo_Car", "SubjectThree_Car", "Moto_Moto",    "Yaluji_Yaluji",
      "Wajueji_Wajueji", "Zhangtuche_ZhangtuChe", "Zhangzaiji_Zhuangzaiji", "Shicao_che"};

  virtual ~VehicleBody() = default;
  // The vehicle's objBody, or null when it has none.
  virtual eng::GameObject* BodyObject() const = 0;
  // The class's place in kClassOrder.
  virtual int BodyOrder() const = 0;
};

}  // namespace GF
