// Stored settings that hold more than a number: points in time (decimal text of 100-ns ticks)
// and records or lists as JSON. Unreadable text counts as absent and is logged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/store/json_record.hpp"
#include "engine/platform/stored_settings.hpp"

namespace GF {

struct StoredTime {
  static std::string TicksText(int64_t ticks) { return std::to_string(ticks); }
  // Nothing for text that is not a whole 64-bit decimal number.
  static std::optional<int64_t> ParseTicks(std::string_view text);
  static void Write(const std::string& key, int64_t ticks) { eng::StoredSettings::SetString(key, TicksText(ticks)); }
  // Nothing when the key is absent or its text does not parse (logged).
  static std::optional<int64_t> Read(const std::string& key);
};

struct StoredJson {
  // Never throws: a string that is not UTF-8 is saved with U+FFFD in place of its bad bytes and
  // logged as an error with the key, so the rest of the record is not lost.
  template <class T>
  static void Write(const std::string& key, const T& value) {
    WriteValue(key, ToJsonValue(value));
  }
  static void WriteValue(const std::string& key, const eng::Json& value);
  // Nothing when the key is absent or holds unreadable JSON (logged with the key).
  template <class T>
  static std::optional<T> Read(const std::string& key) {
    if (!eng::StoredSettings::HasKey(key)) return std::nullopt;
    return FromJson<T>(eng::StoredSettings::GetString(key), "stored setting '" + key + "'");
  }
};

}  // namespace GF
