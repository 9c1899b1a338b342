/*
 * Checks stored ticks character by character before parsing them and gives JSON a second way to be
 * dumped, so a malformed time or a string that is not UTF-8 ends in a log line.
 */
#include "data/store/stored_values.hpp"

#include "data/tables/number_text.hpp"
#include "engine/core/log.hpp"

namespace GF {

std::optional<int64_t> StoredTime::ParseTicks(std::string_view text) {
  // Only plain digits with an optional minus: the form the game writes.
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Looks at characters only: "-", "+5" and " 5" stop here, while a digit run too long for 64 bits
  // is left to ParseInt64Text.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return ParseInt64Text(text);
}

std::optional<int64_t> StoredTime::Read(const std::string& key) {
  if (!eng::StoredSettings::HasKey(key)) return std::nullopt;
  std::string text = eng::StoredSettings::GetString(key);
  auto ticks = ParseTicks(text);
  if (!ticks) eng::Log::Warning("stored setting '" + key + "': '" + text + "' is not a point in time, taken as absent");
  return ticks;
}

void StoredJson::WriteValue(const std::string& key, const eng::Json& value) {
  std::string text;
  try {
    text = value.dump();
  } catch (const eng::Json::type_error& e) {
    eng::Log::Error("stored setting '" + key + "': a text is not valid UTF-8; saved with replacement characters (" +
                    e.what() + ")");
    // dump() threw before the assignment, so text is still empty and JsonText has to supply the
    // whole value.
    text = JsonText(value);
  }
  eng::StoredSettings::SetString(key, text);
}

}  // namespace GF
