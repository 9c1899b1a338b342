/*
 * Integers and floats share one path: trim the text, drop a plus sign, then let std::from_chars
 * read it, so bad input comes back as nullopt and not as an exception.
 */
#include "data/tables/number_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace GF {
namespace {

std::string_view TrimSpaces(std::string_view t) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
  return t;
}

// from_chars takes no leading '+'; the tables may carry one.
std::string_view DropPlus(std::string_view t) {
  // A plus before another sign stays, so "+-5" is refused by from_chars and not read as -5; a lone
  // "+" is refused too.
  if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
  return t;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  text = DropPlus(TrimSpaces(text));
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: an int overflow sets ec, while "12abc" parses as 12 without error and
  // is refused only because end stops before the "a".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseIntText(std::string_view text) { return ParseWhole<int>(text); }

std::optional<int64_t> ParseInt64Text(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<float> ParseFloatText(std::string_view text) {
  auto v = ParseWhole<float>(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::string FloatText(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace GF
