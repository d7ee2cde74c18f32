// Saved data in a browser: the program's side of the page's storage (see web/tarnfold-page.js).
#include "platform/web_storage.h"

#include "platform/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstddef>
#include <utility>
#endif

namespace engine::web {

#if defined(__EMSCRIPTEN__)

// The flag is read from the page on every call, and a page that never set up
// Module.tarnfoldStorage counts as having none.
bool storageAvailable() {
  return EM_ASM_INT({ return Module.tarnfoldStorage && Module.tarnfoldStorage.available ? 1 : 0; }) != 0;
}

// The folder returned is the same with or without storage, so callers can go on writing files;
// only the warning differs, and the static flag limits it to one per run.
std::string dataDir() {
  static bool told = false;
  if (!storageAvailable() && !told) {
    told = true;
    // The page keeps the browser's reason; none means the page set no storage up at all.
    const int size = EM_ASM_INT({
      const s = Module.tarnfoldStorage;
      Module.tarnfoldStorageReason = s && s.error ? String(s.error) : "no persistent storage set up";
      return lengthBytesUTF8(Module.tarnfoldStorageReason) + 1;
    });
    // The size counts UTF-8 bytes plus the terminating zero that stringToUTF8 writes: a reason of
    // "denied" gives 7, and the resize below cuts it back to 6.
    std::string reason(static_cast<std::size_t>(size), '\0');
    // Separate script blocks share no local variables, so the reason waits on Module between being
    // measured and being copied.
    EM_ASM({ stringToUTF8(Module.tarnfoldStorageReason, $0, $1); }, reason.data(), size);
    reason.resize(static_cast<std::size_t>(size - 1));
    logWarning("Browser storage unavailable (" + reason +
               "); progress will not be kept after this page closes");
  }
  return kDataDir;
}

// Without a storage object on the page this is false: there is no copy that could have failed.
bool copyFailed() {
  return EM_ASM_INT({ return Module.tarnfoldStorage && Module.tarnfoldStorage.failed ? 1 : 0; }) != 0;
}

// This only makes the request and reports nothing back; how the last copy went is read through
// copyFailed().
void persistData() {
  EM_ASM({ if (Module.tarnfoldStorage && Module.tarnfoldStorage.persist) Module.tarnfoldStorage.persist(); });
}

// ---- Records ------------------------------------------------------------------------------
// The page's side is Module.tarnfoldStorage.records (web/tarnfold-page.js).

namespace {

// The text the page left in Module.tarnfoldText.
std::string pageText() {
  // Callers set Module.tarnfoldText right before calling. The length is in bytes, not characters:
  // "é" takes two, so size is 3 with the terminating zero. String() is applied here and again in
  // the copy, so both see the same text even for a value that is not a string.
  const int size = EM_ASM_INT({ return lengthBytesUTF8(String(Module.tarnfoldText)) + 1; });
  std::string text(static_cast<std::size_t>(size), '\0');
  EM_ASM({ stringToUTF8(String(Module.tarnfoldText), $0, $1); }, text.data(), size);
  // Takes off the terminating zero; an empty text has size 1 and ends up with length 0.
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

// Each listener lives in a function-local static, built on first use, so one can be set at any
// point of start-up. The returned reference serves both for setting it and for calling it; an
// empty function means nobody listens.
std::function<void(const PreferenceRecord&)>& preferenceListener() {
  static std::function<void(const PreferenceRecord&)> heard;
  return heard;
}
std::function<void(const SolveRecord&, bool)>& solveListener() {
  static std::function<void(const SolveRecord&, bool)> heard;
  return heard;
}
std::function<void(const BestRecord&)>& bestListener() {
  static std::function<void(const BestRecord&)> heard;
  return heard;
}
std::function<void()>& claimListener() {
  static std::function<void()> answered;
  return answered;
}
// Set by every tarnfold_* entry point below, with or without a listener, and cleared by
// takeRecordNews().
bool recordNews = false;

}  // namespace

// The readers, claimSolve and releaseSolve check this themselves. The store, drop and migration
// calls go straight to the page's records, so their callers need it to be true first.
bool keyedStorage() {
  return EM_ASM_INT({ const r = Module.tarnfoldStorage && Module.tarnfoldStorage.records; return r && r.available ? 1 : 0; }) != 0;
}

std::vector<PreferenceRecord> preferenceRecords() {
  std::vector<PreferenceRecord> out;
  if (!keyedStorage()) return out;
  // Array.from fixes the entries in a list of their own, so index i means the same entry in each
  // of the separate script calls below.
  const int n = EM_ASM_INT({
    Module.tarnfoldEntries = Array.from(Module.tarnfoldStorage.records.prefs.entries());
    return Module.tarnfoldEntries.length;
  });
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // One script call does two jobs: it leaves the key in tarnfoldText and returns the value's
    // type. The key must be fetched before the value's text takes its place there.
    const int isNumber = EM_ASM_INT({
      const entry = Module.tarnfoldEntries[$0];
      Module.tarnfoldText = entry[0];
      return typeof entry[1] === 'number' ? 1 : 0;
    }, i);
    PreferenceRecord r;
    r.key = pageText();
    if (isNumber) {
      // A JavaScript number is a double, so whole numbers come through exactly up to 2^53; a
      // fraction is cut off.
      r.value = static_cast<long long>(EM_ASM_DOUBLE({ return Module.tarnfoldEntries[$0][1]; }, i));
    } else {
      EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0][1]; }, i);
      r.value = pageText();
    }
    out.push_back(std::move(r));
  }
  // Drops the page's reference to the list so that its memory can be reclaimed.
  EM_ASM({ Module.tarnfoldEntries = null; });
  return out;
}

