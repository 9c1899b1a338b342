// The game-data JSON files of the package, read together. Usable on any folder laid out like
// content/, so tools and checks can load a package without the DataManager singleton.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/records/ads_parameter.hpp"
#include "data/records/config.hpp"
#include "data/records/daily_data.hpp"
#include "data/records/dic_name.hpp"
#include "data/records/local_notification_data.hpp"
#include "data/records/normal_event_data.hpp"
#include "data/records/pick_event_data.hpp"
#include "data/records/toast_data.hpp"

namespace GF {

struct GameDataFiles {
  static constexpr std::string_view ToastDataFile = "GameData/ToastData.json";
  static constexpr std::string_view DailyFile = "GameData/Daily.json";
  static constexpr std::string_view NormalEventFile = "GameData/NormalEvent.json";
  static constexpr std::string_view PickEventFile = "GameData/PickEvent.json";
  static constexpr std::string_view AdsParameterFile = "GameData/AdsParameter.json";
  static constexpr std::string_view LocalNotificationFile = "GameData/LocalNotificationData.json";
  static constexpr std::string_view DicNameFile = "GameData/DicName.json";
  static constexpr std::string_view ConfigFile = "GameData/Config.json";

  std::vector<ToastData> toastDatas;
  std::vector<DailyData> dailyDatas;
  std::vector<NormalEventData> normalEventDatas;
  std::vector<PickEventData> pickEventDatas;
  std::vector<AdsParameter> adsParameters;
  std::vector<LocalNotificationData> localNotificationDatas;
  DicName dicName;
  Config config;
  // One line per file that could not be read or parsed, already logged at error level: the
  // package-relative path and the problem ("GameData/Config.json line 3 column 5: ..."). Its
  // data stays empty or at its defaults.
  std::vector<std::string> errors;

  static GameDataFiles Load(const std::filesystem::path& root);
};

}  // namespace GF
