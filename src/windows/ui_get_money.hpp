// The reward offer of a campus event (stand-in): it keeps the row and the opener's callback and
// answers once when it closes, true when the reward was taken (or the tutorial made it free).
// The offers other than the god of wealth's are counted against their day's limit here.
#pragma once
#include <functional>

#include "data/records/normal_event_data.hpp"
#include "framework/windows/ui_base.hpp"
#include "simulation/events/offer_window.hpp"

namespace GF {

class UIGetMoney : public UIBase, public OfferWindow {
 public:
  static constexpr const char* kGodManEvent = "3";

  NormalEventData data;
  bool hasData = false;
  bool isFree = false;  // the video button shows its free marker

  void InitData(const NormalEventData& data, std::function<void(bool)> callback) override;
  void SetFree() { isFree = true; }
  // The free claim of the tutorial: counts as rewarded.
  void Free() { Answer(true); }
  // Closes the window and answers the opener (the stand-in's test hook; the video's result).
  void Answer(bool rewarded);

 private:
  std::function<void(bool)> callback_;
  bool answered_ = false;
};

}  // namespace GF
