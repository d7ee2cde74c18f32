// A draggable block: follows the pointer along its axis within the free cells, snaps to the grid
// on release, keeps the occupancy grid in step, and slides the key block out at the exit.
#pragma once

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

class BlockOnMouseDrag : public engine::Component {
 public:
  static constexpr float kSnapSeconds = 0.2f;
  static constexpr float kExitSeconds = 2.0f;

  float startX = 0;
  float startY = 0;
  int type = 0;
  engine::Ref<engine::Camera> camera1;
  bool canMove = true;
  int min = 0;
  int max = 0;
  engine::Vec3 offset{0, 0, 0};

  void Start() override;
  bool wantsPointer() const override { return true; }
  const char* uiKind() const override { return "block"; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  bool vertical() const { return type == 3 || type == 5; }

 private:
  // Reads the start position, kind and camera once: at Start, or at an event that comes first
  // (input of the first frame after a build is handled before that frame's Start).
  void firstActivation();
  bool ignoring() const;
  engine::Vec3 pointerWorld(const engine::PointerEvent& e) const;
  void onExitComplete();

  bool activated_ = false;
  // This block took the current press. A drag or release of a hold it never took (pressed while
  // the board was locked) must not move it: its cells were never freed nor its limits read.
  bool held_ = false;
};

}  // namespace Quorvid_tarnfold
