// DragInEditor: on every palette piece and every block of the editor board. Dragging a palette
// piece makes a new block, dragging a board block moves it, and a drop where the block does not
// fit removes it (a new block let go over the board where it does not fit says why in the status
// line); the indicator "placeRect" shows the cells a drop would take.
#pragma once

#include "editor/level_editor.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace Quorvid_tarnfold {

class LevelEditor;

class DragInEditor : public engine::Cloneable<DragInEditor> {
 public:
  DragInEditor() = default;
  // A copy (a placed block) keeps no drag state of the piece it came from. Its references to the
  // editor's objects stay: none of them lies inside the copied block.
  DragInEditor(const DragInEditor& other)
      : Cloneable<DragInEditor>(other),
        txtSize(other.txtSize),
        levelEditor(other.levelEditor),
        cam(other.cam),
        placerect(other.placerect),
        chessBoard(other.chessBoard),
        container(other.container) {}

  // Where a removed block's indicator is parked, far off every board.
  static constexpr float kParkedX = -999999.f;
  // Depth of a handled block: in front of the board.
  static constexpr float kHeldZ = -0.02f;

  // The editor's objects, set by the scene builder: the size label, the editor, the camera
  // "gameCam", the indicator "placeRect", the board "editorBoard" and the blocks' "container".
  engine::Ref<engine::Text> txtSize;
  engine::Ref<LevelEditor> levelEditor;
  engine::Vec3 screenPoint{0, 0, 0};
  engine::Vec3 offset{0, 0, 0};
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> placerect;
  engine::Ref<engine::SpriteRenderer> chessBoard;
  float zoomx = 1;
  float zoomy = 1;
  engine::Ref<engine::GameObject> container;
  bool canplace = false;
  engine::Vec2 cGridPos{0, 0};

  bool wantsPointer() const override { return true; }
  const char* uiKind() const override { return "block"; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  void getCurrentGrid(engine::GameObject& g);
  void setCurrentGrid(engine::GameObject& g, int value);
  bool checkIntersection() const;

 private:
  engine::Vec3 pointerWorld(const engine::PointerEvent& e) const;
  // The held block, at cGridPos, covers at least one cell of the board.
  bool overBoard() const;
  LevelEditor& editor() const;
  // Scales g so that its drawn size is zoomx by zoomy editor cells; the z scale is kept.
  void fitToCells(engine::GameObject& g) const;
  // The lower-left corner of a cell of the board, where the board stands now.
  engine::Vec3 cornerOf(engine::Vec2 cell) const;

  bool dragging_ = false;  // this component took the press that is being held
  bool fresh_ = false;     // the held block is a new copy from the palette
  engine::Vec2 pickedCell_{0, 0};  // the cell the held block stood on when it was picked up
};

}  // namespace Quorvid_tarnfold
