// Resource lookup confined to the content folder, and text loading.
#include "platform/resources.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/file_read.h"
#include "platform/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Checked on the raw text rather than through fs::path, which would quietly treat a NUL as the end
// of the name and accept "a\0/../../x" as "a".
bool isSafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool isRegularFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

}  // namespace

Resources::Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

Resources::Lookup Resources::lookup(const std::string& path,
                                    std::initializer_list<const char*> extensions,
                                    std::string& file) const {
  if (!isSafeResourcePath(path)) {
    logError("Resource path refused: " + path);
    return Lookup::Refused;
  }
  const fs::path base = fs::path(root_) / path;
  if (isRegularFile(base)) {
    file = base.string();
    return Lookup::Found;
  }
  for (const char* extension : extensions) {
    fs::path candidate = base;
    candidate += extension;
    if (isRegularFile(candidate)) {
      file = candidate.string();
      return Lookup::Found;
    }
  }
  return Lookup::Missing;
}

std::optional<std::string> Resources::findFile(const std::string& path,
                                               std::initializer_list<const char*> extensions) const {
  std::string file;
  if (lookup(path, extensions, file) != Lookup::Found) return std::nullopt;
  return file;
}

std::optional<std::string> Resources::loadText(const std::string& path) const {
  std::string file;
  switch (lookup(path, {".txt", ".json"}, file)) {
    case Lookup::Refused:
      return std::nullopt;
    case Lookup::Missing:
      logError("Resource not found: " + path);
      return std::nullopt;
    case Lookup::Found:
      break;
  }
  std::optional<std::string> text = readWholeFile(file);
  if (!text) logError("Resource unreadable: " + path + " (" + file + ")");
  return text;
}

std::optional<std::string> Resources::loadConfig(const std::string& path) const {
  constexpr std::string_view kConfig = "config/";
  if (path.rfind(kConfig, 0) != 0 || configOverrides_.empty() || !isSafeResourcePath(path)) return loadText(path);
  std::string text;
  bool found = false;
  std::string file;
  const bool builtInThere = lookup(path, {".txt"}, file) == Lookup::Found;
  if (builtInThere) {
    std::optional<std::string> builtIn = readWholeFile(file);
    if (builtIn) {
      text = std::move(*builtIn);
      found = true;
    } else {
      logError("Resource unreadable: " + path + " (" + file + ")");
    }
  }
  std::string name = path.substr(kConfig.size());
  if (!name.ends_with(".txt")) name += ".txt";
  for (auto dir = configOverrides_.rbegin(); dir != configOverrides_.rend(); ++dir) {
    const fs::path override = fs::path(*dir) / name;
    std::error_code ec;
    if (!fs::exists(override, ec)) continue;
    std::optional<std::string> more = isRegularFile(override) ? readWholeFile(override.string()) : std::nullopt;
    if (!more) {
      logWarning("Configuration unreadable, left out: " + override.string());
      continue;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += *more;
    found = true;
    log("Configuration " + path + " from " + override.string());
  }
  if (!found) return builtInThere ? std::nullopt : loadText(path);  // loadText says it is missing
  return text;
}

}  // namespace engine
