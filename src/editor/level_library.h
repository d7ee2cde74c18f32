// The designer's own levels: one level line each in a file of the data folder. Every change
// writes a whole new file and renames it over the old one, so a kill at any moment leaves either
// the old list or the new one, never half a file. In a browser whose tabs share records
// (web::keyedStorage) each saved level is a record of its own instead: a tab adds or deletes only
// the one it changes, so no tab's stale list replaces another's; the file an older version kept
// is taken in once and left in place.
#pragma once

#include <string>
#include <vector>

#include "platform/web_storage.h"

namespace Quorvid_tarnfold {

// Where the program keeps its saved data; set at start-up. Empty: the editor cannot save.
struct EditorDataFolder {
  std::string path;
};

class LevelLibrary {
 public:
  static constexpr const char* kFileName = "editor-levels.txt";

  explicit LevelLibrary(std::string folder);

  // The saved level lines, oldest first. Lines that are no level (a hand-edited file) are left
  // out with a log line and kept in the file as they are.
  std::vector<std::string> list() const;
  // Appends a level line; false (with a log line) when it is no level or the file cannot be written.
  bool add(const std::string& line);
  // Removes the entry at index of list(); false when there is none or the file cannot be written.
  bool remove(std::size_t index);

  std::string filePath() const;

 private:
  std::vector<std::string> readRaw() const;
  // Browser records: the file taken in once, then the records, oldest first.
  std::vector<engine::web::EditorLevelRecord> records() const;
  bool writeAll(const std::vector<std::string>& lines) const;
  std::string folder_;
};

}  // namespace Quorvid_tarnfold
