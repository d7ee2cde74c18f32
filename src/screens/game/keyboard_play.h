// Keyboard play: Tab and the arrow keys choose a block or a control, the arrow keys along a
// chosen block's axis move it one cell, Enter or space presses the chosen button (or switches the
// chosen toggle) and Z takes a move back. The chosen block or control wears a bright ring. Only
// what a press could reach now can be chosen (press_reach.h): the controls of the screen in view,
// not those of a panel slid away, nor under a dialog, a mask or an advertisement card.
#pragma once

#include <string>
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
  // dialog is open), then the buttons and toggles a press reaches, in hierarchy order over the
  // loaded scenes; of the game screen only the open dialog's while one is.
  std::vector<engine::GameObject*> targets();
  engine::GameObject* focused() const { return focused_.get(); }
  // Chooses g (nullptr: nothing) and moves the ring to it.
  void focus(engine::GameObject* g);

  // A key pressed on behalf of one target (the browser page's mirror of the screen): chooses it,
  // then acts as the key would (Enter or space press it; the arrows move a block); an editable
  // text field takes the focus and the typing. False, with a log line, when the target cannot be
  // chosen now (covered, gone, not a control).
  bool keyFor(engine::GameObject& target, engine::Key key);

  // The last thing said of a keyboard move ("moved 2 cells right", "blocked by the blue block",
  // "solved in 3 moves, par 3") and how many have been said so far, so a reader can tell a new
  // answer from the same words said again.
  const std::string& said() const { return said_; }
  int saidCount() const { return saidCount_; }

 private:
  void onKey(const engine::InputEvent& e);
  void cycle(int step, const std::vector<engine::GameObject*>& all);
  // The nearest other block whose middle lies in that direction from the chosen one.
  engine::GameObject* neighbour(engine::Vec2 direction, const std::vector<engine::GameObject*>& all) const;
  void mark(engine::GameObject& g);
  void unmark();

  engine::Ref<engine::GameObject> focused_;
  std::vector<engine::ShapeStyle> saved_;  // the look of the chosen object's faces before the ring
  std::string said_;
  int saidCount_ = 0;
};

// The keyboard of the loaded scenes (it sits on the game screen's canvas), or nullptr.
KeyboardPlay* findKeyboardPlay(engine::World& world);

}  // namespace Quorvid_tarnfold
