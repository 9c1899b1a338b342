// Base of every window: its type and layer, whether it takes its own input (handle-able), and
// whether the map camera ignores touches while it is open. UIManager drives the life cycle:
// Init (parameters) or the opener's callback, placement, OnResume/OnPause with focus, OnEnter
// once, OnExit when closed. Overrides call the base first. The base does not animate.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/delayed_calls.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/transform.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/hub/notification.hpp"
#include "framework/windows/control_table.hpp"
#include "framework/windows/ui_types.hpp"

namespace eng {
class Button;
}

namespace GF {

class UIBase : public ComponentEx {
 public:
  using ComponentEx::Init;

  // Set in each window's template ("UIType", "UILevelType", "needShieldCameraCtrl").
  EUITYPE UIType = EUITYPE::UIEquipmentLevelUp;
  EUILEVELTYPE UILevelType = EUILEVELTYPE::Main;
  bool needShieldCameraCtrl = false;
  // The window accepts its own close and button actions.
  bool handleAble = false;

  // The parameters of UIManager::OpenUI(type, param), before placement; empty when none.
  virtual void Init(const MVC::Params& param) {}
  virtual void OnEnter();
  virtual void OnResume();
  virtual void OnPause();
  virtual void OnExit();

  // After Config.AdsDelay + delay real seconds, shows the button and scales it to full size
  // over 0.25 s (back ease-out, real time). The call dies with the window.
  void Delay2ShowButton(eng::Button* button, float delay);

  // A control below the window by path ("Panel/btnOk"), inactive ones too; null when absent.
  eng::GameObject* FindControl(std::string_view path) const;
  template <class T>
  T* Control(std::string_view path) const {
    eng::GameObject* go = FindControl(path);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // Template fields of the base and the paths of the control table; windows with their own
  // fields call this first.
  void ReadFields(const eng::Json& fields);

 protected:
  // The window's controls: filled in the window's constructor, bound when the window wakes.
  ControlTable controls;
  void Awake() override;

  void OnDestroy() override;

 private:
  std::vector<eng::DelayHandle> delayedButtons_;
};

}  // namespace GF
