// The game's one event call: every analytics event ends here, is written to the game's log and
// handed to the attribution service with its callback parameters in order.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace GF {

using EventParams = std::vector<std::pair<std::string, std::string>>;

// No parameters when params is null or empty.
void SendAnalyticsEvent(const std::string& eventToken, const EventParams* params = nullptr);

// Number texts of event parameters: integers in plain decimal, booleans "True"/"False", floats in
// their shortest plain decimal form (180 -> "180", 0.5 -> "0.5"), culture-free.
std::string ParamText(int value);
std::string ParamText(bool value);
std::string ParamText(float value);

}  // namespace GF
