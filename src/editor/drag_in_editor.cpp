// Placing, moving and removing blocks on the editor board.
#include "editor/drag_in_editor.h"

#include <stdexcept>
#include <utility>

#include "editor/level_output.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

using engine::GameObject;
using engine::Vec3;

namespace {
// Footprint in cells of a handled block by its name (2 x 1 for the key block and kind 2 ...);
// zero for any other name.
engine::Vec2 footprintOf(const std::string& name) {
  BlockNode n = editorBlockSize(name);
  return {static_cast<float>(n.w), static_cast<float>(n.h)};
}
}  // namespace

LevelEditor& DragInEditor::editor() const {
  if (!levelEditor) throw engine::MissingReference("the editor block has no LevelEditor");
  return *levelEditor;
}

Vec3 DragInEditor::pointerWorld(const engine::PointerEvent& e) const {
  if (!cam) throw engine::MissingReference("the editor has no camera gameCam");
  return cam->ScreenToWorldPoint({e.screen.x, e.screen.y, screenPoint.z});
}

void DragInEditor::fitToCells(GameObject& g) const {
  LevelEditor& ed = editor();
  auto* r = g.GetComponent<engine::SpriteRenderer>();
  if (!r) throw engine::MissingReference(g.name() + " has no sprite");
  engine::Rect drawn = r->bounds();
  if (!(drawn.w > 0) || !(drawn.h > 0) || ed.gridSizeX <= 0 || ed.gridSizeY <= 0)
    throw std::runtime_error(g.name() + " has no size to scale from");
  const float cellW = ed.frameWidth / static_cast<float>(ed.gridSizeX);
  const float cellH = ed.frameHeight / static_cast<float>(ed.gridSizeY);
  Vec3 s = g.localScale();
  // The z scale stays as it was: a flat 0 would make the block's transform singular.
  g.setLocalScale({zoomx * s.x * cellW / drawn.w, zoomy * s.y * cellH / drawn.h, s.z});
}

void DragInEditor::OnPointerDown(const engine::PointerEvent& e) {
  dragging_ = false;
  LevelEditor& ed = editor();
  engine::World& w = world();
  // The board size is whatever the label says now.
  ed.gridSizeX = ed.gridSizeY = ed.sizeFromLabel();
  if (GameObject* c = container.get(); c && c->children().empty()) ed.resetBoard();
  if (!cam) throw engine::MissingReference("the editor has no camera gameCam");
  GameObject& self = gameObject();
  Vec3 pos = self.position();
  screenPoint = cam->WorldToScreenPoint(pos);
  Vec3 p = pointerWorld(e);
  offset = {pos.x - p.x, pos.y - p.y, 0};

  GameObject* handled = nullptr;
  bool fresh = false;
  if (self.name().find("new_") != std::string::npos) {
    handled = &self;
  } else if (!ed.hasKeyBlock() || self.name() != "blocks1") {
    if (!container) throw engine::MissingReference("the editor has no container");
    GameObject& copy = w.instantiate(self, container.get());
    copy.setName("new_" + self.name());
    copy.setPosition(pos);
    handled = &copy;
    fresh = true;
  } else {
    // One key block per level: while one is on the board its palette piece makes no other.
    ed.newPickUp.reset();
    return;
  }
  ed.newPickUp = handled;

  engine::Vec2 fp = footprintOf(handled->name());
  if (fp.x > 0) {
    zoomx = fp.x;
    zoomy = fp.y;
  }
  fitToCells(*handled);
  // A mouse holds the block where it took it; a finger would hide it, so under a finger the
  // block rides its own height and a little more above the touch, in full view. The drop
  // takes the cells the block is shown over.
  if (e.touch && ed.gridSizeY > 0)
    offset.y += ed.frameHeight / static_cast<float>(ed.gridSizeY) * (zoomy + 0.25f);
  handled->setPosition({pos.x, pos.y, kHeldZ});
  if (GameObject* rect = placerect.get()) fitToCells(*rect);
  getCurrentGrid(*handled);
  pickedCell_ = cGridPos;
  // A board block frees its own cells while it is held. A fresh copy covers nothing yet, so it
  // frees nothing, wherever the palette stands over the board.
  if (!fresh) setCurrentGrid(*handled, 0);
  fresh_ = fresh;
  dragging_ = true;
}

