// Settings of the build that must not live in code: the service keys and ids and the page
// addresses the game may open. Read from content/settings/services.json; values are never logged.
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace eng {

struct BuildSettings {
  std::string adsAppKey;         // nine lowercase hex characters; empty when missing or malformed
  std::string crashReportAppId;  // ten lowercase hex characters; empty when missing or malformed
  std::map<std::string, std::string> pages;  // page name -> https address

  // Missing or malformed entries are left empty with an error line naming the file and entry.
  static BuildSettings Load(const std::filesystem::path& file);
  // content/settings/services.json of the package, loaded on first use.
  static const BuildSettings& Current();
  static void Install(BuildSettings settings);
  static std::filesystem::path DefaultFile();

  bool IsAllowedPage(const std::string& url) const;
};

// An address the system browser may be given: https, a host, no spaces or control characters.
bool IsHttpsUrl(const std::string& url);

}  // namespace eng
