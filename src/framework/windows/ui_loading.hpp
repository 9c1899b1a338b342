// The start-up window. While the main tutorial was never finished ("GUIDE" absent) it wipes
// every stored setting when it enters. Its bar fills over loadingTime seconds once the app root
// is ready, fifteen times faster after "InitOver"; when full and loaded it closes, starts the
// music and, without "GUIDE", asks for the first tutorial step.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/tween.hpp"
#include "framework/windows/ui_base.hpp"

namespace eng {
class Image;
class Routine;
class Text;
}  // namespace eng

namespace GF {

class UILoading : public UIBase {
 public:
  static constexpr float kDefaultLoadingTime = 30;
  static constexpr float kFinishTimeScale = 15;

  // Asks for a tutorial step (GameManager::ShowGuide(type, none)); the game manager installs it.
  static inline std::function<void(int guideType)> showGuide;

  UILoading();

  float loadingTime = kDefaultLoadingTime;
  bool isOver = false;
  // Shown without running the bar (param [true]).
  bool isFCM = false;

  eng::Image* imgProgress() const { return imgProgress_.Get(); }
  eng::Text* txtProgress() const { return txtProgress_.Get(); }
  eng::Text* txtLoading() const { return txtLoading_.Get(); }
  const eng::TweenHandle& tweener() const { return tweener_; }

  void Init(const MVC::Params& param) override;
  void OnEnter() override;
  void OnExit() override;
  std::vector<std::string> ListNotificationInterests() override;
  void HandleNotification(const MVC::INotification& notification) override;

  // The bar's label for a fill: 0.374 -> "37%".
  static std::string ProgressText(float fill);

  // Template fields besides the window's: "loadingTime" (seconds), and the paths below the
  // window of "imgProgress" (filled image), "txtProgress" and "txtLoading" (labels).
  void ReadFields(const eng::Json& fields);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine LoadRoutine();
  eng::Routine WaitRoutine();
  void SetFill(float fill);

  eng::Ref<eng::Image> imgProgress_;
  eng::Ref<eng::Text> txtProgress_;
  eng::Ref<eng::Text> txtLoading_;
  eng::TweenHandle tweener_;
};

}  // namespace GF