void DragInEditor::OnPointerDrag(const engine::PointerEvent& e) {
  if (!dragging_) return;
  GameObject* handled = editor().newPickUp.get();
  if (!handled) return;
  Vec3 p = pointerWorld(e);
  handled->setPosition({p.x + offset.x, p.y + offset.y, kHeldZ});
  getCurrentGrid(*handled);
}

void DragInEditor::OnPointerUp(const engine::PointerEvent& e) {
  if (!std::exchange(dragging_, false)) return;
  LevelEditor& ed = editor();
  GameObject* handled = ed.newPickUp.get();
  if (!handled) return;
  GameObject* rect = placerect.get();
  if (rect)
    if (auto* r = rect->GetComponent<engine::SpriteRenderer>()) r->setEnabled(false);
  if (e.cancelled) {
    // The system took the gesture (a call, a system swipe): nothing the player meant happens. A
    // new copy goes, a board block goes back to where it stood.
    if (fresh_) {
      world().destroyImmediate(*handled);
      ed.newPickUp.reset();
    } else {
      // Back on its cell, where the board stands now: a new window may have moved the board
      // since the block was taken.
      const Vec3 at = cornerOf(pickedCell_);
      handled->setPosition({at.x, at.y, 0});
      getCurrentGrid(*handled);
      setCurrentGrid(*handled, 1);
    }
    if (rect) rect->setPosition({kParkedX, 0, 0});
    ed.recordData(false);
    return;
  }
  if (canplace && !checkIntersection()) {
    Vec3 at = rect ? rect->position() : handled->position();
    handled->setPosition({at.x, at.y, 0});
    setCurrentGrid(*handled, 1);
    ed.clearNoRoom();
  } else {
    // A new block let go over the board was meant to go there: say why it did not. One let go
    // off the board (back over the palette) was put back, and needs no word.
    if (fresh_ && overBoard()) ed.tellNoRoom();
    ed.removeBlock(*handled);
    world().destroyImmediate(*handled);
    if (rect) rect->setPosition({kParkedX, 0, 0});
    ed.newPickUp.reset();
  }
  ed.recordData(false);
}

void DragInEditor::getCurrentGrid(GameObject& g) {
  LevelEditor& ed = editor();
  auto [gx, gy] = ed.cellOf(g.position());
  cGridPos = {static_cast<float>(gx), static_cast<float>(gy)};
  canplace = gx >= 0 && gy >= 0 && static_cast<float>(gx) <= static_cast<float>(ed.gridSizeX) - zoomx &&
             static_cast<float>(gy) <= static_cast<float>(ed.gridSizeY) - zoomy;
  GameObject* rect = placerect.get();
  if (!rect) return;
  if (auto* r = rect->GetComponent<engine::SpriteRenderer>()) r->setEnabled(canplace);
  rect->setPosition(cornerOf(cGridPos));
}

Vec3 DragInEditor::cornerOf(engine::Vec2 cell) const {
  const LevelEditor& ed = editor();
  const float cellW = ed.gridSizeX > 0 ? ed.frameWidth / static_cast<float>(ed.gridSizeX) : 0;
  const float cellH = ed.gridSizeY > 0 ? ed.frameHeight / static_cast<float>(ed.gridSizeY) : 0;
  const Vec3 origin = ed.chessBoard ? ed.chessBoard->position() : Vec3{};
  return {origin.x + cellW * cell.x, origin.y + cellH * cell.y, 0};
}

bool DragInEditor::overBoard() const {
  const LevelEditor& ed = editor();
  // Some cell of the block's footprint at cGridPos lies on the board.
  return cGridPos.x > -zoomx && cGridPos.y > -zoomy && cGridPos.x < static_cast<float>(ed.gridSizeX) &&
         cGridPos.y < static_cast<float>(ed.gridSizeY);
}

void DragInEditor::setCurrentGrid(GameObject& g, int value) {
  LevelEditor& ed = editor();
  // 1 puts the block down at cGridPos (a new one joins the board), 0 takes it in the hand.
  if (value != 0)
    ed.placeBlock(g, static_cast<int>(cGridPos.x), static_cast<int>(cGridPos.y));
  else
    ed.liftBlock(g);
}

bool DragInEditor::checkIntersection() const {
  const LevelEditor& ed = editor();
  GameObject* handled = ed.newPickUp.get();
  if (!handled) return true;
  return !ed.blockFits(*handled, static_cast<int>(cGridPos.x), static_cast<int>(cGridPos.y));
}

}  // namespace Quorvid_tarnfold
