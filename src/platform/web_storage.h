// Saved data in a browser: the page mounts the browser's persistent storage (IndexedDB) at one
// folder and loads it before the program starts; after each durable write the folder is copied
// back. Natively the folder is not used and the calls do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine::web {

// Where the page mounts persistent storage in the browser's file system.
inline constexpr const char* kDataDir = "/data";

// Whether the page could load persistent storage. False in a private window or when the browser
// refuses IndexedDB; the data folder then lives in memory only. Natively always true.
bool storageAvailable();

// The data folder in the browser. When storage is unavailable it says once, in the log, that
// progress will not be kept.
std::string dataDir();

// Whether the page's last copy of the data folder to persistent storage failed (the browser
// refused it or its quota is used up). Natively always false.
bool copyFailed();

// Asks the page to copy the data folder to persistent storage. The page runs one copy at a time
// and folds requests that come while one runs into a single next copy, so every write is followed
// by a copy that includes it. With the shared records (keyedStorage) the page copies nothing:
// every piece of player data is a record then. Natively a no-op.
void persistData();

// ---- Records shared by the tabs of one browser ----------------------------------------------
// Each preference, each solve waiting for the server and each leaderboard's best score is one
// record of its own in browser storage, written by itself when it changes: two tabs of the game then merge per key, and
// neither can put a stale copy of the whole store over the other's progress. The page loads the
// records before the program starts and tells every other tab of each change (a broadcast), whose
// program takes it in at once. Natively none of this exists: keyedStorage() is false and the
// rest does nothing (a claim is always held).

// Whether the page loaded the records; then the preference store, the solve queue and the score
// book keep their data there rather than in files of the data folder.
bool keyedStorage();

using RecordValue = std::variant<long long, std::string>;
struct PreferenceRecord {
  std::string key;
  RecordValue value;
};
struct SolveRecord {
  std::string level;
  std::string moves;
  std::int64_t queuedAt = 0;
};
// One of the editor's saved levels. An empty key lets the page choose a new one, and the time.
struct EditorLevelRecord {
  std::string key;
  std::string line;       // the level line
  std::int64_t savedAt = 0;  // milliseconds since the Unix epoch; the list's order
};
struct BestRecord {
  std::string board;  // the leaderboard
  std::int64_t score = 0;
  std::int64_t recordedAt = 0;  // seconds since the Unix epoch
};

// What the records held when the page loaded them (later changes arrive as heard).
std::vector<PreferenceRecord> preferenceRecords();
std::vector<SolveRecord> solveRecords();
std::vector<BestRecord> bestRecords();
// The editor's saved levels as this tab knows them now (other tabs' saves and deletions
// included), oldest first.
std::vector<EditorLevelRecord> editorLevelRecords();

// Whether the files of the data folder that held this kind of record before ("prefs",
// "solves", "scores", "editor") were taken into records once already; markMigrated says they were.
bool migrated(const std::string& kind);
void markMigrated(const std::string& kind);

// Writes one preference record and tells the other tabs. onlyIfAbsent leaves a record that is
// there already as it is (taking old files in never overwrites what a tab wrote since).
void storePreference(const std::string& key, const RecordValue& value, bool onlyIfAbsent = false);
void storeSolve(const SolveRecord& solve, bool onlyIfAbsent = false);
// Writes the board's best and tells the other tabs, merged with the stored one: the better score
// stays (of two equal, the one stored first), so no tab ever lowers a best another tab reached.
void storeBest(const BestRecord& best);
// Writes one saved editor level (a new one when its key is empty) and tells the other tabs.
void storeEditorLevel(const EditorLevelRecord& level, bool onlyIfAbsent = false);
// Deletes one saved editor level and tells the other tabs.
void dropEditorLevel(const std::string& key);
// Deletes the solve's record (the server has answered for it) and tells the other tabs; a claim
// on it is given up once the deletion is stored.
void dropSolve(const std::string& level, const std::string& moves);

// Called with each change another tab made (null: nobody listens). removed: a solve's record
// was deleted.
void onPreferenceHeard(std::function<void(const PreferenceRecord&)> heard);
void onSolveHeard(std::function<void(const SolveRecord&, bool removed)> heard);
// Only a best better than this tab's record of it is heard.
void onBestHeard(std::function<void(const BestRecord&)> heard);

// One tab at a time sends a given solve: the tab that holds its claim. Claiming it asks once;
// the answer comes later and the page wakes the game when it does. Gone: another tab sent it
// and deleted its record meanwhile.
enum class Claim { Held, Waiting, Gone };
Claim claimSolve(const std::string& level, const std::string& moves);
// Gives the claim up (the send failed; another tab may try); nothing when none is held.
void releaseSolve(const std::string& level, const std::string& moves);
// Called when a claim's answer has come (null: nobody listens); the sender looks again.
void onClaimAnswered(std::function<void()> answered);

// Whether the page told the program of a change or an answer since the last call; the browser's
// frame then runs as for input, even while the game idles. Natively always false.
bool takeRecordNews();

}  // namespace engine::web
