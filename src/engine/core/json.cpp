#include "engine/core/json.hpp"

#include <charconv>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace eng {
namespace {

// A quick reader for well-formed text (scenes run to a megabyte): it builds the same value as
// Json::parse without the parser's per-character bookkeeping. On anything it does not take
// (an error, a \u escape, a number out of range, a byte-order mark) it gives up and the text goes
// to Json::parse, which gives the result or the error with its line. Text nested deeper than
// maxDepth is given up too, so the check below names the line.
class QuickReader {
 public:
  QuickReader(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), depthLeft_(maxDepth) {}

  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out)) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Value(Json& out) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out);
      case '[': return Array(out);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': out = true; return Literal("true");
      case 'f': out = false; return Literal("false");
      case 'n': out = nullptr; return Literal("null");
      default: return Number(out);
    }
  }

  // Members and elements gather in a scratch list per depth (kept across the whole read), so
  // each object and array is allocated once at its final size.
  bool Object(Json& out) {
    if (--depthLeft_ < 0) return false;
    ++p_;
    std::vector<std::pair<std::string, Json>>& members = Scratch(objectScratch_);
    members.clear();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
    } else {
      for (;;) {
        SkipSpace();
        members.emplace_back();
        if (p_ == end_ || *p_ != '"' || !String(members.back().first)) return false;
        SkipSpace();
        if (p_ == end_ || *p_++ != ':') return false;
        SkipSpace();
        ++level_;
        const bool ok = Value(members.back().second);
        --level_;
        if (!ok) return false;
        SkipSpace();
        if (p_ == end_) return false;
        const char c = *p_++;
        if (c == '}') break;
        if (c != ',') return false;
      }
    }
    out = Json::object();
    out.get_ref<Json::object_t&>().reserve(members.size());
    // A repeated key takes the later value in the first one's place, as the parser does.
    for (auto& [key, value] : members) out[std::move(key)] = std::move(value);
    ++depthLeft_;
    return true;
  }

  bool Array(Json& out) {
    if (--depthLeft_ < 0) return false;
    ++p_;
    std::vector<Json>& items = Scratch(arrayScratch_);
    items.clear();
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
    } else {
      for (;;) {
        SkipSpace();
        items.emplace_back();
        ++level_;
        const bool ok = Value(items.back());
        --level_;
        if (!ok) return false;
        SkipSpace();
        if (p_ == end_) return false;
        const char c = *p_++;
        if (c == ']') break;
        if (c != ',') return false;
      }
    }
    out = Json::array();
    auto& array = out.get_ref<Json::array_t&>();
    array.reserve(items.size());
    for (Json& item : items) array.push_back(std::move(item));
    ++depthLeft_;
    return true;
  }

  template <class T>
  T& Scratch(std::deque<T>& lists) {
    if (lists.size() <= level_) lists.resize(level_ + 1);
    return lists[level_];
  }

  bool String(std::string& out) {
    ++p_;
    const char* run = p_;
    bool multibyte = false;
    for (;;) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c >= 0x80) multibyte = true;
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, p_);
      if (++p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u and anything else
      }
      run = p_;
    }
    out.append(run, p_);
    ++p_;
    return !multibyte || ValidUtf8(out);
  }

  static bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      size_t n = 0;
      uint32_t cp = 0;
      if (c < 0x80) { ++i; continue; }
      if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
      else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
      else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
      else return false;
      if (i + n >= s.size()) return false;
      for (size_t k = 1; k <= n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d & 0x3F);
      }
      if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return false;
      i += n + 1;
    }
    return true;
  }

  // The JSON grammar exactly; integers as the parser keeps them (unsigned unless negative).
  bool Number(Json& out) {
    const char* start = p_;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
      return false;
    }
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (integer && *start == '-') {
      int64_t v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc()) return false;
      out = v;
    } else if (integer) {
      uint64_t v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc()) return false;
      out = v;
    } else {
      double v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc()) return false;
      out = v;
    }
    return true;
  }

  const char* p_;
  const char* end_;
  int depthLeft_;
  size_t level_ = 0;  // nesting of the value being read
  // Deques: growing them for a deeper level leaves the lists of the levels above in place.
  std::deque<std::vector<std::pair<std::string, Json>>> objectScratch_;
  std::deque<std::vector<Json>> arrayScratch_;
};

}  // namespace

Json ParseJson(std::string_view text, int maxDepth) {
  Json quick;
  if (QuickReader(text, maxDepth).Read(quick)) return quick;
  int depth = 0, line = 1;
  size_t at = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    ++at;
    if (ch == '\n') ++line;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > maxDepth)
        // A parse error like the parser's own, so every caller's handling of those takes it.
        throw Json::parse_error::create(101, at,
                                        "line " + std::to_string(line) + ": the JSON nests deeper than " +
                                            std::to_string(maxDepth) + " levels",
                                        nullptr);
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return Json::parse(text);
}

}  // namespace eng
