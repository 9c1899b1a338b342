/*
 * Turns window types and layers into their names and back. Each enum value is the index of its
 * name in a table, so both directions share one list, and parsing falls back to a decimal index
 * when no name matches.
 */
#include "framework/windows/ui_types.hpp"

#include <array>
#include <charconv>

namespace GF {
namespace {

// The order must follow the enum's values: UIMain is 9 and so stands tenth. A name left out would
// shift every later one and leave an empty entry at the end.
constexpr std::array<std::string_view, kUITypeCount> kTypeNames = {
    "UIEquipmentLevelUp",
    "UIScore",
    "UIBuild",
    "UIStar",
    "UIBuildStatistics",
    "UISubjectUnlock",
    "UISetting",
    "UIGoExam1",
    "UIGoExam2",
    "UIMain",
    "UILoading",
    "UIStudentInfo",
    "UIChoseCar",
    "UIGamming",
    "UIReturn",
    "UILose",
    "UIFinish",
    "UITask",
    "UITest",
    "UIGo2MiniGame",
    "UIStaffMarket",
    "UIGuide",
    "UIAds",
    "UIGetMoney",
    "UIMiniGame",
    "UIBuyHp",
    "UIDaily",
    "UIOffline",
    "UIPickUp",
    "UINpcEvent",
    "UIGGL",
    "UIMapGuide",
    "UISpeedUp",
    "UIRepair",
    "UICloud",
    "UIAntiAddiction",
    "UIAntiShow",
    "UINetCheck",
    "UITemporary",
    "UIExamResult",
    "UIRank",
    "UITuiTuResult",
    "UITuiTu",
    "UIPellory"};
constexpr std::array<std::string_view, kUILevelCount> kLevelNames = {"Main", "Middle", "Tip"};

// The whole text has to be one number in range: "12" gives 12, while "12a", "+3", "-1", an empty
// text and a number too large for int all give none.
std::optional<int> ParseIndex(std::string_view text, int count) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v >= count) return std::nullopt;
  return v;
}

}  // namespace

std::string_view UITypeName(EUITYPE type) {
  // An enum class can hold any int, for instance after a cast from data, so the index is checked
  // before the table is read.
  int i = static_cast<int>(type);
  return i >= 0 && i < kUITypeCount ? kTypeNames[i] : std::string_view();
}

std::optional<EUITYPE> ParseUIType(std::string_view text) {
  // Names match exactly, case included. "UIMain" and "9" both give UIMain, and "44" gives none.
  for (int i = 0; i < kUITypeCount; ++i)
    if (kTypeNames[i] == text) return static_cast<EUITYPE>(i);
  if (auto v = ParseIndex(text, kUITypeCount)) return static_cast<EUITYPE>(*v);
  return std::nullopt;
}

std::string_view UILevelName(EUILEVELTYPE level) {
  int i = static_cast<int>(level);
  return i >= 0 && i < kUILevelCount ? kLevelNames[i] : std::string_view();
}

std::optional<EUILEVELTYPE> ParseUILevel(std::string_view text) {
  for (int i = 0; i < kUILevelCount; ++i)
    if (kLevelNames[i] == text) return static_cast<EUILEVELTYPE>(i);
  if (auto v = ParseIndex(text, kUILevelCount)) return static_cast<EUILEVELTYPE>(*v);
  return std::nullopt;
}

}  // namespace GF
