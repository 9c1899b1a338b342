#include "simulation/events/stored_counts.hpp"

#include <cmath>
#include <limits>

#include "data/util/my_debug.hpp"
#include "engine/platform/stored_settings.hpp"

namespace GF {

namespace {
// The whole number stored under key when it is one within [0, max]; else logged, 0.
int Checked(const std::string& key, double max, const char* what) {
  if (!eng::StoredSettings::HasKey(key)) return 0;
  const double v = eng::StoredSettings::GetNumber(key, std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(v) && v >= 0 && v <= max && v == std::floor(v)) return static_cast<int>(v);
  MyDebug::LogError("stored setting '" + key + "' is not " + what + "; read as 0");
  return 0;
}
}  // namespace

int ReadStoredFlag(const std::string& key) { return Checked(key, 1, "0 or 1"); }

int ReadStoredCount(const std::string& key) {
  return Checked(key, std::numeric_limits<int>::max(), "a count of at least 0");
}

}  // namespace GF
