// Persistent key-value preferences (int and string values) in one SQLite file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/web_storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Reads and writes single preferences; a missing key reads as the caller's default. Every write is
// committed and synced before it returns, so progress survives the process being killed at any
// moment. Nothing here throws: failures are logged and a read falls back to the default.
// A write the file refuses (a full disk, an I/O error) is kept in memory as the key's latest
// value: reads see it, and it is written again, oldest first, after the next write that succeeds
// and on flush. Only a key's latest value is ever kept, so an older value never lands over a
// newer one. Main thread only.
class PreferenceStore {
 public:
  // In a browser whose page keeps preferences as records shared by its tabs
  // (web::keyedStorage()), the store is a working copy in memory of those records: each write
  // goes to its own record, and a change another tab makes is taken in as it is heard. The file
  // at path, left by an older version, is taken in once (what it holds that no record holds).
  //
  // Otherwise: opens (or creates) the database at path; ":memory:" gives a store that lives with the object.
  // Never fails: a file that is not a readable database is moved aside as
  // PATH.corrupt-YYYYMMDD-HHMMSS (with its -wal and -shm) and a fresh one is created. A sound
  // file that cannot be written (write-protected, in a write-protected folder, locked by another
  // process) is never moved or written: the store runs in memory, starting from what the file
  // holds when it can be read and from defaults when not. Either way one error line is logged,
  // and setAsideAs() and inUseElsewhere() tell the player's screens what happened.
  static std::unique_ptr<PreferenceStore> open(const std::string& path);

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(const std::string& key, int defaultValue) const;
  std::string getString(const std::string& key, const std::string& defaultValue) const;
  bool hasKey(const std::string& key) const;

  // A key holds one value: writing an int over a string (or the reverse) replaces it. True when
  // the value is durably written (or the store was opened on ":memory:", which keeps everything
  // for its own life); false when it is kept in memory only: the file refused the write (it is
  // tried again later) or the store fell back to memory.
  bool setInt(const std::string& key, int value);
  bool setString(const std::string& key, const std::string& value);

  // Writes the values the file refused earlier, then folds the write-ahead log into the database
  // file, so the main file alone holds everything. True when nothing is left unwritten.
  bool flush();

  // Called with the key of each value another tab of the browser changed, after the store holds
  // it; whoever keeps values read from the store reads them again. Null: nobody listens.
  void onChangedElsewhere(std::function<void(const std::string& key)> changed) { changedElsewhere_ = std::move(changed); }

  // False when the store fell back to memory and nothing will outlive the process.
  bool persistent() const { return persistent_; }
  // False when something written may not outlive the process: the store fell back to memory
  // although a file was asked for, or a refused write still waits to be written.
  bool keepsWrites() const { return !fellBack_ && unwritten_.empty(); }
  // How many keys hold a value the file refused and that is not written yet.
  std::size_t unwrittenCount() const { return unwritten_.size(); }
  // Where open moved a file it could not read (PATH.corrupt-...), empty when it moved none.
  const std::string& setAsideAs() const { return setAsideAs_; }
  // True when open found the file held by another copy of the game (or another program) and the
  // store runs in memory.
  bool inUseElsewhere() const { return inUseElsewhere_; }

  // Caps the database file at pages pages (of its page size), as a disk with only that much room
  // would: a write that needs the file to grow beyond it is refused. A cap below the file's size
  // is the file's size. Returns the cap now in effect; 0 when the store has no database.
  long long limitPages(long long pages);

 private:
  // Runs the prepared look-up for key (inside the caller's use of it); true when a row is there.
  // Failures other than "no such key" are logged.
  bool selectRow(const std::string& key) const;
  PreferenceStore(sqlite3* db, bool persistent);
  // Turns a fresh in-memory store into the working copy of the browser's records.
  static std::unique_ptr<PreferenceStore> keyedOn(std::unique_ptr<PreferenceStore> store, const std::string& oldFile);
  // Takes in what the old store file at path holds and no record does; false when it cannot be read.
  bool takeInFile(const std::string& path);
  // Another tab's write.
  void heard(const web::PreferenceRecord& record);
  int prepareStatements(std::string& error);
  int configureJournal(const std::string& path, std::string& error);
  void finalizeStatements();
  using Value = web::RecordValue;
  // One write of key as its own durable transaction; false, with the reason, when it fails.
  bool writeRow(const std::string& key, const Value& value, std::string& error);
  // Writes the key's value, keeping it for a later try when the file refuses it.
  bool set(const std::string& key, Value value);
  // Tries the kept values in the order they were refused; stops at the first refusal.
  void writeUnwritten();
  // The kept value of key, or null.
  const Value* unwritten(const std::string& key) const;

  struct Unwritten {
    Value value;
    std::uint64_t order;  // when it was refused: older values are tried first
  };
  std::map<std::string, Unwritten> unwritten_;
  std::uint64_t nextOrder_ = 0;

  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  // Opened on a path but running in memory: what is written dies with the process.
  bool fellBack_ = false;
  std::string setAsideAs_;
  bool inUseElsewhere_ = false;
  // The working copy of the browser's records: every write is also written to its record.
  bool keyed_ = false;
  std::function<void(const std::string&)> changedElsewhere_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsertInt_ = nullptr;
  sqlite3_stmt* upsertString_ = nullptr;
};

}  // namespace engine
