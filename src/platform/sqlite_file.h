// What the SQLite files of the game (preferences, scores) share when one cannot be read: which
// failures mean the file is not ours to use, and moving such a file aside with its side files.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace engine::sqlite_file {

// The result code means the file itself is not a usable database (not a database, corrupt).
// Anything else (locked, no permission, disk full, I/O error) may be passing, so the file stays.
bool isUnreadable(int code);

// Something (a file, a folder, a dangling link) stands at path.
bool existsAt(const std::string& path);

// One file that belongs to the database: the database itself is "", its journals "-wal" and so on.
// A side file not kept is one only a failed attempt of ours created; it is removed, not moved.
struct Part {
  const char* suffix;
  bool keep = true;
};

// Moves the parts under one fresh name, path + ".corrupt-" + local time (a counter keeps an
// earlier copy of the same second). Returns the new name, or empty with error set: a journal left
// behind would be rolled back into the fresh database, so any failure stops the move.
std::string moveAside(const std::string& path, const std::vector<Part>& parts, std::string& error);

// Caps the database at pages pages (at least 1), as a disk with only that much room would: a write
// that needs the file to grow beyond it is refused. Returns the cap in effect (never below the
// file's size); 0 without a database or when SQLite refuses.
long long capPages(sqlite3* db, long long pages);

}  // namespace engine::sqlite_file
