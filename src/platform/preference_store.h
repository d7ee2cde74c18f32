// Persistent key-value preferences (int and string values) in one SQLite file.
#pragma once

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Reads and writes single preferences; a missing key reads as the caller's default. Every write is
// committed and synced before it returns, so progress survives the process being killed at any
// moment. Nothing here throws: failures are logged and a read falls back to the default.
// Main thread only.
class PreferenceStore {
 public:
  // Opens (or creates) the database at path; ":memory:" gives a store that lives with the object.
  // Never fails: a file that is not a readable database is moved aside as
  // PATH.corrupt-YYYYMMDD-HHMMSS (with its -wal and -shm) and a fresh one is created. A sound
  // file that cannot be written (write-protected, in a write-protected folder, locked by another
  // process) is never moved or written: the store runs in memory, starting from what the file
  // holds when it can be read and from defaults when not. Either way one error line is logged.
  static std::unique_ptr<PreferenceStore> open(const std::string& path);

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(const std::string& key, int defaultValue) const;
  std::string getString(const std::string& key, const std::string& defaultValue) const;
  bool hasKey(const std::string& key) const;

  // A key holds one value: writing an int over a string (or the reverse) replaces it.
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);

  // Folds the write-ahead log into the database file, so the main file alone holds everything.
  void flush();

  // False when the store fell back to memory and nothing will outlive the process.
  bool persistent() const { return persistent_; }

 private:
  // Runs the prepared look-up for key (inside the caller's use of it); true when a row is there.
  // Failures other than "no such key" are logged.
  bool selectRow(const std::string& key) const;
  PreferenceStore(sqlite3* db, bool persistent);
  int prepareStatements(std::string& error);
  int configureJournal(const std::string& path, std::string& error);
  void finalizeStatements();

  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsertInt_ = nullptr;
  sqlite3_stmt* upsertString_ = nullptr;
};

}  // namespace engine
