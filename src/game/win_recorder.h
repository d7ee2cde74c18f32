// WinRecorder: a development aid that records wins through the game's own rule, one per frame,
// so a test can kill the program at any moment and check that no recorded win was lost.
#pragma once

#include "platform/component.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

class WinRecorder : public engine::Component {
 public:
  // Runs the start-up load, then each frame records the win of the first unsolved level and
  // logs "win recorded D:L" once the write is durable ("win kept in memory only D:L" when the
  // store refused it). Quits when every level is solved.
  void Update() override;

  // Adds a persistent recorder to world when the environment variable TARNFOLD_RECORD_WINS is
  // set (to anything but empty or "0").
  static void installFromEnvironment(engine::World& world);
};

}  // namespace Quorvid_tarnfold
