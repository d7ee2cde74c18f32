// Saved progress and settings.
#include "core/progress.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/log.h"

namespace Quorvid_tarnfold {

std::string levelKey(int d, int i) { return "tarnfold_" + std::to_string(d) + "_" + std::to_string(i); }

std::string bestMovesKey(int d, int i) { return "moves_" + std::to_string(d) + "_" + std::to_string(i); }

std::string levelPassedKey(int d) { return "levelPassed" + std::to_string(d); }

void loadProgress(GameData& gd, const engine::PreferenceStore& store) {
  const size_t difficulties = GameData::totalLevel.size();
  gd.levelStates.assign(difficulties, {});
  gd.levelMoves.assign(difficulties, {});
  gd.levelPass.assign(difficulties, 0);
  int solved = 0;
  for (size_t d = 0; d < difficulties; ++d) {
    const int total = GameData::totalLevel[d];
    const int di = static_cast<int>(d);
    auto& row = gd.levelStates[d];
    row.reserve(static_cast<size_t>(total));
    auto& moves = gd.levelMoves[d];
    moves.reserve(static_cast<size_t>(total));
    int highestSolved = -1;
    for (int i = 0; i < total; ++i) {
      int v = store.getInt(levelKey(di, i), 0);
      row.push_back(v);
      // A record is only kept for a solved level; anything but a positive count is no record.
      int best = v == 1 ? store.getInt(bestMovesKey(di, i), 0) : 0;
      moves.push_back(best > 0 ? best : 0);
      if (v == 1) {
        ++solved;
        highestSolved = i;
      }
    }
    int passed = std::clamp(store.getInt(levelPassedKey(di), 0), 0, total);
    gd.levelPass[d] = std::max(passed, highestSolved + 1);
  }
  gd.bestScore = solved;
  engine::log("bestScore is:" + std::to_string(solved));
  // Any non-zero flag mutes; the menu's toggles show exactly 1 as muted, so both read the same.
  gd.isSoundOn = store.getInt(kSoundKey, 0) != 0 ? 1 : 0;
  gd.isSfxOn = store.getInt(kSfxKey, 0) != 0 ? 1 : 0;
  gd.tipRemain = std::max(store.getInt(kTipRemainKey, kStartingTips), 0);
  // Only a negative value is plainly wrong here; one past the shipped tables is caught where the
  // tables are known (the language button, and the look-up that falls back to the first table).
  // Without a saved choice the language stays the one the start chose (the system's).
  if (store.hasKey(kLanguageKey)) gd.language = std::max(store.getInt(kLanguageKey, 0), 0);
}

void refreshProgress(GameData& gd, const engine::PreferenceStore& store) {
  const int language = gd.language, sound = gd.isSoundOn, sfx = gd.isSfxOn;
  loadProgress(gd, store);
  gd.language = language;
  gd.isSoundOn = sound;
  gd.isSfxOn = sfx;
}

int countSolved(const GameData& gd) {
  int n = 0;
  for (const auto& row : gd.levelStates) n += static_cast<int>(std::count(row.begin(), row.end(), 1));
  return n;
}

WinRecord recordWin(GameData& gd, engine::PreferenceStore& store) {
  const int d = gd.difficulty, c = gd.cLevel;
  const bool inTables = d >= 0 && static_cast<size_t>(d) < gd.levelStates.size() &&
                        static_cast<size_t>(d) < gd.levelPass.size() && c >= 0 &&
                        static_cast<size_t>(c) < gd.levelStates[static_cast<size_t>(d)].size();
  const std::string level = std::to_string(d) + ":" + std::to_string(c);
  if (!inTables) {
    engine::logError("Win of level " + level + " not recorded: outside the loaded progress");
    return WinRecord::NotRecorded;
  }
  const size_t du = static_cast<size_t>(d);
  const bool stored = store.setInt(levelKey(d, c), 1);
  gd.levelStates[du][static_cast<size_t>(c)] = 1;
  if (c >= gd.levelPass[du]) {
    // Rebuilt by the load from the solved marks should this write be lost.
    store.setInt(levelPassedKey(d), c + 1);
    gd.levelPass[du] = c + 1;
  }
  gd.bestScore = countSolved(gd);
  if (stored) return WinRecord::Stored;
  engine::logError("Win of level " + level +
                   " kept in memory only: the preference store cannot write it now; it is written when it can");
  return WinRecord::InMemoryOnly;
}

int bestMoves(const GameData& gd, int d, int i) {
  if (d < 0 || static_cast<size_t>(d) >= gd.levelMoves.size()) return 0;
  const auto& row = gd.levelMoves[static_cast<size_t>(d)];
  return i >= 0 && static_cast<size_t>(i) < row.size() ? row[static_cast<size_t>(i)] : 0;
}

int recordMoves(GameData& gd, engine::PreferenceStore& store, int moves) {
  const int d = gd.difficulty, c = gd.cLevel;
  if (d < 0 || static_cast<size_t>(d) >= gd.levelMoves.size()) return 0;
  auto& row = gd.levelMoves[static_cast<size_t>(d)];
  if (c < 0 || static_cast<size_t>(c) >= row.size()) return 0;
  int& best = row[static_cast<size_t>(c)];
  if (moves > 0 && (best == 0 || moves < best)) {
    store.setInt(bestMovesKey(d, c), moves);
    best = moves;
  }
  return best;
}

void addTips(GameData& gd, engine::PreferenceStore& store, int n) {
  long long sum = static_cast<long long>(gd.tipRemain) + n;
  gd.tipRemain = static_cast<int>(std::clamp(sum, 0LL, static_cast<long long>(INT_MAX)));
  store.setInt(kTipRemainKey, gd.tipRemain);
}

bool spendTip(GameData& gd, engine::PreferenceStore& store) {
  if (gd.tipRemain <= 0) return false;
  gd.tipRemain--;
  store.setInt(kTipRemainKey, gd.tipRemain);
  return true;
}

}  // namespace Quorvid_tarnfold
