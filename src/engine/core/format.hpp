// Culture-free number and composite text formatting in the forms the game's texts use:
// "{0}", "{1:D2}", "{0:F1}", "{0:N0}", "{0,5}", with "." as the decimal point everywhere.
// Rounding is on the shortest decimal text of the value, halves away from zero, so 0.35f
// with one decimal gives "0.4" and 2.5 with none gives "3".
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

// One argument of a composite format: an integer, a float, a double, a bool or a text.
class FormatArg {
 public:
  enum class Kind { Int, Float, Double, Bool, Text };

  FormatArg(int v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), i_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Int), i_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Int), i_(static_cast<long long>(v)) {}
  FormatArg(unsigned long long v) : kind_(Kind::Int), i_(static_cast<long long>(v)) {}
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
  FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}

  Kind kind() const { return kind_; }
  // Text of the value with a format specifier such as "D2", "F0", "N1" or "" (plain).
  std::string Text(std::string_view spec) const;

 private:
  Kind kind_;
  long long i_ = 0;
  double d_ = 0;
  std::string_view s_;  // arguments live only for the duration of one Format call
};

// Composite formatting: "{index[,alignment][:spec]}", "{{" and "}}" for braces. A bad item
// (unknown index, unclosed brace) is logged and left in the text as written.
std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatList(format, {FormatArg(args)...});
}
inline std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatList(format, args);
}

// Fixed decimals ("F2"): 1.005 -> "1.01", -0.5 with 0 decimals -> "-1".
std::string ToStringF(double value, int decimals);
std::string ToStringF(float value, int decimals);
// Fixed decimals with "," between thousands ("N0"): 1234567 -> "1,234,567".
std::string ToStringN(double value, int decimals);
std::string ToStringN(float value, int decimals);
// Integer with at least minDigits digits ("D2"): 5 -> "05", -5 -> "-05".
std::string ToStringD(long long value, int minDigits);
// Shortest text that reads back as the same value, as the game's float-to-text does:
// 0.1f -> "0.1", 1.0f -> "1", 1e-5f -> "1E-05", 12345678f -> "1.2345678E+07".
std::string ToStringRoundTrip(float value);
std::string ToStringRoundTrip(double value);

}  // namespace eng
