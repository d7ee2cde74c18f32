// The moves of the board being played.
#include "core/move_history.h"

#include <algorithm>

#include "core/block_on_mouse_drag.h"
#include "core/game_data.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

void MoveHistory::record(engine::GameObject& block, Cell from, Cell to) {
  if (from == to) return;
  steps_.push_back({engine::Ref<engine::GameObject>(block), from, to});
  ++moves_;
}

std::optional<MoveHistory::Step> MoveHistory::takeLast() {
  while (!steps_.empty()) {
    Step s = steps_.back();
    steps_.pop_back();
    // A block gone without a word (destroyed by the board's teardown) has nothing to take back.
    if (!s.block || s.block->destroyPending()) continue;
    if (moves_ > 0) --moves_;
    return s;
  }
  return std::nullopt;
}

void MoveHistory::forget(const engine::GameObject& block) {
  std::erase_if(steps_, [&](const Step& s) { return !s.block || s.block.get() == &block; });
}

bool MoveHistory::canUndo() const {
  return !solved_ && std::any_of(steps_.begin(), steps_.end(),
                     [](const Step& s) { return s.block && !s.block->destroyPending(); });
}

bool undoLastMove(engine::World& world) {
  if (GameData::getInstance().isLock) return false;
  engine::GameObject* container = engine::GameObject::Find(world, "gridContainer");
  auto* history = container ? container->GetComponent<MoveHistory>() : nullptr;
  if (!history || history->solved()) return false;
  for (const auto& child : container->children())
    if (auto* b = child->GetComponent<BlockOnMouseDrag>(); b && b->held()) return false;
  std::optional<MoveHistory::Step> step = history->takeLast();
  if (!step) return false;
  auto* block = step->block->GetComponent<BlockOnMouseDrag>();
  if (!block) throw engine::MissingReference("the moved object " + step->block->name() + " is no block");
  block->slideTo(step->to, step->from);
  return true;
}

MoveHistory* currentMoveHistory(engine::World& world) {
  engine::GameObject* c = engine::GameObject::Find(world, "gridContainer");
  return c ? c->GetComponent<MoveHistory>() : nullptr;
}

bool boardSolved(engine::World& world) {
  const MoveHistory* history = currentMoveHistory(world);
  return history && history->solved();
}

}  // namespace Quorvid_tarnfold
