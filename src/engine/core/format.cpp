/*
 * Turns numbers and composite format strings into text by working on decimal digits, so the locale
 * plays no part. Floating values pass through ToDecimal and then either RoundTrip, which prints
 * the digits unrounded, or Fixed, which rounds them with RoundTo; integers are padded by PadDigits
 * or enter Fixed through IntDecimal. FormatList splits out the items and asks FormatArg::Text for
 * each value. NaN and infinity must be turned away before ToDecimal, which expects an exponent in
 * its text, and its callers do so.
 */
#include "engine/core/format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.hpp"

namespace eng {
namespace {

// A finite value as its shortest round-trip decimal digits: value = 0.d1d2d3... x 10^pointPos.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros except for the value zero ("0")
  // 123.4 is held as digits "1234" with pointPos 3, and 0.05 as digits "5" with pointPos -1.
  int pointPos = 1;    // digits before the decimal point; may be <= 0 or beyond the digits
};

// The type of value decides the digits: 0.35f gives "35" as a float, but widened to double it
// would give 0.3499999940395355 and round differently.
template <class T>
Decimal ToDecimal(T value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  Decimal d;
  size_t i = 0;
  if (!s.empty() && s[0] == '-') {
    d.negative = true;
    i = 1;
  }
  size_t e = s.find('e');
  for (size_t k = i; k < e; ++k)
    if (s[k] != '.') d.digits.push_back(s[k]);
  int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  // Scientific form has one digit before the point, hence the + 1: 5e-02 gives pointPos -1.
  d.pointPos = exponent + 1;
  return d;
}

bool IsZero(const Decimal& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Rounds to the given number of decimals, halves away from zero.
void RoundTo(Decimal& d, int decimals) {
  // Number of leading digits that survive. 1.005 to two decimals has digits "1005" and pointPos 1,
  // so keep is 3; the dropped '5' rounds "100" up to "101", which reads 1.01.
  const long keep = static_cast<long>(d.pointPos) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The first digit lies beyond the rounding position, so the value is under half a unit and
  // becomes zero: 0.004 to one decimal has keep -1. A keep of 0 must go on, since 0.5 to no
  // decimals rounds up to 1.
  if (keep < 0) {
    d.digits = "0";
    d.pointPos = 1;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through trailing nines. 9.96 to one decimal keeps "99", which turns to "00"; with no
    // digit left to raise, a '1' goes in front and pointPos grows to 2, giving 10.0.
    long k = keep - 1;
    while (k >= 0 && d.digits[static_cast<size_t>(k)] == '9') d.digits[static_cast<size_t>(k--)] = '0';
    if (k >= 0) {
      ++d.digits[static_cast<size_t>(k)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    }
  }
  // Reached with keep 0 and no rounding up, as for 0.4 to no decimals. The other functions rely on
  // digits not being empty.
  if (d.digits.empty()) {
    d.digits = "0";
    d.pointPos = 1;
  }
}

// Positions before or after the stored digits read as '0', which supplies the zeros after the
// point in 0.05 and the trailing ones in 1200.
char DigitAt(const Decimal& d, long pos) {  // pos 0 is the first digit
  return pos >= 0 && pos < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(pos)] : '0';
}

std::string GroupThousands(const std::string& intPart) {
  std::string out;
  const size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the number of digits left is a multiple of three: for "1234567" before
    // index 1 (six left) and index 4 (three left).
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(intPart[i]);
  }
  return out;
}

// Takes d by value because RoundTo changes it. 0.05 with two decimals reads positions -1 and 0,
// that is '0' and '5', after "0.".
std::string Fixed(Decimal d, int decimals, bool group) {
  if (decimals < 0) decimals = 0;
  RoundTo(d, decimals);
  std::string intPart;
  if (d.pointPos <= 0) {
    intPart = "0";
  } else {
    for (long i = 0; i < d.pointPos; ++i) intPart.push_back(DigitAt(d, i));
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  }
  std::string out;
  // A value that rounds to zero reads "0", never "-0".
  if (d.negative && !IsZero(d)) out.push_back('-');
  out += group ? GroupThousands(intPart) : intPart;
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.pointPos + i));
  }
  return out;
}

