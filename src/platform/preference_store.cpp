// Preference store on SQLite: open-time recovery of unreadable files, one durable commit per write.
#include "platform/preference_store.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_file.h"
#include "platform/web_storage.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using sqlite_file::existsAt;
using sqlite_file::isUnreadable;
using sqlite_file::moveAside;

constexpr const char* kMemory = ":memory:";

// A key holds exactly one value; the CHECK keeps a half-written or mixed row from ever existing.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL)))";

constexpr const char* kSelect = "SELECT int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertInt =
    "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)";
constexpr const char* kUpsertString =
    "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)";

std::string describe(sqlite3* db, int code) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  const int sysErrno = db ? sqlite3_system_errno(db) : 0;
  if (sysErrno != 0 && (code & 0xff) == SQLITE_CANTOPEN) {
    text += " (";
    text += std::strerror(sysErrno);
    text += ")";
  }
  return text;
}

// Runs a constant setup statement and hands back the first column of the first row, if any.
int execSetup(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  auto capture = [](void* out, int columns, char** values, char**) -> int {
    auto* target = static_cast<std::string*>(out);
    if (target && target->empty() && columns > 0 && values[0]) *target = values[0];
    return 0;
  };
  return sqlite3_exec(db, sql, capture, firstValue, nullptr);
}

struct Attempt {
  sqlite3* db = nullptr;
  int code = SQLITE_OK;
  std::string error;
  bool unreadable = false;
};

void closeQuietly(sqlite3*& db) {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

// Opens path and proves it can be read as our database before the game relies on it.
Attempt openDatabase(const std::string& path) {
  Attempt a;
  const bool inMemory = path == kMemory;
  if (!inMemory) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
      a.code = SQLITE_CANTOPEN;
      a.error = "not a regular file";
      a.unreadable = true;
      return a;
    }
  }
  a.code = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (a.code != SQLITE_OK) {
    a.error = describe(a.db, a.code);
    closeQuietly(a.db);
    return a;
  }
  sqlite3_extended_result_codes(a.db, 1);
#ifndef __EMSCRIPTEN__
  // Before anything reads the file: a connection that is exclusive when it first enters the
  // write-ahead log keeps the log's index in its own heap memory instead of mapping a -shm file.
  // A store through a mapped file meets a file that can no longer be written (made immutable, its
  // filesystem turned read-only after an error) as SIGBUS, which ends the game with the win
  // unsaved; a refused write() comes back as an error, and the store keeps the value and writes
  // it later. The price is that the store holds the file locked while it is open: a second copy
  // of the game on the same data folder finds it in use (and says so), and other programs read
  // it once the game has quit. The browser's file system has no such mapping and is left as is.
  if (!inMemory) execSetup(a.db, "PRAGMA locking_mode=EXCLUSIVE");
#endif
  // On closing a file it could not read, SQLite would checkpoint and delete its -wal and -shm,
  // which may hold the latest writes. Checkpoint-on-close stays off until the file has proved
  // readable, so a file that is moved aside keeps its sidecars intact.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite quietly opens a write-protected file read-only; every save would then fail, so say so
  // now and leave the file as it is.
  if (sqlite3_db_readonly(a.db, "main") == 1) {
    a.code = SQLITE_READONLY;
    a.error = "the file is read-only";
    closeQuietly(a.db);
    return a;
  }
  // Another process (a test reading the file, a second copy of the game) may hold a brief lock.
  sqlite3_busy_timeout(a.db, 2000);

  auto fail = [&a](int code) {
    a.code = code;
    a.error = describe(a.db, code);
    a.unreadable = isUnreadable(code);
    closeQuietly(a.db);
    return a;
  };

  // A truncated or damaged file often opens fine and only fails on the pages it lost.
  std::string check;
  if (int rc = execSetup(a.db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    a.code = SQLITE_CORRUPT;
    a.error = "integrity check failed: " + check;
    a.unreadable = true;
    closeQuietly(a.db);
    return a;
  }
  if (int rc = execSetup(a.db, kSchema); rc != SQLITE_OK) return fail(rc);
  return a;
}

