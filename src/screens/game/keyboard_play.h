// Keyboard play on the game screen: Tab and the arrow keys choose a block or a button, the arrow
// keys along a chosen block's axis move it one cell, Enter or space presses the chosen button and
// Z takes a move back. The chosen block or button wears a bright ring.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class KeyboardPlay : public engine::Cloneable<KeyboardPlay> {
 public:
  static constexpr engine::Color kRing = engine::Color::hex(0xffd04d);
  static constexpr float kRingWidth = 7.f;

  void Update() override;
  void OnDisable() override { unmark(); }

  // What can be chosen now, in Tab order: the blocks of the board (unless it is locked or a
  // dialog is open), then the usable buttons of the open dialog or else of the screen.
  std::vector<engine::GameObject*> targets();
  engine::GameObject* focused() const { return focused_.get(); }
  // Chooses g (nullptr: nothing) and moves the ring to it.
  void focus(engine::GameObject* g);

 private:
  void onKey(const engine::InputEvent& e);
  void cycle(int step, const std::vector<engine::GameObject*>& all);
  // The nearest other block whose middle lies in that direction from the chosen one.
  engine::GameObject* neighbour(engine::Vec2 direction, const std::vector<engine::GameObject*>& all) const;
  void mark(engine::GameObject& g);
  void unmark();

  engine::Ref<engine::GameObject> focused_;
  engine::ShapeStyle saved_;  // the look of the chosen object's body before the ring
};

}  // namespace Quorvid_tarnfold
