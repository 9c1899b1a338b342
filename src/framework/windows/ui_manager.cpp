/*
 * Creates windows from templates and tracks them in three places: dicUIObj_ by type,
 * dicVisibleUIObj_ per layer, and currentUI_ for the focus. A new window passes through Create,
 * the caller's set-up, Show and OnEnter in that order, while an existing one goes straight to
 * Show. Placing or closing a window leads to RefreshHandleAbleUI, which sends OnPause and OnResume
 * when the top window changes. Those callbacks can close windows, so the code holds references and
 * tests them again afterwards.
 */
#include "framework/windows/ui_manager.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "framework/media/asset_manager.hpp"
#include "framework/windows/ui_root.hpp"

namespace GF {

UIManager* UIManager::Instance = nullptr;

void UIManager::ReadFields(const eng::Json& fields) {
  if (auto it = fields.find("uiRoot"); it != fields.end()) {
    if (!it->is_string()) throw eng::FieldError("uiRoot", "expected the path of the window root");
    uiRootPath_ = it->get<std::string>();
  }
}

void UIManager::Awake() {
  Instance = this;
  // A root given earlier through SetUIRoot is kept. Otherwise the top of this hierarchy is tried
  // by name, then the path below it, then the whole world.
  if (!uiRoot_) {
    eng::Transform* top = transform().Root();
    eng::Transform* found = top->gameObject().Name() == uiRootPath_ ? top : top->Find(uiRootPath_);
    eng::GameObject* go = found ? &found->gameObject() : world().Find(uiRootPath_);
    if (go) uiRoot_ = go->GetComponent<UIRoot>();
  }
  if (UIRoot* root = uiRoot_.Get())
    root->Init();
  else
    eng::Log::Error("UIManager: no window root '" + uiRootPath_ + "' with a UIRoot");
  dicUIObj_.clear();
  for (auto& list : dicVisibleUIObj_) list.clear();
  currentUI_.Reset();
}

void UIManager::OnDestroy() {
  // Another manager may have taken over Instance in the meantime; its pointer must stay.
  if (Instance == this) Instance = nullptr;
}

UIRoot* UIManager::GetUIRoot() const { return uiRoot_.Get(); }

void UIManager::SetUIRoot(UIRoot* root) {
  uiRoot_ = root;
  if (root) root->Init();
}

eng::Camera* UIManager::UICamera() const {
  UIRoot* root = uiRoot_.Get();
  return root ? root->GetUICamera() : nullptr;
}

UIBase* UIManager::GetUI(EUITYPE type) const {
  auto it = dicUIObj_.find(type);
  // An entry can outlive its window. GetLive then gives null, so the next open creates a new
  // window and overwrites the entry.
  return it == dicUIObj_.end() ? nullptr : it->second.GetLive();
}

size_t UIManager::OpenCount() const {
  return static_cast<size_t>(
      std::count_if(dicUIObj_.begin(), dicUIObj_.end(), [](const auto& e) { return e.second.GetLive() != nullptr; }));
}

std::vector<UIBase*> UIManager::VisibleUI(EUILEVELTYPE level) const {
  std::vector<UIBase*> out;
  for (const auto& ref : dicVisibleUIObj_[static_cast<int>(level)])
    if (UIBase* w = ref.GetLive()) out.push_back(w);
  return out;
}

void UIManager::OpenUI(EUITYPE type, MVC::Params param) {
  // Capturing param by reference works because Open runs the callback before it returns.
  Open(type, [&param](UIBase* window) {
    // Every window component of the new object gets the parameters, as a broadcast would.
    for (UIBase* w : window->gameObject().GetComponents<UIBase>()) w->Init(param);
  });
}

void UIManager::OpenUI(EUITYPE type, std::function<void(UIBase*)> callBack) {
  Open(type, [&callBack](UIBase* window) {
    if (callBack) callBack(window);
  });
}

void UIManager::Open(EUITYPE type, const Creator& onCreated) {
  if (UIBase* existing = GetUI(type)) {
    Show(existing);
    return;
  }
  UIBase* window = Create(type);
  if (!window) return;
  eng::Ref<UIBase> alive(window);
  onCreated(window);
  if (!alive.GetLive()) return;  // the set-up closed it again
  // Registered only after the set-up, so GetUI(type) does not find the window while its Init or
  // callback runs.
  dicUIObj_[type] = window;
  Show(window);
  // Show may already have sent OnResume, so a first open can get OnResume before OnEnter. The
  // focus callbacks may also have closed the window, hence the second test.
  if (alive.GetLive()) window->OnEnter();
}

UIBase* UIManager::Create(EUITYPE type) {
  const std::string name(UITypeName(type));
  std::optional<eng::Template> tmpl = AssetManager::Instance().LoadAsset<eng::Template>(kBundle, name);
  if (!tmpl) {
    eng::Log::Error("UIManager: no window template '" + name + "' in bundle \"" + kBundle + "\"");
    return nullptr;
  }
  UIRoot* root = uiRoot_.Get();
  eng::TemplateError error;
  eng::GameObject* go = eng::Instantiate(*tmpl, root ? &root->transform() : nullptr, &error);
  if (!go) return nullptr;  // the template builder logged what was wrong
  std::string goName = go->Name();
  // Removes the 7 characters of "(Clone)": "UIMain(Clone)" becomes "UIMain".
  if (auto at = goName.find("(Clone)"); at != std::string::npos) goName.erase(at, 7);
  go->SetName(goName);
  UIBase* window = go->GetComponent<UIBase>();
  if (!window) {
    eng::Log::Error("UIManager: the template '" + name + "' has no window component");
    eng::Destroy(go);
    return nullptr;
  }
  if (window->UIType != type) {
    eng::Log::Error("UIManager: the template '" + name + "' declares the window type '" +
                    std::string(UITypeName(window->UIType)) + "'; it is kept as '" + name + "'");
    // CloseUI looks up the entry by the window's UIType, so it has to equal the key under which
    // Open stores the window.
    window->UIType = type;
  }
  return window;
}

void UIManager::Show(UIBase* window) {
  window->gameObject().SetActive(true);
  auto& list = Visible(window->UILevelType);
  // A window already on its layer keeps its place in the list: it is not moved to the front, and
  // the focus is not refreshed.
  for (const auto& ref : list)
    if (ref.Get() == window) return;
  if (UIRoot* root = uiRoot_.Get()) root->ShowUI(window);
  list.insert(list.begin(), eng::Ref<UIBase>(window));
  RefreshHandleAbleUI();
}

void UIManager::RefreshHandleAbleUI() {
  UIBase* top = nullptr;
  // Searches from the highest layer down and stops at the first with a live window: with windows
  // in lists 0 and 2, the front of list 2 wins. Dead references are removed only from the lists
  // visited.
  for (int level = kUILevelCount - 1; level >= 0 && !top; --level) {
    auto& list = dicVisibleUIObj_[level];
    std::erase_if(list, [](const eng::Ref<UIBase>& r) { return r.GetLive() == nullptr; });
    if (!list.empty()) top = list.front().Get();
  }
  UIBase* old = currentUI_.GetLive();
  if (top == old) return;
  // CurrentUI() still names the old window during its OnPause, and already names the new one
  // during its OnResume.
  if (old) old->OnPause();
  currentUI_ = top;
  if (top) top->OnResume();
}

void UIManager::CloseUI(EUITYPE type) { CloseUI(GetUI(type)); }

void UIManager::CloseUI(UIBase* window) {
  if (!window) return;
  auto& list = Visible(window->UILevelType);
  auto it = std::find_if(list.begin(), list.end(), [window](const eng::Ref<UIBase>& r) { return r.Get() == window; });
  if (it != list.end())
    list.erase(it);
  else
    eng::Log::Warning("RemoveVisibleUIObj " + window->gameObject().Name() + " not in VisibleList");
  // The window is off its list by now, so if it had the focus it gets OnPause here, before OnExit.
  RefreshHandleAbleUI();
  if (window->IsDestroying()) return;  // closed already this frame: OnExit ran once
  if (!window->gameObject().ActiveSelf()) return;  // kept, and shown again by the next open
  // The entry is removed only if it refers to this very window; one closed during its own set-up
  // was never registered.
  if (auto found = dicUIObj_.find(window->UIType); found != dicUIObj_.end() && found->second.Get() == window)
    dicUIObj_.erase(found);
  // Destroying first marks the window, so a CloseUI called from within OnExit stops at the
  // IsDestroying test and OnExit does not run twice.
  eng::Destroy(&window->gameObject());
  window->OnExit();
}

void UIManager::CloseTopUI(EUITYPE keep) {
  // Collected first because CloseUI erases from dicUIObj_, which would upset a loop over it.
  // References are kept because closing one window may destroy another.
  std::vector<eng::Ref<UIBase>> closing;
  for (const auto& [type, ref] : dicUIObj_)
    if (type != EUITYPE::UIMain && type != keep && ref.GetLive()) closing.push_back(ref);
  for (const auto& ref : closing)
    if (UIBase* w = ref.GetLive()) CloseUI(w);
}

}  // namespace GF