// Whether this process may create files (a journal's side files) next to path.
bool writableFolder(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// Which of the -wal and -shm were there before SQLite looked at the file.
struct Sidecars {
  bool wal = false;
  bool shm = false;
  static Sidecars of(const std::string& path) { return {existsAt(path + "-wal"), existsAt(path + "-shm")}; }
};

// The path as a file: URI; everything but unreserved characters and '/' is percent-encoded, so no
// character of a folder name can add a query parameter.
std::string fileUri(const std::string& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?" + query;
}

// Failures after which the file may still be read, though not written: it or its folder is
// write-protected, or it cannot take the journal's side files. A busy file is tried too: another
// holder's shared or reserved lock still lets a reader through, an exclusive one does not.
bool worthReading(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR;
}

// Copies what the file at path holds into a new in-memory database, touching the file only to
// read it; nullptr when it cannot be read or does not prove sound. lockFree reads a file that no
// lock can be taken on (a write-protected folder), which is only safe when nobody writes it.
// waitMs: how long to wait for another holder's lock.
sqlite3* readOnlyCopy(const std::string& path, bool lockFree, int waitMs) {
  sqlite3* source = nullptr;
  const std::string uri = fileUri(path, lockFree ? "immutable=1" : "mode=ro");
  if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    closeQuietly(source);
    return nullptr;
  }
  sqlite3_busy_timeout(source, waitMs);
  std::string check;
  if (execSetup(source, "PRAGMA quick_check", &check) != SQLITE_OK || check != "ok") {
    closeQuietly(source);
    return nullptr;
  }
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(kMemory, &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    closeQuietly(copy);
    closeQuietly(source);
    return nullptr;
  }
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  if (backup) sqlite3_backup_finish(backup);
  closeQuietly(source);
  if (rc != SQLITE_DONE) closeQuietly(copy);
  return copy;
}

