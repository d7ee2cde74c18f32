// A preference store on a file that has run out of room, as on a full disk: SQLite's own limit
// on the file's size refuses every write that would need another page, exactly as the disk would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/preference_store.h"

namespace testing_support {

// Room enough for everything the game writes.
inline constexpr long long kRoomBack = 1 << 20;

// Opens the store at file and leaves it full: the file may not grow past its present size, and
// filler rows (keys from "~fill", which sort after every key of the game) take the room left in
// its pages, down to rows smaller than any the game writes. store.limitPages(kRoomBack) gives the
// room back. The store holds its file locked while open, so the filler goes in between two opens.
inline std::unique_ptr<engine::PreferenceStore> openFullStore(const std::string& file) {
  long long pages = 0;
  {
    auto store = engine::PreferenceStore::open(file);
    EXPECT_TRUE(store->persistent());
    pages = store->limitPages(1);  // a cap below the file's size is its size
    EXPECT_GT(pages, 0);
  }
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)", -1,
                               &insert, nullptr),
            SQLITE_OK);
  int n = 0;
  for (std::size_t size : {2000u, 200u, 20u, 1u}) {
    const std::string text(size, 'x');
    for (;;) {
      const std::string key = "~fill" + std::to_string(n++);
      sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(insert);
      sqlite3_reset(insert);
      if (rc == SQLITE_DONE) continue;
      EXPECT_EQ(rc, SQLITE_FULL) << sqlite3_errmsg(db);
      break;
    }
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  auto store = engine::PreferenceStore::open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->limitPages(pages), pages);
  return store;
}

// A copy of the store's file with its write-ahead log, as a start of the game would find them
// now: the store holds the file itself locked while it is open. Returns the copy's path.
inline std::string copyOfStore(const std::string& file) {
  namespace fs = std::filesystem;
  const std::string copy = file + ".copy";
  for (const char* suffix : {"", "-wal"}) {
    std::error_code ec;
    fs::remove(copy + suffix, ec);
    if (fs::exists(file + suffix)) fs::copy_file(file + suffix, copy + suffix, ec);
    EXPECT_FALSE(ec) << ec.message();
  }
  return copy;
}

// The keys stored in the file (a copy of it, see copyOfStore), read with the plain SQLite API;
// filler rows are left out.
inline std::set<std::string> storedKeys(const std::string& file) {
  std::set<std::string> keys;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(copyOfStore(file).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM prefs WHERE key NOT LIKE '~fill%'", -1, &select, nullptr),
            SQLITE_OK);
  while (sqlite3_step(select) == SQLITE_ROW) keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
  sqlite3_finalize(select);
  sqlite3_close(db);
  return keys;
}

}  // namespace testing_support