template <class T>
std::string NonFinite(T v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

template <class T>
std::string RoundTrip(T value, int maxFixedDigits) {
  if (!std::isfinite(value)) return NonFinite(value);
  Decimal d = ToDecimal(value);
  std::string out = d.negative ? "-" : "";
  // Negative zero keeps its sign here and gives "-0", unlike in Fixed.
  if (IsZero(d)) return out + "0";
  const int n = static_cast<int>(d.digits.size());
  // Picks the exponent form for large and small values. With a limit of 7, 12345678f has pointPos
  // 8 and gives "1.2345678E+07"; 0.0001 has pointPos -3 and stays fixed, while 0.00001 has -4 and
  // gives "1E-05".
  if (d.pointPos > maxFixedDigits || d.pointPos < -3) {
    out.push_back(d.digits[0]);
    if (n > 1) out += "." + d.digits.substr(1);
    const int exp = d.pointPos - 1;
    out += exp < 0 ? "E-" : "E+";
    std::string e = std::to_string(std::abs(exp));
    if (e.size() < 2) e.insert(e.begin(), '0');
    return out + e;
  }
  if (d.pointPos <= 0) return out + "0." + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
  // A whole number whose trailing zeros were dropped from the digits: 1200 is "12" with pointPos
  // 4, so two zeros are added back.
  if (d.pointPos >= n) return out + d.digits + std::string(static_cast<size_t>(d.pointPos - n), '0');
  return out + d.digits.substr(0, static_cast<size_t>(d.pointPos)) + "." + d.digits.substr(static_cast<size_t>(d.pointPos));
}

// The sign does not count towards minDigits. A negative minDigits, as ParseSpec gives for a bare
// "D", pads nothing.
std::string PadDigits(long long value, int minDigits) {
  const bool negative = value < 0;
  // Through unsigned so the most negative value has a magnitude too.
  unsigned long long mag = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  if (minDigits > 64) minDigits = 64;
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

Decimal IntDecimal(long long v) {
  Decimal d;
  d.negative = v < 0;
  unsigned long long mag = d.negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  d.digits = std::to_string(mag);
  d.pointPos = static_cast<int>(d.digits.size());
  return d;
}

// "F2" -> ('F', 2); "F" -> ('F', -1); "" -> (0, -1). False when the specifier is malformed.
bool ParseSpec(std::string_view spec, char& letter, int& digits) {
  letter = 0;
  digits = -1;
  if (spec.empty()) return true;
  // Clearing this bit maps ASCII 'f' to 'F'; a character that is no supported letter is turned
  // down later by Text.
  letter = static_cast<char>(spec[0] & ~0x20);  // upper case
  if (spec.size() == 1) return true;
  int v = 0;
  auto res = std::from_chars(spec.data() + 1, spec.data() + spec.size(), v);
  // The number must fill the rest of the specifier, so "F2x" fails. from_chars accepts a minus
  // sign, hence the test for v < 0.
  if (res.ec != std::errc() || res.ptr != spec.data() + spec.size() || v < 0 || v > 99) return false;
  digits = v;
  return true;
}

}  // namespace

// A malformed or unsupported specifier is logged and the value then printed plain. The check comes
// before the switch, so it covers texts and bools too, though they ignore a valid specifier.
std::string FormatArg::Text(std::string_view spec) const {
  char letter;
  int digits;
  if (!ParseSpec(spec, letter, digits)) {
    Log::Error("Format: bad format specifier '" + std::string(spec) + "'");
    letter = 0;
  }
  if (letter == 'G' || letter == 'R') letter = 0;
  if (letter != 0 && letter != 'D' && letter != 'F' && letter != 'N') {
    Log::Error("Format: unsupported format specifier '" + std::string(spec) + "'");
    letter = 0;
  }
  switch (kind_) {
    case Kind::Text:
      return std::string(s_);
    case Kind::Bool:
      return i_ ? "True" : "False";
    case Kind::Int:
      if (letter == 'D') return PadDigits(i_, digits);
      if (letter == 'F' || letter == 'N') return Fixed(IntDecimal(i_), digits < 0 ? 2 : digits, letter == 'N');
      return std::to_string(i_);
    case Kind::Float:
    case Kind::Double: {
      const bool isFloat = kind_ == Kind::Float;
      if (!std::isfinite(d_)) return NonFinite(d_);
      // Casting back to float recovers the original value exactly, so 0.1f prints "0.1" and not
      // the longer digits of its double form.
      if (letter == 0) return isFloat ? RoundTrip(static_cast<float>(d_), 7) : RoundTrip(d_, 15);
      Decimal d = isFloat ? ToDecimal(static_cast<float>(d_)) : ToDecimal(d_);
      if (letter == 'D') {
        // Integer digits of a fractional value: round it first rather than refuse it.
        std::string whole = Fixed(d, 0, false);
        // The sign is taken off so that the zeros go between it and the digits: -2.5 with "D2"
        // rounds to "-3" and gives "-03".
        const bool neg = whole[0] == '-';
        std::string mag = neg ? whole.substr(1) : whole;
        if (digits > 64) digits = 64;
        if (static_cast<int>(mag.size()) < digits) mag.insert(0, static_cast<size_t>(digits) - mag.size(), '0');
        return neg ? "-" + mag : mag;
      }
      return Fixed(d, digits < 0 ? 2 : digits, letter == 'N');
    }
  }
  return {};
}

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const FormatArg* argv = args.begin();
  const size_t argc = args.size();
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      // A doubled brace yields one; a lone '}' is kept as it is.
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      out.push_back('}');
      ++i;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      Log::Error("Format: unclosed '{' in \"" + std::string(format) + "\"");
      out.append(format.substr(i));
      break;
    }
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view spec;
    // The specifier is cut off before the comma is looked for, so only a comma ahead of the colon
    // starts an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    bool widthOk = true;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view w = item.substr(comma + 1);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
      auto res = std::from_chars(w.data(), w.data() + w.size(), width);
      // The limits on width bound the padding that one item can add.
      widthOk = res.ec == std::errc() && res.ptr == w.data() + w.size() && width > -1000 && width < 1000;
      item = item.substr(0, comma);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    size_t index = 0;
    auto res = std::from_chars(item.data(), item.data() + item.size(), index);
    // An unsigned from_chars takes no minus sign, so "{-1}" fails here as well. The item is copied
    // out as written and the scan goes on behind it.
    if (item.empty() || res.ec != std::errc() || res.ptr != item.data() + item.size() || index >= argc || !widthOk) {
      Log::Error("Format: bad item '{" + std::string(format.substr(i + 1, close - i - 1)) + "}' in \"" +
                 std::string(format) + "\" with " + std::to_string(argc) + " argument(s)");
      out.append(format.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    std::string text = argv[index].Text(spec);
    // A positive width aligns right and a negative one left: 42 in "{0,5}" gets three spaces in
    // front, in "{0,-5}" three behind. The width counts bytes, not visible characters.
    const size_t w = static_cast<size_t>(width < 0 ? -width : width);
    if (text.size() < w) {
      if (width > 0)
        text.insert(0, w - text.size(), ' ');
      else
        text.append(w - text.size(), ' ');
    }
    out += text;
    i = close + 1;
  }
  return out;
}

std::string ToStringF(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(ToDecimal(value), decimals, false);
}
// A separate overload, so that a float is not widened and ToDecimal sees its own shortest digits.
std::string ToStringF(float value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(ToDecimal(value), decimals, false);
}
std::string ToStringN(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(ToDecimal(value), decimals, true);
}
std::string ToStringN(float value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(ToDecimal(value), decimals, true);
}
std::string ToStringD(long long value, int minDigits) { return PadDigits(value, minDigits); }
std::string ToStringRoundTrip(float value) { return RoundTrip(value, 7); }
std::string ToStringRoundTrip(double value) { return RoundTrip(value, 15); }

}  // namespace eng
