// Bounded whole-file reads for the level tool.
#include "input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace tool {
namespace {

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

InputFile readStream(std::istream& in, std::size_t maxBytes) {
  std::string text;
  char chunk[1 << 14];
  // Reads one byte past the bound so that a file of exactly maxBytes is still accepted.
  while (text.size() <= maxBytes) {
    in.read(chunk, sizeof chunk);
    std::streamsize got = in.gcount();
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  if (text.size() > maxBytes) {
    return {std::nullopt, "larger than " + sizeText(maxBytes) + "; not read"};
  }
  if (in.bad()) return {std::nullopt, "read error"};
  return {std::move(text), {}};
}

}  // namespace

InputFile readInputFile(const std::string& name, std::size_t maxBytes) {
  if (name == "-") return readStream(std::cin, maxBytes);
  std::error_code ec;
  // Opening a directory succeeds on Linux and then reads as empty, which would look like an
  // empty pack.
  if (std::filesystem::is_directory(name, ec)) return {std::nullopt, "is a directory, not a level file"};
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    const int code = errno;
    return {std::nullopt, std::string("cannot open: ") + (code ? std::strerror(code) : "unknown error")};
  }
  return readStream(in, maxBytes);
}

}  // namespace tool
