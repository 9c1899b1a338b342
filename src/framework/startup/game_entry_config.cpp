/*
 * Queues requests for configuration files and answers them from Update on a later frame. Each file
 * is parsed into a map of its own and merged into the shared values only if every row was good,
 * then the result is fired as an event. GetString sees a file's values only after that, so callers
 * wait for the success event.
 */
#include "framework/startup/game_entry_config.hpp"

#include <sstream>

#include "engine/core/world.hpp"
#include "engine/platform/content_files.hpp"
#include "framework/startup/game_entry_event.hpp"

namespace GF {

namespace {
constexpr std::string_view kAssetRoot = "Assets/GameMain/";

// getline takes away only the '\n'; with Windows line ends the '\r' would otherwise stay on the
// last cell and make a blank line look filled.
std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}
}  // namespace

void ConfigComponent::SetEventComponent(EventComponent* events) { events_ = events; }

std::string ConfigComponent::ContentPathOf(const std::string& assetName) {
  if (assetName.compare(0, kAssetRoot.size(), kAssetRoot) == 0) return assetName.substr(kAssetRoot.size());
  return assetName;
}

// A row "1\tSpeed\t30" stores "30" under "Speed"; cells after the third are ignored and an empty
// value is accepted. On failure the rows before the bad one remain in out, so the caller must
// discard it.
bool ConfigComponent::Parse(const std::string& text, std::map<std::string, std::string>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string_view line = TrimLineEnd(raw);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
      size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (cells.size() < 3 || cells[1].empty()) {
      error = "line " + std::to_string(lineNo) + " '" + std::string(line) + "': expected <unread>, name and value separated by tabs";
      return false;
    }
    std::string name(cells[1]);
    if (out.count(name)) {
      error = "line " + std::to_string(lineNo) + ": config '" + name + "' appears twice";
      return false;
    }
    out[name] = std::string(cells[2]);
  }
  return true;
}

void ConfigComponent::LoadConfig(const std::string& configName, const std::string& configAssetName, std::any userData) {
  pending_.push_back({configName, configAssetName, std::move(userData), eng::Time::frameCount()});
}

std::optional<std::string> ConfigComponent::GetString(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void ConfigComponent::Update() {
  if (pending_.empty()) return;
  std::vector<Request> batch;
  std::vector<Request> later;
  // Requests made in this frame stay queued. The batch is split off before any event fires, so a
  // handler may call LoadConfig without changing the list being walked.
  for (Request& r : pending_) (r.frame < eng::Time::frameCount() ? batch : later).push_back(std::move(r));
  pending_ = std::move(later);
  for (Request& r : batch) {
    std::string path = ContentPathOf(r.asset);
    eng::ReadResult file = eng::ReadContentText(path);
    std::map<std::string, std::string> parsed;
    std::string error;
    bool ok = file.ok && Parse(file.text, parsed, error);
    if (!file.ok) error = file.error;
    else if (!ok) error = path + " " + error;
    // insert leaves names already present as they are: if an earlier file set "Speed" to 30, a
    // later file's 40 is not taken.
    if (ok) values_.insert(parsed.begin(), parsed.end());
    if (!events_) continue;
    if (ok)
      events_->Fire(LoadConfigSuccessEventArgs{r.name, r.asset, r.userData});
    else
      events_->Fire(LoadConfigFailureEventArgs{r.name, r.asset, error, r.userData});
  }
}

}  // namespace GF
