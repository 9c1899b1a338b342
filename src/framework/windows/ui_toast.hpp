// The short message near the middle of the screen: one toast at a time (requests while one
// shows are dropped), given as a localisation key or plain text, and the level-up banners of
// an upgraded equipment, any number at once. One object in the launcher scene, not a window.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "framework/windows/control_table.hpp"

namespace eng {
class CanvasGroup;
class GameObject;
class Routine;
class Text;
}  // namespace eng

namespace GF {

class UIToast : public eng::Component {
 public:
  static constexpr const char* kTaskCompleteKey = "93030";  // shows the panel's highlight
  static UIToast* Instance;

  UIToast();

  // Shows msg (the text of that localisation key when isLocalation) with the panel at local
  // height offsetY; ignored while a toast shows. Lasts 1.75 s of game time.
  void ShowToast(const std::string& msg, float offsetY = 0, bool isLocalation = true);
  // The banner of the first of the equipment's current properties 1 to 4 that is not zero;
  // Equipment has GetCurPropertyWithLink(int index).
  template <class Equipment>
  void ShowLevelUpToast(Equipment& equipment) {
    ShowLevelUpBanner(LevelUpKey([&equipment](int index) { return static_cast<double>(equipment.GetCurPropertyWithLink(index)); }));
  }
  // "930091" to "930094" for the first of properties 1 to 4 that is not zero; empty for none.
  static std::string LevelUpKey(const std::function<double(int propertyIndex)>& propertyAt);
  // A banner with that localisation key; nothing for an empty key.
  void ShowLevelUpBanner(const std::string& key);

  bool isShow() const { return isShow_; }
  eng::CanvasGroup* canvas() const { return canvas_.Get(); }
  eng::Text* txtToast() const { return txtToast_.Get(); }

  // Template fields, paths below the toast object: "canvas" (the panel with a canvas group,
  // default "Toast"), "txtToast" (its label, default "Toast/txtToast"), "objLevelUp" (the
  // inactive banner to copy, default "LevelUp").
  void ReadFields(const eng::Json& fields);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  eng::Routine ToastRoutine(float offsetY, bool highlight);
  eng::Routine LevelUpRoutine(eng::Ref<eng::GameObject> banner);
  eng::GameObject* Highlight() const;
  // Puts the panel back where a toast starts from and lets the next toast show.
  void HideToast();

  ControlTable controls_;
  eng::Ref<eng::CanvasGroup> canvas_;
  eng::Ref<eng::Text> txtToast_;
  eng::Ref<eng::GameObject> objLevelUp_;
  bool isShow_ = false;
};

}  // namespace GF
