// Builders for every family of stored-settings keys that is not a fixed PlayerData name, so no
// caller pastes a key together by hand: map-index keys ("SchoolLevel0"), map-index-first keys
// ("0NormalEventShow" + id), day keys ("Login" + the device's short date) and data keys taken
// from the design data (building names, equipment GUIDs...). Fixed global names are below too.
#pragma once
#include <string>
#include <string_view>

namespace GF {

struct StoredKeys {
  // name + the decimal map index 0, 1 or 2 (never the map number): "SchoolLevel0".
  static std::string MapIndexKey(std::string_view name, int mapIndex);
  // The same for the map being played.
  static std::string MapIndexKey(std::string_view name);
  // map index + name + further part: "0NormalEventShow" + "3".
  static std::string MapIndexFirstKey(int mapIndex, std::string_view name, std::string_view further = "");
  // name + a number that is not a map index: "Daily" + day 0..6, "PassMiniGame" + level, "InCome" + milestone.
  static std::string NumberedKey(std::string_view name, int number);

  // name + today's short date text of the device + further part: "Login2026/01/05".
  static std::string DayKey(std::string_view name, std::string_view further = "");
  // The same for a given date text (tests, and callers that fixed the day already).
  static std::string DayKeyOn(std::string_view dateText, std::string_view name, std::string_view further = "");

  // Data keys.
  static std::string BuildingLevel(std::string_view buildingName) { return std::string(buildingName); }
  // An equipment's GUID, its name followed by its index; also the key of its level.
  static std::string EquipmentGuid(std::string_view equipmentName, int index);
  static std::string EquipmentStaff(std::string_view guid) { return std::string(guid) + "CurStaff"; }
  static std::string EquipmentCar(std::string_view guid) { return std::string(guid) + "Car"; }
  static std::string MinGain(std::string_view buildingName) { return "MinGain" + std::string(buildingName); }
  // building id + name: "3SaleStaff", "3RefreshTime", "3StaffMarketMode".
  static std::string BuildingIdKey(int buildingId, std::string_view name);
  // The flag a task's first text stands for once its completion was shown.
  static std::string TaskShown(std::string_view des1) { return std::string(des1); }

  // Fixed global names of the start-up, settings, localisation and analytics.
  static inline const std::string SceneId = "SceneId";
  static inline const std::string GameTime = "GameTime";
  static inline const std::string FirstEnterGame = "FirstEnterGame";
  static inline const std::string GameDay = "GameDay";
  static inline const std::string Login = "Login";            // day key: Login + date
  static inline const std::string LoginTimes = "LoginTimes";  // day key: LoginTimes + date
  static inline const std::string Language = "Language";
  static inline const std::string PlayTime = "m_PlayTime";
  static inline const std::string DicName = "DicName";
  static inline const std::string Guide = "GUIDE";

  // Campus flags: the first exam ground was bought, the garage's first hire was made, and the
  // staff market is rolling a batch that holds a 5-star candidate.
  static inline const std::string GodManGuide = "GodManGuide";
  static inline const std::string FirstBuyCarage = "FirstBuyCarage";
  static inline const std::string SuperStaff = "SuperStaff";
  // Name part of the income milestones: NumberedKey(InCome, i) is set once milestone i was reported.
  static inline const std::string InCome = "InCome";
};

}  // namespace GF
