#include "engine/core/json.hpp"

#include <string>

namespace eng {
Json ParseJson(std::string_view text, int maxDepth) {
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
