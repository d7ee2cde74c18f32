// Reading a whole pack file or standard input, bounded, with a reason when it cannot be read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tool {

// Packs are tens of kilobytes; the bound stops a device or a wrong file from filling memory.
inline constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

struct InputFile {
  std::optional<std::string> text;  // empty when the file could not be read
  std::string error;                // why, without the file name (may quote nothing from the file)
};

// "-" is standard input. Directories and inputs larger than maxBytes are refused.
InputFile readInputFile(const std::string& name, std::size_t maxBytes = kMaxInputBytes);

}  // namespace tool
