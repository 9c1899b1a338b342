/*
 * Answers an event offer once per InitData, which rearms the window for a new row. Answer closes
 * the window, counts a rewarded event for the day, then tells the opener.
 */
#include "windows/ui_get_money.hpp"

#include <utility>

#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/events/stored_counts.hpp"

namespace GF {

void UIGetMoney::InitData(const NormalEventData& row, std::function<void(bool)> callback) {
  data = row;
  hasData = true;
  answered_ = false;
  callback_ = std::move(callback);
}

void UIGetMoney::Answer(bool rewarded) {
  if (answered_) return;
  answered_ = true;
  if (UIManager::Instance) UIManager::Instance->CloseUI(this);
  if (rewarded && hasData && data.EventId != kGodManEvent) {
    const std::string key = StoredKeys::DayKey(StoredKeys::NormalEvent, data.EventId);
    eng::StoredSettings::SetInt(key, ReadStoredCount(key) + 1);
  }
  // The member is emptied before the call, so a callback that runs InitData again keeps its new
  // callback.
  if (std::function<void(bool)> done = std::exchange(callback_, {})) done(rewarded);
}

}  // namespace GF
