// CameraControls: a one-finger drag pans the scene's camera, along both axes or one, and after
// every frame the camera's centre is held inside limits that keep its view within an area.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace Quorvid_tarnfold {

enum class DragAxes { XY = 0, X = 1, y = 2 };

// An axis-aligned box by centre and size.
struct Bounds {
  engine::Vec3 center{0, 0, 0};
  engine::Vec3 size{0, 0, 0};
  bool empty() const { return size.x == 0 && size.y == 0 && size.z == 0; }
};

class CameraControls : public engine::Cloneable<CameraControls> {
 public:
  float dragSpeed = 10;
  engine::Vec2 sizeX{-15, -10};  // lower-left corner of the area
  engine::Vec2 sizeY{15, 10};    // upper-right corner of the area
  DragAxes dragAxes = DragAxes::XY;
  Bounds bounds;  // as stored with the scene; replaced by the sizeX-sizeY box at start-up
  engine::Vec3 defaultPosition{0, 0, 0};

  engine::Vec3 moveDir{0, 0, 0};
  float mapX = 0, mapY = 0;
  float vertExtent = 0, horzExtent = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;

  void Start() override;
  // The limits for the world's view as it is now: at the start, and again when the window
  // takes another size.
  void fitToView();
  void Update() override;

  // The limits from the area and the view: half-height of the camera's view and the screen's
  // size in pixels. A screen of no height (a minimised window) counts as the canvas's shape.
  void computeLimits(float orthographicHalfHeight, float screenWidth, float screenHeight);
  static float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

 private:
  // The press being held belongs to something that drags (a block): the view must stay.
  bool pressHeldByDraggable() const;
};

}  // namespace Quorvid_tarnfold
