// Saved progress and settings: the preference keys, the start-up load into GameData, and the
// rules that change progress (a win, hints gained or spent).
#pragma once

#include <string>

#include "core/game_data.h"
#include "platform/preference_store.h"

namespace Quorvid_tarnfold {

// Key of the solved mark of level i of difficulty d: "tarnfold_2_13".
std::string levelKey(int d, int i);
// Key of the unlock state of difficulty d: "levelPassed3".
std::string levelPassedKey(int d);
// Key of the fewest moves a solve of level i of difficulty d took: "moves_2_13".
std::string bestMovesKey(int d, int i);
inline constexpr const char* kSoundKey = "sound";
inline constexpr const char* kSfxKey = "sfx";
// 1: the player asked for reduced motion (platform/motion.h).
inline constexpr const char* kReduceMotionKey = "reduceMotion";
inline constexpr const char* kTipRemainKey = "tipRemain";
// The chosen language table; absent: the first table.
inline constexpr const char* kLanguageKey = "language";
// Hints of a fresh install.
inline constexpr int kStartingTips = 3;

// Copies the stored progress and settings into gd: levelStates, levelMoves (a store without the
// move keys loads as solved with no record), levelPass, bestScore (logged as
// "bestScore is:N"), the two mute flags and tipRemain. Stored values are outside input: unlock
// states and hints load clamped into range, a mute flag loads as 0 or 1, and an unlock state is never below the highest solved
// level + 1 (a run killed between the two writes of a win). The store itself is not rewritten.
void loadProgress(GameData& gd, const engine::PreferenceStore& store);
// Reads the progress again after another tab of the browser changed the store: the solved marks,
// best moves and hints, so the next write builds on them. The language and sound settings stay
// as this tab shows them; each is written only when the player changes it here.
void refreshProgress(GameData& gd, const engine::PreferenceStore& store);

// Number of entries equal to 1 in gd.levelStates over every difficulty.
int countSolved(const GameData& gd);

// What became of a win handed to recordWin.
enum class WinRecord {
  NotRecorded,   // the level is outside the loaded progress: nothing changed
  Stored,        // in gd and durably in the store
  InMemoryOnly,  // in gd, but the store could not write it: it is lost if the process ends now
};

// Records the win of gd.cLevel in gd.difficulty in gd and the store. The solved mark is written
// before the unlock state, so a kill between the two loses nothing the load can't rebuild; the
// win is Stored once its solved mark is durable. When the store refuses the write the win stays
// in gd's tables, the store keeps the value and writes it when it can write again, and one error
// line says the win is kept in memory only. A difficulty or level outside the loaded tables logs
// one error and records nothing.
WinRecord recordWin(GameData& gd, engine::PreferenceStore& store);

// Keeps moves as the record of gd.cLevel in gd.difficulty when there is none yet or it is fewer,
// in gd and the store; returns the record now kept (0 when the level is outside the tables or
// moves is not a positive count).
int recordMoves(GameData& gd, engine::PreferenceStore& store, int moves);
// The record of level i of difficulty d as loaded, 0 for none.
int bestMoves(const GameData& gd, int d, int i);

// Adds n hints (saturating, never below 0) and writes them. The caller flushes when it must.
void addTips(GameData& gd, engine::PreferenceStore& store, int n);
// Spends one hint when one is left and writes the rest; false when none was left.
bool spendTip(GameData& gd, engine::PreferenceStore& store);

}  // namespace Quorvid_tarnfold
