// Reading a whole file into memory: the one file-reading step the resource layer and the
// backends share, so a platform with a virtual file system (the web build) swaps one place.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The bytes of a file, or nullopt when it can't be opened or read. Logs nothing: the caller
// knows whether a missing file is an error and how to name it.
std::optional<std::string> readWholeFile(const std::string& file);

}  // namespace engine
