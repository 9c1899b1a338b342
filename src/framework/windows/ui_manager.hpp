// Opens windows by type from the "uiprefab" bundle, one instance per type, places them on the
// three layers under UIRoot, keeps per layer the visible windows newest first, and gives input
// focus to the newest window of the highest non-empty layer. Lives in the launcher scene, so
// windows may stay open across a change of map.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "framework/hub/notification.hpp"
#include "framework/windows/ui_base.hpp"
#include "framework/windows/ui_types.hpp"

namespace eng {
class Camera;
}

namespace GF {

class UIRoot;

class UIManager : public eng::Component {
 public:
  static constexpr const char* kBundle = "uiprefab";
  // The one manager, set when its object is created, cleared when it is destroyed.
  static UIManager* Instance;

  // Opens the window of the type, or only shows it again when it exists (no Init, no OnEnter).
  // A new window gets param through Init before it is placed.
  void OpenUI(EUITYPE type, MVC::Params param = {});
  // The same; a new window is handed to callBack right after it is created, in place of Init.
  void OpenUI(EUITYPE type, std::function<void(UIBase*)> callBack);
  // Takes the window off its layer and refreshes the focus; an active window is also forgotten,
  // destroyed (at the end of the frame) and given OnExit. An unknown type does nothing.
  void CloseUI(EUITYPE type);
  void CloseUI(UIBase* window);
  // Closes every existing window except UIMain and keep.
  void CloseTopUI(EUITYPE keep);

  // The window camera, or null while UIRoot is missing.
  eng::Camera* UICamera() const;
  UIRoot* GetUIRoot() const;
  void SetUIRoot(UIRoot* root);

  // The existing window of a type (open or kept hidden), or null.
  UIBase* GetUI(EUITYPE type) const;
  template <class T>
  T* GetUI(EUITYPE type) const {
    return dynamic_cast<T*>(GetUI(type));
  }
  // The first existing window of class T, whatever its type.
  template <class T>
  T* GetUI() const {
    for (const auto& [type, ref] : dicUIObj_)
      if (T* w = dynamic_cast<T*>(ref.Get())) return w;
    return nullptr;
  }
  bool IsOpen(EUITYPE type) const { return GetUI(type) != nullptr; }
  // Number of existing windows, the HUD included.
  size_t OpenCount() const;
  // The visible windows of a layer, newest first.
  std::vector<UIBase*> VisibleUI(EUILEVELTYPE level) const;
  // The window that has input focus, or null.
  UIBase* CurrentUI() const { return currentUI_.Get(); }

  // Template field: "uiRoot", the path of the window root object (default "UIRoot").
  void ReadFields(const eng::Json& fields);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using Creator = std::function<void(UIBase*)>;
  void Open(EUITYPE type, const Creator& onCreated);
  UIBase* Create(EUITYPE type);
  void Show(UIBase* window);
  void RefreshHandleAbleUI();
  std::vector<eng::Ref<UIBase>>& Visible(EUILEVELTYPE level) { return dicVisibleUIObj_[static_cast<int>(level)]; }

  std::string uiRootPath_ = "UIRoot";
  eng::Ref<UIRoot> uiRoot_;
  std::map<EUITYPE, eng::Ref<UIBase>> dicUIObj_;
  std::array<std::vector<eng::Ref<UIBase>>, kUILevelCount> dicVisibleUIObj_;
  eng::Ref<UIBase> currentUI_;
};

}  // namespace GF
