// Records as JSON in the engine's JSON utility's form: one member per field, named as the
// field, in declaration order; nested records as objects, lists as arrays, enumerations as
// integers. A record lists its fields once with GF_JSON_FIELDS(a, b, c).
// Reading keeps the default of every member the JSON leaves out; a member of the wrong kind
// makes the whole text unreadable (FromJson gives nothing and logs why).
#pragma once
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/tables/number_text.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

#define GF_JSON_VISIT_FIELD(field) visit(#field, self.field);
#define GF_JSON_FIELDS(...)                                             \
  template <class Self, class Visitor>                                  \
  static void VisitJsonFields(Self& self, Visitor&& visit) {            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(GF_JSON_VISIT_FIELD, __VA_ARGS__)) \
  }

namespace GF {

template <class T>
concept JsonRecord = requires(T& t) { T::VisitJsonFields(t, [](const char*, auto&) {}); };

class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
eng::Json Write(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return 0.0;
    if constexpr (std::is_same_v<T, float>) {
      // Written through the float's shortest text, so 0.1f stores as 0.1 (from_chars: no locale).
      const std::string text = FloatText(value);
      double shortest = value;
      std::from_chars(text.data(), text.data() + text.size(), shortest);
      return shortest;
    } else {
      return static_cast<double>(value);  // a double keeps all its digits
    }
  } else if constexpr (std::is_integral_v<T>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (IsVector<T>::value) {
    eng::Json array = eng::Json::array();
    for (const auto& item : value) array.push_back(Write(item));
    return array;
  } else {
    static_assert(JsonRecord<T>, "type has no GF_JSON_FIELDS");
    eng::Json object = eng::Json::object();
    T::VisitJsonFields(value, [&](const char* name, const auto& field) { object[name] = Write(field); });
    return object;
  }
}

[[noreturn]] inline void Fail(const std::string& path, std::string_view expected, const eng::Json& got) {
  throw JsonReadError(path + ": expected " + std::string(expected) + ", found " + got.type_name());
}

template <class T>
void Read(const eng::Json& j, T& out, const std::string& path) {
  if (j.is_null()) return;  // keeps the default, as an absent member would
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Fail(path, "true or false", j);
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    Read(j, raw, path);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) Fail(path, "a number", j);
    out = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_integral_v<T>) {
    using Limits = std::numeric_limits<T>;
    auto outOfRange = [&] { throw JsonReadError(path + ": " + j.dump() + " is out of range"); };
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(Limits::max())) outOfRange();
      out = static_cast<T>(u);
    } else if (j.is_number_integer()) {
      int64_t i = j.get<int64_t>();
      if (i < static_cast<int64_t>(Limits::min()) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())))
        outOfRange();
      out = static_cast<T>(i);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      if (std::trunc(d) != d) Fail(path, "an integer", j);
      // max() + 1 is a power of two and exact as a double; max() itself may round up to it.
      if (d < static_cast<double>(Limits::min()) || d >= static_cast<double>(Limits::max()) + 1.0) outOfRange();
      out = static_cast<T>(d);
    } else {
      Fail(path, "an integer", j);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) Fail(path, "a string", j);
    out = j.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) Fail(path, "an array", j);
    T list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      Read(j[i], item, path + "[" + std::to_string(i) + "]");
      list.push_back(std::move(item));
    }
    out = std::move(list);
  } else {
    static_assert(JsonRecord<T>, "type has no GF_JSON_FIELDS");
    if (!j.is_object()) Fail(path, "an object", j);
    T::VisitJsonFields(out, [&](const char* name, auto& field) {
      auto it = j.find(name);
      if (it != j.end()) Read(*it, field, path.empty() ? std::string(name) : path + "." + name);
    });
  }
}

}  // namespace json_detail

template <class T>
eng::Json ToJsonValue(const T& value) {
  return json_detail::Write(value);
}

// Compact JSON text of a record or list. Never throws: bytes of a string that are not UTF-8
// are written as U+FFFD (callers that must report it check first, as StoredJson::Write does).
inline std::string JsonText(const eng::Json& value) {
  return value.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
}
template <class T>
std::string ToJson(const T& value) {
  return JsonText(ToJsonValue(value));
}

// Fills a default T from parsed JSON; raises JsonReadError naming the member that is wrong.
template <class T>
T FromJsonValue(const eng::Json& j) {
  T value{};
  json_detail::Read(j, value, "");
  return value;
}

// The record in text, or nothing when the text is empty, not JSON or of the wrong shape; the
// last two are logged with source (a file or key name) and the reason.
template <class T>
std::optional<T> FromJson(std::string_view text, std::string_view source) {
  if (text.empty()) return std::nullopt;
  try {
    return FromJsonValue<T>(eng::Json::parse(text));
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string(source) + ": unreadable JSON, taken as absent (" + e.what() + ")");
    return std::nullopt;
  }
}

}  // namespace GF
