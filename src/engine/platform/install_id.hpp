// A random identifier of this installation, made once and kept in a file of the writable
// folder. It stands in for a device id so that no hardware id is ever read.
#pragma once
#include <filesystem>
#include <string>

namespace eng {

// Reads the id from the file, or makes a new one (32 lowercase hex characters) and writes it
// when the file is absent or does not hold a well-formed id. The id itself is never logged.
std::string LoadOrCreateInstallId(const std::filesystem::path& file);

}  // namespace eng
