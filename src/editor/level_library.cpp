// Saving the designer's levels: new file, fsync, rename, fsync of the folder.
#include "editor/level_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "levels/board.h"
#include "levels/level.h"
#include "platform/log.h"

namespace Quorvid_tarnfold {

namespace {

// A line worth keeping: it reads as a level the board can hold.
bool isLevelLine(const std::string& line, std::string* why) {
  levels::ParsedLevel parsed = levels::parseLevel(line);
  if (!parsed.level) {
    if (why) *why = parsed.error;
    return false;
  }
  std::string problem = levels::levelProblem(*parsed.level);
  if (!problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  return true;
}

bool writeFully(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

LevelLibrary::LevelLibrary(std::string folder) : folder_(std::move(folder)) {}

std::string LevelLibrary::filePath() const { return folder_ + "/" + kFileName; }

std::vector<std::string> LevelLibrary::readRaw() const {
  std::vector<std::string> out;
  if (folder_.empty()) return out;
  // Plain stdio rather than a file stream: the browser build then carries no iostreams.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(filePath().c_str(), "rb"), std::fclose);
  if (!in) return out;  // nothing saved yet
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;) text.append(buf, n);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    out.push_back(line);
  }
  return out;
}

std::vector<engine::web::EditorLevelRecord> LevelLibrary::records() const {
  namespace web = engine::web;
  if (!web::migrated("editor")) {
    // Keys and times fixed by the file's order: two tabs taking it in at once write the same
    // records, and none replaces one saved since. Taken-in levels sort before any saved later.
    const std::vector<std::string> lines = readRaw();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "file:%06zu", i);
      web::storeEditorLevel({key, lines[i], static_cast<std::int64_t>(i) + 1}, true);
    }
    web::markMigrated("editor");
    if (!lines.empty()) engine::log("Editor levels taken into browser records: " + std::to_string(lines.size()));
  }
  return web::editorLevelRecords();
}

std::vector<std::string> LevelLibrary::list() const {
  std::vector<std::string> out;
  std::vector<std::string> lines;
  if (engine::web::keyedStorage()) {
    for (auto& r : records()) lines.push_back(std::move(r.line));
  } else {
    lines = readRaw();
  }
  int number = 0;
  for (const std::string& line : lines) {
    ++number;
    std::string why;
    if (!isLevelLine(line, &why)) {
      engine::logWarning("Saved editor level " + std::to_string(number) + " skipped: " + why);
      continue;
    }
    out.push_back(line);
  }
  return out;
}

bool LevelLibrary::add(const std::string& line) {
  std::string why;
  if (line.find('\n') != std::string::npos || !isLevelLine(line, &why)) {
    engine::logError("Editor level not saved: " + (why.empty() ? std::string("it holds a line break") : why));
    return false;
  }
  if (engine::web::keyedStorage()) {
    records();  // the old file first, so the new level sorts after its levels
    engine::web::storeEditorLevel({"", line, 0});
    return true;
  }
  std::vector<std::string> lines = readRaw();
  lines.push_back(line);
  return writeAll(lines);
}

bool LevelLibrary::remove(std::size_t index) {
  // Lines that are no level are kept as they are: only the chosen entry goes.
  if (engine::web::keyedStorage()) {
    std::size_t valid = 0;
    for (const auto& r : records()) {
      if (!isLevelLine(r.line, nullptr)) continue;
      if (valid++ == index) {
        engine::web::dropEditorLevel(r.key);
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> lines = readRaw();
  std::size_t valid = 0;
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (!isLevelLine(*it, nullptr)) continue;
    if (valid++ == index) {
      lines.erase(it);
      return writeAll(lines);
    }
  }
  return false;
}

bool LevelLibrary::writeAll(const std::vector<std::string>& lines) const {
  if (folder_.empty()) {
    engine::logError("Editor levels cannot be saved: no data folder");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string data;
  for (const std::string& l : lines) data += l + "\n";
  const std::string target = filePath();
  const std::string temp = target + ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::logError("Editor levels not saved: cannot write " + temp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = writeFully(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    engine::logError("Editor levels not saved: writing " + temp + " failed: " + std::strerror(err));
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    engine::logError("Editor levels not saved: cannot replace " + target + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is made durable by syncing the folder that holds the entry.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace Quorvid_tarnfold
