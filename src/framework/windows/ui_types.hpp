// Window types and layers. A window type's member name is also the name of its template in the
// "uiprefab" bundle, so the names below are data names and must not change.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace GF {

enum class EUITYPE {
  UIEquipmentLevelUp = 0,
  UIScore = 1,
  UIBuild = 2,
  UIStar = 3,
  UIBuildStatistics = 4,
  UISubjectUnlock = 5,
  UISetting = 6,
  UIGoExam1 = 7,
  UIGoExam2 = 8,
  UIMain = 9,
  UILoading = 10,
  UIStudentInfo = 11,
  UIChoseCar = 12,
  UIGamming = 13,
  UIReturn = 14,
  UILose = 15,
  UIFinish = 16,
  UITask = 17,
  UITest = 18,
  UIGo2MiniGame = 19,
  UIStaffMarket = 20,
  UIGuide = 21,
  UIAds = 22,
  UIGetMoney = 23,
  UIMiniGame = 24,
  UIBuyHp = 25,
  UIDaily = 26,
  UIOffline = 27,
  UIPickUp = 28,
  UINpcEvent = 29,
  UIGGL = 30,
  UIMapGuide = 31,
  UISpeedUp = 32,
  UIRepair = 33,
  UICloud = 34,
  UIAntiAddiction = 35,
  UIAntiShow = 36,
  UINetCheck = 37,
  UITemporary = 38,
  UIExamResult = 39,
  UIRank = 40,
  UITuiTuResult = 41,
  UITuiTu = 42,
  UIPellory = 43,
};
inline constexpr int kUITypeCount = 44;

// Higher layers lie above and take input focus first.
enum class EUILEVELTYPE {
  Main = 0,
  Middle = 1,
  Tip = 2,
};
inline constexpr int kUILevelCount = 3;

// "UIMain" for EUITYPE::UIMain; empty for a value outside the table.
std::string_view UITypeName(EUITYPE type);
// By member name or by decimal value; none when neither matches.
std::optional<EUITYPE> ParseUIType(std::string_view text);
std::string_view UILevelName(EUILEVELTYPE level);
std::optional<EUILEVELTYPE> ParseUILevel(std::string_view text);

}  // namespace GF
