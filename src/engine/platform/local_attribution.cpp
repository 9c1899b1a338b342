#include "engine/platform/local_attribution.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/json.hpp"
#include "engine/core/world.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/platform_services.hpp"

namespace eng {

LocalAttribution::LocalAttribution() : file_(Paths::WritableDir() / "analytics.jsonl") {}

LocalAttribution::~LocalAttribution() {
  Flush();
  if (fd_ >= 0) ::close(fd_);
}

namespace {
// A JSON string as the log writes it: UTF-8 kept, control characters escaped, bytes that are not
// UTF-8 replaced by U+FFFD, so every line stays valid JSON.
void AppendJsonString(std::string& out, std::string_view text) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const auto* plain = p;
    while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') ++p;
    out.append(reinterpret_cast<const char*>(plain), static_cast<size_t>(p - plain));
    if (p == end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
      }
      continue;
    }
    // One UTF-8 sequence: its length from the lead byte, no overlong forms, no surrogates, nothing
    // past U+10FFFF. A broken one is replaced whole, up to the byte that breaks it, which is then
    // read afresh.
    size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    size_t have = length ? 1 : 0;
    while (have && have < length && p + have < end) {
      unsigned char b = p[have];
      bool ok = (b & 0xc0) == 0x80;
      if (ok && have == 1) {
        if (c == 0xe0) ok = b >= 0xa0;
        else if (c == 0xed) ok = b < 0xa0;
        else if (c == 0xf0) ok = b >= 0x90;
        else if (c == 0xf4) ok = b < 0x90;
      }
      if (!ok) break;
      ++have;
    }
    if (length && have == length) {
      out.append(reinterpret_cast<const char*>(p), length);
    } else {
      out += "\xef\xbf\xbd";
    }
    p += have ? have : 1;
  }
  out += '"';
}
}  // namespace

void LocalAttribution::TrackEvent(const AnalyticsEvent& event) {
  // The bytes the JSON library writes compactly, so the log reads the same as it always did.
  pending_ += "{\"time\":";
  pending_ += std::to_string(Device::Current().NowTicks());
  pending_ += ",\"event\":";
  AppendJsonString(pending_, event.token);
  pending_ += ",\"parameters\":[";
  for (size_t i = 0; i < event.parameters.size(); ++i) {
    pending_ += i ? ",[" : "[";
    AppendJsonString(pending_, event.parameters[i].first);
    pending_ += ',';
    AppendJsonString(pending_, event.parameters[i].second);
    pending_ += ']';
  }
  pending_ += "]}\n";
  if (World::HasCurrent()) World::Current().Service<AnalyticsFlushService>();
}

void LocalAttribution::Flush() {
  if (pending_.empty()) return;
  if (fd_ < 0) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  }
  // Whole lines in one write: a crash leaves at most a cut last line, which the reader skips.
  bool ok = fd_ >= 0;
  for (size_t done = 0; ok && done < pending_.size();) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (!ok) {
    if (!failed_) Log::Warning("Analytics: cannot append to " + QuotedPath(file_) + "; events are dropped");
    failed_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;  // opened afresh next time
  } else {
    failed_ = false;
  }
  pending_.clear();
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
