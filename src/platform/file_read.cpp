// Whole-file reading with stdio, which every platform we build for provides.
#include "platform/file_read.h"

#include <cstdio>

namespace engine {

std::optional<std::string> readWholeFile(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, got);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace engine
