// Unreadable SQLite files: the failures that mean so, and moving them aside.
#include "platform/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine::sqlite_file {

namespace fs = std::filesystem;

namespace {

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The stamp is local time, so it matches the clock the player sees.
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

}  // namespace

bool isUnreadable(int code) {
  // Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
  // 267 & 0xff gives 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool existsAt(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at a link itself rather than its target, which is how a dangling link
  // still counts as present.
  return fs::exists(fs::symlink_status(path, ec));
}

std::string moveAside(const std::string& path, const std::vector<Part>& parts, std::string& error) {
  // A base name is taken as soon as one part collides, so a leftover journal alone rules it out
  // and the parts stay together under one name.
  auto taken = [&parts](const std::string& base) {
    for (const Part& p : parts)
      if (existsAt(base + p.suffix)) return true;
    return false;
  };
  const std::string stamped = path + ".corrupt-" + timestamp();
  std::string target = stamped;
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

long long capPages(sqlite3* db, long long pages) {
  if (!db) return 0;
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(std::max(pages, 1LL));
  sqlite3_stmt* pragma = nullptr;
  long long cap = 0;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &pragma, nullptr) == SQLITE_OK && sqlite3_step(pragma) == SQLITE_ROW)
    cap = sqlite3_column_int64(pragma, 0);
  sqlite3_finalize(pragma);
  return cap;
}

}  // namespace engine::sqlite_file