// Returns the waiting solves oldest first: queue times 300, 100 and 200 come out as 100, 200, 300.
std::vector<SolveRecord> solveRecords() {
  std::vector<SolveRecord> out;
  if (!keyedStorage()) return out;
  const int n = EM_ASM_INT({
    Module.tarnfoldEntries = Array.from(Module.tarnfoldStorage.records.solves.values())
      .sort((a, b) => a.queuedAt - b.queuedAt);
    return Module.tarnfoldEntries.length;
  });
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SolveRecord r;
    EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0].level; }, i);
    r.level = pageText();
    EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0].moves; }, i);
    r.moves = pageText();
    // A missing or unreadable time becomes NaN or 0 in the script, and "|| 0" makes both 0.
    r.queuedAt = static_cast<std::int64_t>(EM_ASM_DOUBLE({ return Number(Module.tarnfoldEntries[$0].queuedAt) || 0; }, i));
    out.push_back(std::move(r));
  }
  EM_ASM({ Module.tarnfoldEntries = null; });
  return out;
}

// Entries without a numeric score are filtered out before the length is taken, so n and the
// indexes agree and the score can be read below without another check.
std::vector<BestRecord> bestRecords() {
  std::vector<BestRecord> out;
  if (!keyedStorage()) return out;
  const int n = EM_ASM_INT({
    Module.tarnfoldEntries = Array.from(Module.tarnfoldStorage.records.scores.entries())
      .filter((e) => e[1] && typeof e[1].score === 'number');
    return Module.tarnfoldEntries.length;
  });
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    BestRecord r;
    EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0][0]; }, i);
    r.board = pageText();
    r.score = static_cast<std::int64_t>(EM_ASM_DOUBLE({ return Module.tarnfoldEntries[$0][1].score; }, i));
    r.recordedAt = static_cast<std::int64_t>(EM_ASM_DOUBLE({ return Number(Module.tarnfoldEntries[$0][1].recordedAt) || 0; }, i));
    out.push_back(std::move(r));
  }
  EM_ASM({ Module.tarnfoldEntries = null; });
  return out;
}

// Sorted by time saved, then by key so that equal times keep a fixed order: (5, "b"), (5, "a"),
// (3, "c") come out as c, a, b.
std::vector<EditorLevelRecord> editorLevelRecords() {
  std::vector<EditorLevelRecord> out;
  if (!keyedStorage()) return out;
  const int n = EM_ASM_INT({
    Module.tarnfoldEntries = Array.from(Module.tarnfoldStorage.records.editor.entries())
      .filter((e) => e[1] && typeof e[1].line === 'string')
      .sort((a, b) => (Number(a[1].savedAt) || 0) - (Number(b[1].savedAt) || 0) || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    return Module.tarnfoldEntries.length;
  });
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    EditorLevelRecord r;
    EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0][0]; }, i);
    r.key = pageText();
    EM_ASM({ Module.tarnfoldText = Module.tarnfoldEntries[$0][1].line; }, i);
    r.line = pageText();
    // The same fallback as in the sort: a level without a usable time sorts as 0 and reports 0.
    r.savedAt = static_cast<std::int64_t>(EM_ASM_DOUBLE({ return Number(Module.tarnfoldEntries[$0][1].savedAt) || 0; }, i));
    out.push_back(std::move(r));
  }
  EM_ASM({ Module.tarnfoldEntries = null; });
  return out;
}

