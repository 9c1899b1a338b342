#include "engine/platform/local_attribution.hpp"

#include <fstream>
#include <system_error>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

LocalAttribution::LocalAttribution() : file_(Paths::WritableDir() / "analytics.jsonl") {}

void LocalAttribution::TrackEvent(const AnalyticsEvent& event) {
  Json line = {{"time", Device::Current().NowTicks()}, {"event", event.token}, {"parameters", Json::array()}};
  for (const auto& [key, value] : event.parameters) line["parameters"].push_back({key, value});
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  // One whole line per write: a crash leaves at most a cut last line, which the reader skips.
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n" << std::flush;
  if (!out) Log::Warning("Analytics: cannot append to '" + file_.string() + "'");
}

std::vector<AnalyticsEvent> LocalAttribution::ReadLog(const std::filesystem::path& logFile) {
  std::vector<AnalyticsEvent> events;
  std::ifstream in(logFile, std::ios::binary);
  std::string text;
  for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
    Json line = Json::parse(text, nullptr, false);
    bool ok = !line.is_discarded() && line.is_object() && line.contains("event") && line["event"].is_string() &&
              line.contains("parameters") && line["parameters"].is_array();
    AnalyticsEvent event;
    if (ok) {
      event.token = line["event"].get<std::string>();
      for (const Json& p : line["parameters"]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          ok = false;
          break;
        }
        event.AddCallbackParameter(p[0].get<std::string>(), p[1].get<std::string>());
      }
    }
    if (!ok) {
      Log::Warning("Analytics log '" + logFile.string() + "' line " + std::to_string(lineNumber) + " is malformed; skipped");
      continue;
    }
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace eng
