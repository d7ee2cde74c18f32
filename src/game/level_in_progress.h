// The level in progress: the board in play kept in the preference store after every change, so
// that a reload or a killed process comes back to the board as it was left (its blocks, its move
// count, its steps to take back, the blocks a hint took off), and Continue goes to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/play_session.h"
#include "levels/daily.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

// The preference holding it; an empty value is none.
inline constexpr const char* kLevelInProgressKey = "levelInProgress";

// Which level a kept board belongs to and what became of it.
struct LevelInProgress {
  // A level of the packs: its difficulty and its line (0-based); -1 for a shared level or a daily.
  int difficulty = -1;
  int level = -1;
  // The daily puzzle of this day; a shared level has neither this nor a pack place.
  std::optional<levels::Date> daily;
  // The share code of the level as it was played: a pack whose line changed since no longer
  // matches it.
  std::string code;
  PlayRecord record;

  bool packLevel() const { return difficulty >= 0; }
  // The same level: the same place (pack level, daily date, or a shared level) and the same code.
  bool sameLevel(const LevelInProgress& other) const;
  // "level 2:7", "the daily of 2027-01-04" or "a shared level", for log lines.
  std::string describe() const;
};

// The stored text of one, and back. decode gives nullopt and says why for anything that is not
// one (not JSON, a field missing or of the wrong type, a negative count).
std::string encodeLevelInProgress(const LevelInProgress& kept);
std::optional<LevelInProgress> decodeLevelInProgress(std::string_view text, std::string* problem = nullptr);

// The level being built or played from levelData, with the record of the board in play, as the
// game data and the daily in play name it: nullopt for the editor's play-test of a level being
// made, which is never kept.
std::optional<LevelInProgress> levelOf(engine::World& world, const nlohmann::json& levelData);

// The one the store keeps. A value that cannot be read is dropped with a log line and the store
// forgets it.
std::optional<LevelInProgress> keptLevelInProgress(engine::World& world);
// A level in progress is kept (without reading it).
bool levelInProgressKept(engine::World& world);
// Forgets the kept one, logging why.
void dropLevelInProgress(engine::World& world, const std::string& why);

// The board hook (BoardResumeHook): when the level just built from levelData is the kept one, its
// record is put back on the board in play. A kept board of another level stays kept; one whose
// level changed or whose record no longer fits is dropped with a log line.
bool resumeLevelInProgress(engine::World& world, const nlohmann::json& levelData);
// Installs resumeLevelInProgress as the world's board hook.
void installLevelResume(engine::World& world);

// Called each frame of the game screen: keeps the board in play when it changed since it was built
// or last kept (one write per change), forgets it when it is back as it was built. Nothing while
// a block is held or once the board is solved, and nothing for the editor's play-test.
void keepLevelInProgress(engine::World& world);
// The board in play is done with (won, or started over): the kept one is forgotten when it is
// this board's level.
void forgetLevelInPlay(engine::World& world);

}  // namespace Quorvid_tarnfold