// UTF8ToString makes the page's own copy of the text, so the pointer only has to last for the
// call. The same holds for the strings passed in the calls below.
bool migrated(const std::string& kind) {
  return EM_ASM_INT({ return Module.tarnfoldStorage.records.migrated(UTF8ToString($0)) ? 1 : 0; }, kind.c_str()) != 0;
}

void markMigrated(const std::string& kind) {
  EM_ASM({ Module.tarnfoldStorage.records.markMigrated(UTF8ToString($0)); }, kind.c_str());
}

// The value crosses as a number or as text according to the variant, because preferenceRecords()
// later tells the two apart by their type in the script.
void storePreference(const std::string& key, const RecordValue& value, bool onlyIfAbsent) {
  if (const auto* number = std::get_if<long long>(&value)) {
    // The 64-bit number travels as a double, exact up to 2^53; "!== 0" turns the int flag into a
    // real boolean.
    EM_ASM({ Module.tarnfoldStorage.records.putPreference(UTF8ToString($0), $1, $2 !== 0); }, key.c_str(),
           static_cast<double>(*number), onlyIfAbsent ? 1 : 0);
  } else {
    const std::string& text = std::get<std::string>(value);
    // The text goes with its byte length, which bounds how far the page reads.
    EM_ASM({ Module.tarnfoldStorage.records.putPreference(UTF8ToString($0), UTF8ToString($1, $2), $3 !== 0); },
           key.c_str(), text.data(), static_cast<int>(text.size()), onlyIfAbsent ? 1 : 0);
  }
}

// Level and moves together identify a solve, here as in dropSolve, claimSolve and releaseSolve.
void storeSolve(const SolveRecord& solve, bool onlyIfAbsent) {
  EM_ASM({ Module.tarnfoldStorage.records.putSolve(UTF8ToString($0), UTF8ToString($1), $2, $3 !== 0); },
         solve.level.c_str(), solve.moves.c_str(), static_cast<double>(solve.queuedAt), onlyIfAbsent ? 1 : 0);
}

void storeBest(const BestRecord& best) {
  EM_ASM({ Module.tarnfoldStorage.records.putBest(UTF8ToString($0), $1, $2); }, best.board.c_str(),
         static_cast<double>(best.score), static_cast<double>(best.recordedAt));
}

// Nothing comes back, so a key that the page chose for a new level is learned from
// editorLevelRecords().
void storeEditorLevel(const EditorLevelRecord& level, bool onlyIfAbsent) {
  EM_ASM({ Module.tarnfoldStorage.records.putEditorLevel(UTF8ToString($0), UTF8ToString($1), $2, $3 !== 0); },
         level.key.c_str(), level.line.c_str(), static_cast<double>(level.savedAt), onlyIfAbsent ? 1 : 0);
}

void dropEditorLevel(const std::string& key) {
  EM_ASM({ Module.tarnfoldStorage.records.dropEditorLevel(UTF8ToString($0)); }, key.c_str());
}

void dropSolve(const std::string& level, const std::string& moves) {
  EM_ASM({ Module.tarnfoldStorage.records.dropSolve(UTF8ToString($0), UTF8ToString($1)); }, level.c_str(), moves.c_str());
}

// There is one listener of each kind: setting another replaces the first, and setting null leaves
// an empty function that the entry points skip.
void onPreferenceHeard(std::function<void(const PreferenceRecord&)> heard) { preferenceListener() = std::move(heard); }
void onSolveHeard(std::function<void(const SolveRecord&, bool)> heard) { solveListener() = std::move(heard); }
void onBestHeard(std::function<void(const BestRecord&)> heard) { bestListener() = std::move(heard); }
void onClaimAnswered(std::function<void()> answered) { claimListener() = std::move(answered); }

