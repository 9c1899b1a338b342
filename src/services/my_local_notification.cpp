/*
 * Reads today's count under the day's key, adds one and writes it back; a day with no stored count
 * starts at 1.
 */
#include "services/my_local_notification.hpp"

#include "data/store/stored_keys.hpp"
#include "engine/platform/stored_settings.hpp"

namespace GF {

void MyLocalNotification::Awake() {
  const std::string key = StoredKeys::DayKey(StoredKeys::LoginTimes);
  LoginTimes = eng::StoredSettings::GetInt(key, 0) + 1;
  eng::StoredSettings::SetInt(key, LoginTimes);
}

}  // namespace GF
