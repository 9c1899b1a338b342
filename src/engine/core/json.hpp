// The one JSON type of the game: member order is kept, so records write in declaration order.
#pragma once
#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::ordered_json;
}  // namespace eng