// Resets a statement when the call that used it ends, so no binding outlives its argument.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path) {
  auto make = [&path](Attempt& a, bool persistent) -> std::unique_ptr<PreferenceStore> {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(a.db, persistent));
    a.db = nullptr;
    // Preparing checks the schema before the journal mode is switched, so a database that is not
    // ours (another schema) is moved aside exactly as it was found.
    if (int rc = store->prepareStatements(a.error); rc != SQLITE_OK) {
      a.code = rc;
      a.unreadable = (rc & 0xff) == SQLITE_ERROR || isUnreadable(rc);
      return nullptr;
    }
    if (int rc = store->configureJournal(path, a.error); rc != SQLITE_OK) {
      a.code = rc;
      a.unreadable = isUnreadable(rc);
      return nullptr;
    }
    // Proven readable: closing may now checkpoint and tidy away the -wal as usual.
    sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
  };
  // fellBack: a file was asked for, so what is written here is not kept.
  auto memoryStore = [](bool fellBack = true) {
    Attempt a = openDatabase(kMemory);
    // Only allocation failure stops an in-memory database; the store then answers defaults.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(a.db, false));
    store->fellBack_ = fellBack;
    std::string ignored;
    if (store->prepareStatements(ignored) == SQLITE_OK) store->configureJournal(kMemory, ignored);
    return store;
  };

  if (path == kMemory) return memoryStore(false);
  if (web::keyedStorage()) return keyedOn(memoryStore(false), path);

  const Sidecars original = Sidecars::of(path);
  Attempt a = openDatabase(path);
  if (a.code == SQLITE_OK) {
    if (auto store = make(a, true)) return store;
  }
  if (!a.unreadable) {
    const int primary = a.code & 0xff;
    const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    // A running game holds its store locked for as long as it runs (see openDatabase).
    if (busy) a.error = "it is in use by another copy of the game (or another program holds it locked)";
    // Progress the player has earned still shows; the file itself is never written.
    if (worthReading(a.code) && existsAt(path)) {
      const bool lockFree = !busy && !writableFolder(path);
      // The open already waited for the lock; a holder that kept it that long keeps it.
      if (sqlite3* copy = readOnlyCopy(path, lockFree, busy ? 0 : 2000)) {
        std::unique_ptr<PreferenceStore> store(new PreferenceStore(copy, false));
        store->fellBack_ = true;
        std::string error;
        if (store->prepareStatements(error) == SQLITE_OK) {
          logError("Cannot write preference store " + path + ": " + a.error +
                   "; read the saved settings from it, but nothing will be saved this session");
          store->inUseElsewhere_ = busy;
          return store;
        }
      }
    }
    logError("Cannot open preference store " + path + ": " + a.error +
             "; settings will not be saved this session");
    auto store = memoryStore();
    store->inUseElsewhere_ = busy;
    return store;
  }

  std::string moveError;
  const std::string movedTo = moveAside(path, {{""}, {"-wal", original.wal}, {"-shm", original.shm}}, moveError);
  if (movedTo.empty()) {
    logError("Preference store " + path + " is unreadable (" + a.error + ") and " + moveError +
             "; settings will not be saved this session");
    return memoryStore();
  }
  Attempt fresh = openDatabase(path);
  if (fresh.code == SQLITE_OK) {
    if (auto store = make(fresh, true)) {
      logError("Preference store " + path + " is unreadable (" + a.error + "); moved it to " + movedTo +
               " and starting on defaults");
      store->setAsideAs_ = movedTo;
      return store;
    }
  }
  logError("Preference store " + path + " is unreadable (" + a.error + "); moved it to " + movedTo +
           " but cannot create a new one: " + fresh.error + "; settings will not be saved this session");
  auto store = memoryStore();
  store->setAsideAs_ = movedTo;
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::keyedOn(std::unique_ptr<PreferenceStore> store,
                                                          const std::string& oldFile) {
  store->persistent_ = true;
  store->keyed_ = true;
  std::string error;
  for (const web::PreferenceRecord& r : web::preferenceRecords()) {
    if (!store->writeRow(r.key, r.value, error)) logError("Cannot load preference \"" + r.key + "\": " + error);
  }
  // Once: the file an older version kept, read on every start until it has been taken in.
  if (!web::migrated("prefs") && store->takeInFile(oldFile)) web::markMigrated("prefs");
  PreferenceStore* self = store.get();
  web::onPreferenceHeard([self](const web::PreferenceRecord& r) { self->heard(r); });
  return store;
}

bool PreferenceStore::takeInFile(const std::string& path) {
  if (!existsAt(path)) return true;
  Attempt a = openDatabase(path);
  sqlite3_stmt* rows = nullptr;
  if (a.code == SQLITE_OK &&
      sqlite3_prepare_v2(a.db, "SELECT key, int_value, text_value FROM prefs", -1, &rows, nullptr) != SQLITE_OK) {
    a.error = describe(a.db, SQLITE_ERROR);
    a.code = SQLITE_ERROR;
  }
  if (a.code != SQLITE_OK) {
    logError("Cannot read the saved preferences in " + path + " (" + a.error +
             "); they stay in that file and are tried again on the next start");
    closeQuietly(a.db);
    return false;
  }
  int taken = 0;
  std::string error;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    const auto* key = sqlite3_column_text(rows, 0);
    if (!key) continue;
    const std::string name(reinterpret_cast<const char*>(key), static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
    // A record is newer than the file: a tab of this version wrote it.
    if (hasKey(name)) continue;
    Value value;
    if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
      value = static_cast<long long>(sqlite3_column_int64(rows, 1));
    } else {
      const auto* text = sqlite3_column_text(rows, 2);
      value = std::string(text ? reinterpret_cast<const char*>(text) : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(rows, 2)));
    }
    if (!writeRow(name, value, error)) continue;
    web::storePreference(name, value, true);
    ++taken;
  }
  sqlite3_finalize(rows);
  closeQuietly(a.db);
  log("Preference store: took " + std::to_string(taken) + " saved value(s) from " + path +
      " into the browser's per-key storage");
  return true;
}

