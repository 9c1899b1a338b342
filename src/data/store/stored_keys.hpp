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
  // School state: car breakdowns enabled, the one-time tier migration, the map-3 unlock.
  static inline const std::string CanBreak = "CanBreak";
  static inline const std::string NewVersion = "NewVersion";
  static inline const std::string UnlockMap3 = "UnlockMap3";
  // Guide flags: set once the guide they name has run.
  static inline const std::string SpeedUpGuide = "SpeedUpGuide";
  static inline const std::string StarGuide1 = "StarGuide1";
  static inline const std::string StarGuide2 = "StarGuide2";
  static inline const std::string StarGuide9 = "StarGuide9";
  static inline const std::string GuideRepair = "GuideRepair";
  static inline const std::string CarGuide = "CarGuide";
  static inline const std::string Guide4New = "Guide4New";
  // Offers: the advert money offer was claimed, advert money offers left today, the rich
  // visitor's earnings button and its earnings.
  static inline const std::string GetMoney99 = "GetMoney99";
  static inline const std::string AdsCount = "AdsCount";
  static inline const std::string ShowTemporary = "ShowTemporary";
  static inline const std::string TemporaryMoney = "TemporaryMoney";
  // Name parts: map-index keys (SchoolLevel0, ExamTask1, TemporaryCount2) and the day key of an
  // event offer (NormalEvent + date + event id).
  static inline const std::string SchoolLevel = "SchoolLevel";
  static inline const std::string ExamTask = "ExamTask";
  static inline const std::string TemporaryCount = "TemporaryCount";
  static inline const std::string NormalEvent = "NormalEvent";

  // Name part of the income milestones: NumberedKey(InCome, i) is set once milestone i was reported.
  static inline const std::string InCome = "InCome";
};

}  // namespace GF
