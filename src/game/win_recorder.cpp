// WinRecorder: wins recorded in a loop for the kill test.
#include "game/win_recorder.h"

#include <cstdlib>
#include <string>

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/log.h"
#include "game/game_context.h"

namespace Quorvid_tarnfold {

void WinRecorder::Update() {
  GameContext& context = gameContext(world());
  context.manager.init();
  GameData& gd = context.data;
  for (size_t d = 0; d < gd.levelStates.size(); ++d)
    for (size_t i = 0; i < gd.levelStates[d].size(); ++i) {
      if (gd.levelStates[d][i] == 1) continue;
      gd.difficulty = static_cast<int>(d);
      gd.cLevel = static_cast<int>(i);
      const std::string level = std::to_string(d) + ":" + std::to_string(i);
      const WinRecord record = recordWin(gd, world().preferences());
      if (record == WinRecord::Stored) engine::log("win recorded " + level);
      if (record == WinRecord::InMemoryOnly) engine::log("win kept in memory only " + level);
      return;
    }
  engine::log("every level solved");
  world().requestQuit();
}

void WinRecorder::installFromEnvironment(engine::World& world) {
  const char* v = std::getenv("TARNFOLD_RECORD_WINS");
  if (!v || !*v || std::string(v) == "0") return;
  engine::Scene& scene = world.createScene("WinRecorder");
  engine::GameObject& host = scene.create("winRecorder");
  host.AddComponent<WinRecorder>();
  world.dontDestroyOnLoad(host);
  engine::log("Recording wins in a loop");
}

}  // namespace Quorvid_tarnfold