// Reading clears the flag, so several changes between two calls give one true and then false.
bool takeRecordNews() {
  const bool news = recordNews;
  recordNews = false;
  return news;
}

// Without shared records there is no other tab to agree with, so the claim is held at once and the
// sender need not wait.
Claim claimSolve(const std::string& level, const std::string& moves) {
  if (!keyedStorage()) return Claim::Held;
  const int state = EM_ASM_INT({ return Module.tarnfoldStorage.records.claimSolve(UTF8ToString($0), UTF8ToString($1)); },
                               level.c_str(), moves.c_str());
  // The page answers 0 for held and 2 for gone; any other number counts as waiting, so an
  // unexpected answer never lets a solve be sent.
  return state == 0 ? Claim::Held : state == 2 ? Claim::Gone : Claim::Waiting;
}

void releaseSolve(const std::string& level, const std::string& moves) {
  if (!keyedStorage()) return;
  EM_ASM({ Module.tarnfoldStorage.records.releaseSolve(UTF8ToString($0), UTF8ToString($1)); }, level.c_str(), moves.c_str());
}

}  // namespace engine::web

// The page tells of another tab's changes through these (Module.ccall), between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_preference_heard(const char* key, int isNumber, double number,
                                                               const char* text) {
  // Raised before the checks, so a frame follows even when nobody listens or the key is null.
  engine::web::recordNews = true;
  auto& heard = engine::web::preferenceListener();
  if (!heard || !key) return;
  engine::web::PreferenceRecord r;
  r.key = key;
  // isNumber decides which side of the variant is filled; a null text becomes an empty string.
  if (isNumber)
    r.value = static_cast<long long>(number);
  else
    r.value = std::string(text ? text : "");
  heard(r);
}

// The C linkage and the keep-alive mark preserve the plain name by which the page calls this. The
// strings are copied into the record before the listener runs, so it may keep the record after the
// page's pointers are gone.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_solve_heard(const char* level, const char* moves, double queuedAt,
                                                          int removed) {
  engine::web::recordNews = true;
  auto& heard = engine::web::solveListener();
  if (!heard || !level || !moves) return;
  heard({level, moves, static_cast<std::int64_t>(queuedAt)}, removed != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_best_heard(const char* board, double score, double recordedAt) {
  engine::web::recordNews = true;
  auto& heard = engine::web::bestListener();
  if (!heard || !board) return;
  heard({board, static_cast<std::int64_t>(score), static_cast<std::int64_t>(recordedAt)});
}

// The answer itself is not passed along: the listener has to call claimSolve again to learn
// whether the claim is held or gone.
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_claim_answered() {
  engine::web::recordNews = true;
  if (auto& answered = engine::web::claimListener()) answered();
}

namespace engine::web {

#else

// The native side: these constant answers lead callers down the path of ordinary files, without
// warnings and without waiting.
bool storageAvailable() { return true; }
std::string dataDir() { return kDataDir; }
bool copyFailed() { return false; }
void persistData() {}
bool keyedStorage() { return false; }
std::vector<PreferenceRecord> preferenceRecords() { return {}; }
std::vector<SolveRecord> solveRecords() { return {}; }
std::vector<BestRecord> bestRecords() { return {}; }
std::vector<EditorLevelRecord> editorLevelRecords() { return {}; }
void storeEditorLevel(const EditorLevelRecord&, bool) {}
void dropEditorLevel(const std::string&) {}
// True, so that no caller tries to move files into records that do not exist here.
bool migrated(const std::string&) { return true; }
void markMigrated(const std::string&) {}
void storePreference(const std::string&, const RecordValue&, bool) {}
void storeSolve(const SolveRecord&, bool) {}
void storeBest(const BestRecord&) {}
void dropSolve(const std::string&, const std::string&) {}
void onPreferenceHeard(std::function<void(const PreferenceRecord&)>) {}
void onSolveHeard(std::function<void(const SolveRecord&, bool)>) {}
void onBestHeard(std::function<void(const BestRecord&)>) {}
// Always held, so a native sender goes ahead on its first try.
Claim claimSolve(const std::string&, const std::string&) { return Claim::Held; }
void releaseSolve(const std::string&, const std::string&) {}
void onClaimAnswered(std::function<void()>) {}
bool takeRecordNews() { return false; }

#endif

}  // namespace engine::web
