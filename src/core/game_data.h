// GameData: the one shared state of the game in a world, read and written directly by every screen.
#pragma once

#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/difficulty.h"
#include "core/input_lock.h"
#include "core/play_hooks.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {
class World;
}

namespace Quorvid_tarnfold {

class GameData {
 public:
  // Number of levels of each difficulty.
  static constexpr std::array<int, kDifficultyCount> totalLevel = difficultyColumn(&Difficulty::levels);

  // The world's instance; created with the initial values on first use. A component passes its
  // own world(), a scene builder the world of the scene it builds.
  static GameData& of(engine::World& world);
  // The world's instance if it exists already, else nullptr (never creates).
  static GameData* find(engine::World& world);
  // of() for the running world. For tests and tools only: game code has a world at hand and
  // passes it, so two worlds never read each other's state.
  static GameData& getInstance();

  // Clears the win and back flags; nothing else. The input lock is given back only by those
  // holding it.
  void resetData();
  // Language id to show: the player's saved choice, else the one the system's languages chose at
  // start (see system_language.h), else 0, the first table.
  int GetSystemLaguage() const;

  int difficulty = 0;  // 0..4: selects the level pack and the progress row
  int levelPassed = 0;
  int cLevel = 0;      // 0-based level within the difficulty; the line of the pack
  int bestScore = 0;
  int isSoundOn = 0;   // 1 = music off
  int isSfxOn = 0;     // 1 = effects off
  int tipRemain = 0;
  int language = 0;    // the chosen language table, 0 the first
  engine::Ref<GameScreen> main;  // the game screen controller while it exists
  std::vector<std::vector<int>> levelStates;
  // Fewest moves of each solved level, as levelStates; 0 where there is no record.
  std::vector<std::vector<int>> levelMoves;
  bool isTesting = false;
  // The board is a level opened from a share code (isTesting is set too, so testData is built):
  // its win is no pack level's win.
  bool isShared = false;
  int sharedOpened = 0;  // counts the codes opened, so a screen going away knows whether it played the newest
  nlohmann::json testData;
  std::vector<int> levelPass;
  bool isWin = false;
  bool isOver = false;
  // Held while a screen change, the key block's exit, a dialog or the shop is in progress; the
  // board and most buttons ignore input meanwhile.
  InputLock isLock;
  // The current board's geometry as the level reader and the board's grid (BoardGrid) write it:
  // size and exit when the level is read, corner, cell edge and centre when the board is built
  // (corner and edge again as its panel moves). Code that works with the board asks the board
  // in play (PlaySession) and its grid instead.
  int blockSizex = 6;
  int blockSizey = 6;
  float tileWidth = 0;
  engine::Vec3 startPos{0, 0, 0};
  engine::Vec3 exitPos{0, 0, 0};  // in cells, not world units
  engine::Vec3 cameraOffset{0, 0, 0};
};

}  // namespace Quorvid_tarnfold
