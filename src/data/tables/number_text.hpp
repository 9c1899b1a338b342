// Culture-free parsing of the plain decimal numbers that design data and stored settings use:
// "." is always the decimal point, whatever the machine's locale.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GF {

// Optional surrounding spaces and sign; the whole text must be the number; int range checked.
std::optional<int> ParseIntText(std::string_view text);
std::optional<int64_t> ParseInt64Text(std::string_view text);
// Decimal or exponent form; "inf" and "nan" are refused.
std::optional<float> ParseFloatText(std::string_view text);
// Shortest text that reads back as the same float ("0.1", not "0.100000001").
std::string FloatText(float value);

}  // namespace GF
