// Player-facing texts by key from "Localization/Localization.json"; the Chinese text is shown.
// The start-up reads the file (Init), else the first lookup does; a missing, empty or malformed
// file is read once, reported once at error level (and to DesignDataReport) and the failure
// kept, so lookups then give empty text without touching the disk again.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/text/localization_data.hpp"

namespace GF {

class Localization {
 public:
  static constexpr std::string_view FilePath = "Localization/Localization.json";
  // Language code used while none is stored: Simplified Chinese, the language the texts are in.
  static constexpr int DefaultLanguage = 40;

  // Reads the stored language and the file of the package folder.
  static void Init();
  // Chinese text of the last row whose Key equals key exactly; empty when there is none.
  static std::string GetValue(std::string_view key);
  // Stores the language and tells the labels; the texts do not depend on it.
  static void SetLanguage(int language);
  static int CurLanguage() { return curLanguage_; }
  static const std::vector<LocalizationData>& Rows() { return localizationDatas_; }
  // Whether the file has been tried since start (or the last Reset).
  static bool Loaded() { return loaded_; }
  // Forgets the rows and any failed read, so the next lookup reads the file again.
  static void Reset();

  struct LoadResult {
    bool ok = false;
    std::vector<LocalizationData> rows;
    std::string error;  // the package-relative path and the problem, as DesignDataReport keeps it
  };
  // The rows of the localisation file below any folder (content checks, tools).
  static LoadResult LoadRows(const std::filesystem::path& root);

 private:
  static inline std::vector<LocalizationData> localizationDatas_;
  static inline int curLanguage_ = DefaultLanguage;
  static inline bool loaded_ = false;
};

}  // namespace GF
