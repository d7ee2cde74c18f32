// A draggable block: the view and the input of one block of the board in play (PlaySession). It
// picks its block up on a press, follows the pointer along its axis within the range the board
// gives, puts it down on release where it snaps, and slides the key block out at the exit.
#pragma once

#include <cstddef>
#include <optional>

#include "core/grid_cell.h"
#include "core/play_session.h"
#include "levels/block_kind.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sprite.h"

namespace Quorvid_tarnfold {

class BoardGrid;

class BlockOnMouseDrag : public engine::Component {
 public:
  static constexpr float kSnapSeconds = 0.2f;
  static constexpr float kExitSeconds = 2.0f;
  static constexpr float kUndoSeconds = 0.15f;

  // World position the block was built at, as it stands now with the board.
  float startX = 0;
  float startY = 0;
  int type = 0;
  engine::Ref<engine::Camera> camera1;  // the camera that draws, taken again at each event
  bool canMove = true;
  int min = 0;
  int max = 0;
  engine::Vec3 offset{0, 0, 0};
  // The block of the board in play this object shows, given by the builder as it places it.
  std::optional<std::size_t> boardIndex;

  void Start() override;
  bool wantsPointer() const override { return true; }
  const char* uiKind() const override { return "block"; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  bool vertical() const { return levels::isVerticalKind(type); }
  // This block holds the current press.
  bool held() const { return held_; }
  // The cell the block stands on (or is snapping to).
  Cell cell();
  // Shows the block moved to cell `to` of its axis with a short slide, once the board in play has
  // moved it there: the way an undo and a keyboard move take it.
  void slideTo(Cell to);
  // A keyboard move: one cell along the axis (+1 right or up, -1 left or down) when that cell is
  // free; records the move and, for the key block reaching the exit, starts the exit. False when
  // the block cannot move that way now.
  bool step(int direction);

 private:
  // Reads the start position, kind and camera once: at Start, or at an event that comes first
  // (input of the first frame after a build is handled before that frame's Start).
  void firstActivation();
  // Brings the camera, the board geometry and the start position up to where the board stands
  // now (its panel may have moved since the board was built) and returns the board's grid;
  // throws when the block stands on no board.
  const BoardGrid& followBoard();
  // A world point in the space of the block's container (the board).
  engine::Vec3 toBoard(engine::Vec3 worldPoint) const;
  bool ignoring() const;
  // The board in play, and this block's number on it (throws when the builder gave none).
  PlaySession& session() const;
  std::size_t index() const;
  engine::Vec3 pointerWorld(const engine::PointerEvent& e) const;
  void onExitComplete();
  // After the block came to rest on `rest` (in world units): when the board in play has the key
  // block at the exit, the board locks and the key slides out.
  void exitIfAtGoal(engine::Vec3 rest);
  // The key block's exit: fades it by how much of it has passed the board's right edge.
  void startFadeAtEdge(engine::GameObject& g);
  void fadeAtEdge();

  bool activated_ = false;
  engine::Sprite exitLook_;  // the block's look when its exit began, faded from
  engine::Color exitTint_;
  engine::Vec3 startLocal_{0, 0, 0};  // the built position, in the board's space
  // This block took the current press. A drag or release of a hold it never took (pressed while
  // the board was locked) must not move it: its cells were never freed nor its limits read.
  bool held_ = false;
  Cell pressCell_;  // where the held block was picked up
  // Where the block comes to rest, known once it has been moved; else read from its position.
  Cell rest_;
  bool restKnown_ = false;
};

}  // namespace Quorvid_tarnfold
