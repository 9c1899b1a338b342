// Reads of the campus events' stored flags and day counters that cannot trust what the store
// holds: a value of the wrong kind or out of range is logged with its key and read as 0, and the
// stored text is left as it is until the game writes the key again.
#pragma once
#include <string>

namespace GF {

// A flag stored as 0 or 1.
int ReadStoredFlag(const std::string& key);
// A count of at least 0 (absent: 0).
int ReadStoredCount(const std::string& key);

}  // namespace GF