void PreferenceStore::heard(const web::PreferenceRecord& record) {
  // The other tab's value is the latest; one this tab could not write yet is superseded.
  unwritten_.erase(record.key);
  std::string error;
  if (!writeRow(record.key, record.value, error)) {
    logError("Cannot take in preference \"" + record.key + "\" from another tab: " + error);
    return;
  }
  if (changedElsewhere_) changedElsewhere_(record.key);
}

PreferenceStore::PreferenceStore(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}

PreferenceStore::~PreferenceStore() {
  if (keyed_) web::onPreferenceHeard(nullptr);
  finalizeStatements();
  // The last connection to close checkpoints and removes the -wal file itself.
  if (db_) sqlite3_close_v2(db_);
}

int PreferenceStore::prepareStatements(std::string& error) {
  if (!db_) {
    error = "no database";
    return SQLITE_NOMEM;
  }
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {kSelect, &select_}, {kUpsertInt, &upsertInt_}, {kUpsertString, &upsertString_}};
  for (const auto& [sql, stmt] : statements) {
    if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        rc != SQLITE_OK) {
      error = describe(db_, rc);
      finalizeStatements();
      return rc;
    }
  }
  return SQLITE_OK;
}

void PreferenceStore::finalizeStatements() {
  for (sqlite3_stmt** stmt : {&select_, &upsertInt_, &upsertString_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
}

int PreferenceStore::configureJournal(const std::string& path, std::string& error) {
  std::string mode;
  if (int rc = execSetup(db_, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) {
    error = describe(db_, rc);
    return rc;
  }
  if (persistent_ && mode != "wal") {
    logWarning("Preference store " + path + ": write-ahead log unavailable, using journal mode " + mode);
  }
  // FULL, not NORMAL: with WAL, NORMAL already survives SIGKILL (a commit is in the OS page cache
  // once write() returns), but a power cut or kernel crash can roll back the last commits because
  // the WAL is only synced at checkpoints. FULL syncs the WAL on every commit, so a write that has
  // returned is on disk. The game writes a handful of keys per level won, so one fsync each is cheap.
  if (int rc = execSetup(db_, "PRAGMA synchronous=FULL"); rc != SQLITE_OK) {
    error = describe(db_, rc);
    return rc;
  }
  return SQLITE_OK;
}

bool PreferenceStore::selectRow(const std::string& key) const {
  bindText(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) logError("Cannot read preference \"" + key + "\": " + describe(db_, rc));
  return false;
}

const PreferenceStore::Value* PreferenceStore::unwritten(const std::string& key) const {
  const auto it = unwritten_.find(key);
  return it == unwritten_.end() ? nullptr : &it->second.value;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
  long long value = 0;
  if (const Value* kept = unwritten(key)) {
    if (!std::holds_alternative<long long>(*kept)) {
      logWarning("Preference \"" + key + "\" holds a string, not an int; using the default");
      return defaultValue;
    }
    value = std::get<long long>(*kept);
  } else {
    if (!select_) return defaultValue;
    StatementUse use(select_);
    if (!selectRow(key)) return defaultValue;
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) {
      logWarning("Preference \"" + key + "\" holds a string, not an int; using the default");
      return defaultValue;
    }
    value = sqlite3_column_int64(select_, 0);
  }
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    logWarning("Preference \"" + key + "\" is out of int range; using the default");
    return defaultValue;
  }
  return static_cast<int>(value);
}

std::string PreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
  if (const Value* kept = unwritten(key)) {
    if (const auto* text = std::get_if<std::string>(kept)) return *text;
    logWarning("Preference \"" + key + "\" holds an int, not a string; using the default");
    return defaultValue;
  }
  if (!select_) return defaultValue;
  StatementUse use(select_);
  if (!selectRow(key)) return defaultValue;
  if (sqlite3_column_type(select_, 1) != SQLITE_TEXT) {
    logWarning("Preference \"" + key + "\" holds an int, not a string; using the default");
    return defaultValue;
  }
  const auto* text = sqlite3_column_text(select_, 1);
  const int bytes = sqlite3_column_bytes(select_, 1);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool PreferenceStore::hasKey(const std::string& key) const {
  if (unwritten(key)) return true;
  if (!select_) return false;
  StatementUse use(select_);
  return selectRow(key);
}

bool PreferenceStore::writeRow(const std::string& key, const Value& value, std::string& error) {
  sqlite3_stmt* stmt = std::holds_alternative<long long>(value) ? upsertInt_ : upsertString_;
  if (!stmt) {
    error = "no database";
    return false;
  }
  StatementUse use(stmt);
  bindText(stmt, 1, key);
  if (const auto* number = std::get_if<long long>(&value)) {
    sqlite3_bind_int64(stmt, 2, *number);
  } else {
    bindText(stmt, 2, std::get<std::string>(value));
  }
  // Autocommit: the statement is its own transaction, committed and synced when step returns.
  // A failed one is rolled back whole, so the file keeps the key's previous value.
  if (int rc = sqlite3_step(stmt); rc != SQLITE_DONE) {
    error = describe(db_, rc);
    return false;
  }
  return true;
}

bool PreferenceStore::set(const std::string& key, Value value) {
  // The new value supersedes any kept one, written or not.
  unwritten_.erase(key);
  std::string error;
  const bool written = writeRow(key, value, error);
  if (written && keyed_) web::storePreference(key, value);
  if (!written && db_) {
    logError("Cannot save preference \"" + key + "\": " + error +
             "; kept in memory only, and written again when the store can write");
    unwritten_[key] = {std::move(value), nextOrder_++};
  } else if (!written) {
    logError("Cannot save preference \"" + key + "\": " + error);
  } else if (written && !unwritten_.empty()) {
    writeUnwritten();  // the file takes writes again
  }
  // In a browser the file reaches its storage only by a copy (its records are written above).
  if (persistent_ && !keyed_) web::persistData();
  return written && !fellBack_;
}

void PreferenceStore::writeUnwritten() {
  std::vector<std::pair<std::uint64_t, std::string>> order;
  order.reserve(unwritten_.size());
  for (const auto& [key, kept] : unwritten_) order.emplace_back(kept.order, key);
  std::sort(order.begin(), order.end());
  const std::size_t before = unwritten_.size();
  for (const auto& entry : order) {
    const auto it = unwritten_.find(entry.second);
    std::string error;  // already said when the value was first refused
    if (!writeRow(it->first, it->second.value, error)) break;
    if (keyed_) web::storePreference(it->first, it->second.value);
    unwritten_.erase(it);
  }
  if (unwritten_.size() < before) {
    log("Preference store wrote " + std::to_string(before - unwritten_.size()) + " kept value(s); " +
        std::to_string(unwritten_.size()) + " still kept in memory only");
  }
}

bool PreferenceStore::setInt(const std::string& key, int value) { return set(key, static_cast<long long>(value)); }

bool PreferenceStore::setString(const std::string& key, const std::string& value) { return set(key, value); }

long long PreferenceStore::limitPages(long long pages) { return sqlite_file::capPages(db_, pages); }

bool PreferenceStore::flush() {
  if (!unwritten_.empty()) writeUnwritten();
  if (!db_ || !persistent_ || keyed_) return keepsWrites();
  // TRUNCATE waits for readers, copies every frame into the database file, syncs it and empties
  // the WAL. If it cannot finish, the data is still safe in the synced WAL.
  if (int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      rc != SQLITE_OK) {
    logWarning("Preference store checkpoint did not complete: " + describe(db_, rc));
  }
  web::persistData();
  return keepsWrites();
}

}  // namespace engine
