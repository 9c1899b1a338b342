/*
 * Builds an event from a token and optional parameters, logs it when logging is on, then passes it
 * to attribution. The ParamText overloads make the texts that callers put in the parameters.
 */
#include "services/analytics_event.hpp"

#include <charconv>
#include <cmath>

#include "data/util/my_debug.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/attribution.hpp"

namespace GF {

void SendAnalyticsEvent(const std::string& eventToken, const EventParams* params) {
  eng::AnalyticsEvent event(eventToken);
  // Copied, so params need only last for this call.
  if (params) event.parameters = *params;
  // Every money change sends an event: the debug text is built only when it will be shown.
  if (MyDebug::canShowLog && eng::Log::MinLevel() <= eng::LogLevel::Info) {
    std::string text = "发送事件:" + eventToken;
    for (const auto& [key, value] : event.parameters) text += "\n" + key + ":" + value;
    MyDebug::Log(text);
  }
  eng::Attribution::Current().TrackEvent(event);
}

std::string ParamText(int value) { return std::to_string(value); }

std::string ParamText(bool value) { return value ? "True" : "False"; }

std::string ParamText(float value) {
  // to_chars would write these as "inf" and "nan".
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (value == 0) return "0";  // no "-0"
  // The longest fixed text, a tiny negative float, takes about 50 characters.
  char buf[64];
  // Fixed form keeps 0.00001 free of an exponent; from 1e15 up, general form gives a short text
  // such as "1e+15".
  auto format = std::fabs(value) < 1e15f ? std::chars_format::fixed : std::chars_format::general;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace GF
