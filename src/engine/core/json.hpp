// The one JSON type of the game: member order is kept, so records write in declaration order.
#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace eng {
using Json = nlohmann::ordered_json;

// Deep enough for any object tree the game builds (an object level takes two JSON levels, and a
// tree may be 256 objects deep); far below what would exhaust the stack when a value is copied,
// compared or freed, all of which recurse.
inline constexpr int kMaxJsonDepth = 1024;

// Json::parse, refusing text nested deeper than maxDepth before parsing it (the parser itself
// recurses and would overflow the stack); the error, a Json::parse_error, names the line.
Json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
}  // namespace eng
