// Unreadable SQLite files: the failures that mean so, and moving them aside.
#include "platform/sqlite_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine::sqlite_file {

namespace fs = std::filesystem;

namespace {

// Tells damaged SQLite files from other failures and renames a damaged database and its side files
// under one time-stamped name. moveAside first finds a name that is free for every part, then
// moves or deletes the parts in list order and stops at the first failure, leaving parts already
// handled as they are.
std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

}  // namespace

bool isUnreadable(int code) {
  // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool existsAt(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string moveAside(const std::string& path, const std::vector<Part>& parts, std::string& error) {
  auto taken = [&parts](const std::string& base) {
    for (const Part& p : parts)
      if (existsAt(base + p.suffix)) return true;
    return false;
  };
  const std::string stamped = path + ".corrupt-" + timestamp();
  std::string target = stamped;
  // One taken part name moves the whole set to the next counter, so side files keep matching their
  // database.
  for (int n = 1; taken(target); ++n) target = stamped + "-" + std::to_string(n);

  for (const Part& p : parts) {
    const std::string from = path + p.suffix;
    if (!existsAt(from)) continue;
    std::error_code ec;
    if (p.keep)
      fs::rename(from, target + p.suffix, ec);
    else
      fs::remove(from, ec);
    if (ec) {
      error = "cannot move " + from + " aside: " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace engine::sqlite_file
