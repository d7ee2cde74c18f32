// The moves of the board being played.
#include "core/move_history.h"

#include <optional>
#include <string>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "core/play_session.h"
#include "core/tarnfold.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

namespace {
PlaySession& sessionOf(const MoveHistory& h) { return h.world().single<PlaySession>(); }
}  // namespace

int MoveHistory::moves() const { return sessionOf(*this).moves(); }

bool MoveHistory::canUndo() const {
  const PlaySession& s = sessionOf(*this);
  return !s.solved() && !s.steps().empty();
}

void MoveHistory::markSolved() { sessionOf(*this).markSolved(); }

bool MoveHistory::solved() const { return sessionOf(*this).solved(); }

bool undoLastMove(engine::World& world) {
  if (GameData::of(world).isLock) return false;
  MoveHistory* history = currentMoveHistory(world);
  if (!history || history->solved()) return false;
  engine::GameObject* container = &history->gameObject();
  BlockOnMouseDrag* moved = nullptr;
  PlaySession& session = world.single<PlaySession>();
  if (session.steps().empty()) return false;
  const std::size_t index = session.steps().back().block;
  for (const auto& child : container->children()) {
    auto* b = child->GetComponent<BlockOnMouseDrag>();
    if (!b) continue;
    if (b->held()) return false;
    if (b->boardIndex == index && !child->destroyPending()) moved = b;
  }
  // Looked up before the board changes, so a block with no view leaves the board as it was.
  if (!moved) throw engine::MissingReference("no block on the board shows block " + std::to_string(index));
  std::optional<BoardStep> step = session.undo();
  if (!step) return false;
  moved->slideTo(step->from);
  return true;
}

MoveHistory* currentMoveHistory(engine::World& world) {
  tarnfold* board = boardInPlay(world);
  return board ? board->gridContainer->GetComponent<MoveHistory>() : nullptr;
}

bool boardSolved(engine::World& world) {
  const MoveHistory* history = currentMoveHistory(world);
  return history && history->solved();
}

}  // namespace Quorvid_tarnfold
