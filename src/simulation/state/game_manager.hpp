// The map's game state: money and star count of the map being played, each stored under its
// per-map key at every change and announced on the hub. It sits on the map scene's GameManager
// object and is reached through Instance.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "simulation/campus/object_refs.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class GameManager : public eng::Component {
 public:
  // The game manager of the loaded map scene; null when there is none.
  static inline GameManager* Instance = nullptr;

  float Money() const { return money_; }
  // Stores it, then sends "MSG_ChangeData" and "MSG_ReCheckMoney".
  void SetMoney(float value);
  float GetMoney() const { return money_; }
  // Takes the amount off, without a floor: the windows test the balance first.
  void UseMoney(float money) { SetMoney(money_ - money); }

  int StarCount() const { return starCount_; }
  // Stores it and sends "MSG_ChangeData".
  void SetStarCount(int value);
  int GetStarCount() const { return starCount_; }

  // Experience of the map's default levels, taken off the experience totals.
  int DefaultExp = 0;
  eng::Ref<eng::GameObject> objMiniGame;
  eng::Ref<eng::GameObject> objMiniGame3;

  // Template fields: "DefaultExp" (int), "objMiniGame" and "objMiniGame3" (object paths).
  void ReadFields(const eng::Json& j);

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ObjectRef miniGameRef_, miniGame3Ref_;
  float money_ = 0;
  int starCount_ = 0;
};

}  // namespace GF
