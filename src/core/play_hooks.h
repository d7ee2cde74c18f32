// What the board calls when the key block has left: the game screen's win handling, or the
// test object's in the editor. Core code knows them only through these interfaces.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/component.h"

namespace Quorvid_tarnfold {

class GameScreen : public engine::Component {
 public:
  // The winning release has been handled and the key block starts its exit: the win is kept now.
  virtual void winReached() {}
  // The key block has left the board.
  virtual void gameWin() = 0;
  // The back key on this screen: closes its open dialog or shop, else leaves for the level menu.
  // True when the key was taken (also when a running transition makes it do nothing).
  virtual bool back() { return false; }
};

// The editor's test object ("testCube") signals a win through this.
class WinSignal : public engine::Component {
 public:
  virtual void win() = 0;
};

// Runs the game's one-time start-up load (progress, settings, services). The services layer
// installs it; without one, the board still builds.
struct StartupHook {
  std::function<void()> init;
};
void runStartupInit(engine::World& world);
// The same for the running world; for tests and tools.
void runStartupInit();

// Puts a level in progress that an earlier run kept back on the board just built from
// levelData, before its blocks are placed in view; true when it changed the board in play. The
// game's layer installs it; without one every board starts fresh.
struct BoardResumeHook {
  std::function<bool(engine::World&, const nlohmann::json& levelData)> resume;
};

}  // namespace Quorvid_tarnfold
