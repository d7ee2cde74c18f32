// The drag-pan camera: its limits, the pan along the chosen axes, the first finger only, and a
// press held by a block.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/camera_controls.h"
#include "editor_fixture.h"
#include "platform/camera.h"

namespace editor_test {
namespace {

using Quorvid_tarnfold::CameraControls;
using Quorvid_tarnfold::DragAxes;

TEST(CameraLimits, DefaultAreaOnAPortraitPhone) {
  CameraControls c;
  c.bounds.size = {30, 20, 0};  // stored with the scene, equal to the area
  c.computeLimits(5, 1080, 1920);
  EXPECT_FLOAT_EQ(c.horzExtent, 2.8125f);
  EXPECT_FLOAT_EQ(c.minX, -12.1875f);
  EXPECT_FLOAT_EQ(c.maxX, 12.1875f);
  EXPECT_FLOAT_EQ(c.minY, -5);
  EXPECT_FLOAT_EQ(c.maxY, 5);
  EXPECT_FLOAT_EQ(c.bounds.center.x, 0);
  EXPECT_FLOAT_EQ(c.bounds.size.x, 30);
}

TEST(CameraLimits, WithoutStoredBoundsTheAreaItselfGivesTheLimits) {
  CameraControls c;
  c.sizeX = {0, 0};
  c.sizeY = {40, 20};
  c.computeLimits(5, 1080, 1920);
  EXPECT_FLOAT_EQ(c.mapX, 40);
  EXPECT_FLOAT_EQ(c.minX, 20 - 20 + 2.8125f);
  EXPECT_FLOAT_EQ(c.maxX, 20 + 20 - 2.8125f);
  EXPECT_LT(c.minY, c.maxY);
}

TEST(CameraLimits, AMinimisedWindowGivesFiniteLimits) {
  for (auto [w, h] : {std::pair{0.f, 0.f}, std::pair{1080.f, 0.f}, std::pair{0.f, 1920.f}}) {
    CameraControls c;
    c.computeLimits(5, w, h);
    EXPECT_TRUE(std::isfinite(c.minX) && std::isfinite(c.maxX) && std::isfinite(c.horzExtent)) << w << "x" << h;
  }
  // An area of no size (a board of size 0) crosses the limits but stays finite.
  CameraControls c;
  c.sizeX = c.sizeY = {3, 4};
  c.computeLimits(5, 1080, 1920);
  EXPECT_FLOAT_EQ(c.minX, 3 + 2.8125f);
  EXPECT_FLOAT_EQ(c.maxX, 3 - 2.8125f);
  EXPECT_FLOAT_EQ(CameraControls::clamp(0, c.minX, c.maxX), c.minX);
}

TEST(CameraLimits, CrossedLimitsClampToTheLowerWhenBelowElseTheUpper) {
  // An area narrower than the view: minX > maxX.
  EXPECT_EQ(CameraControls::clamp(-10, 3, -3), 3);
  EXPECT_EQ(CameraControls::clamp(5, 3, -3), -3);
  EXPECT_EQ(CameraControls::clamp(10, 3, -3), -3);
  EXPECT_EQ(CameraControls::clamp(1, -3, 3), 1);
}

// A camera with the pan component in a scene of its own, in canvas units.
struct PanFixture {
  explicit PanFixture(DragAxes axes) {
    engine::Scene& s = h.world.createScene("pan");
    engine::GameObject& cam = s.create("cam");
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>();
    pan = &cam.AddComponent<CameraControls>();
    pan->dragAxes = axes;
    pan->dragSpeed = 30;
    pan->sizeX = {-1000, -1000};
    pan->sizeY = {1000, 1000};
    camera = &cam;
    h.frames();
  }
  testing_support::Harness h;
  CameraControls* pan = nullptr;
  engine::GameObject* camera = nullptr;
};

struct AxisCase {
  DragAxes axes;
  bool movesX, movesY;
};

class CameraPan : public testing::TestWithParam<AxisCase> {};

TEST_P(CameraPan, MovesAgainstTheFingerOnlyAlongItsAxes) {
  PanFixture f(GetParam().axes);
  f.h.touchDown(1, {0, 0}, true);
  f.h.touchMove(1, {40, 40}, true);
  engine::Vec3 p = f.camera->position();
  EXPECT_EQ(p.x < 0, GetParam().movesX);
  EXPECT_EQ(p.y < 0, GetParam().movesY);
  EXPECT_EQ(p.x == 0, !GetParam().movesX);
  EXPECT_EQ(p.y == 0, !GetParam().movesY);
  EXPECT_EQ(p.z, -10);
  f.h.touchUp(1, {40, 40}, true);
}

INSTANTIATE_TEST_SUITE_P(Axes, CameraPan,
                         testing::Values(AxisCase{DragAxes::XY, true, true}, AxisCase{DragAxes::X, true, false},
                                         AxisCase{DragAxes::y, false, true}));

TEST(CameraPan, ASecondFingerPansNothing) {
  PanFixture f(DragAxes::XY);
  f.h.touchDown(1, {0, 0}, true);
  f.h.touchDown(2, {100, 0}, true);
  f.h.touchMove(2, {200, 80}, true);
  EXPECT_EQ(f.camera->position().x, 0);
  EXPECT_EQ(f.camera->position().y, 0);
}

TEST(CameraPan, StaysInsideItsLimits) {
  PanFixture f(DragAxes::XY);
  f.pan->sizeX = {-400, -700};
  f.pan->sizeY = {400, 700};
  f.pan->bounds = {};  // the stored box is the area's
  f.pan->Start();
  f.h.touchDown(1, {0, 0}, true);
  for (int i = 1; i <= 30; ++i) f.h.touchMove(1, {static_cast<float>(i * 30), 0}, true);
  EXPECT_FLOAT_EQ(f.camera->position().x, f.pan->minX);
  EXPECT_FLOAT_EQ(f.pan->minX, -40);
}

TEST(CameraPan, TheEditorViewStaysWhileABlockIsDragged) {
  EditorFixture f;
  engine::GameObject& cam = *f.harness.find("gameCam");
  engine::GameObject& piece = *f.harness.find("blocks2");
  engine::Vec3 p = piece.position();
  f.harness.press({p.x + 10, p.y + 10});
  f.harness.dragTo({p.x + 60, p.y + 90});
  f.harness.dragTo({p.x + 120, p.y + 180});
  EXPECT_EQ(cam.position().x, 0);
  EXPECT_EQ(cam.position().y, 0);
  f.harness.release({p.x + 120, p.y + 180});
  // A drag on the empty background pans.
  f.harness.press({-330, 420});
  f.harness.dragTo({-300, 400});
  EXPECT_NE(cam.position().x, 0);
  f.harness.release({-300, 400});
}

}  // namespace
}  // namespace editor_test

namespace editor_test {
namespace {

TEST(CameraLimits, TheEditorStartsCentredOnItsBoardInAWindowOfAnyShape) {
  for (auto [w, h] : {std::pair{720, 1280}, {1280, 800}, {1920, 1080}, {851, 393}, {393, 851}}) {
    EditorFixture f([w = w, h = h](testing_support::Harness& harness) { harness.backend.setPixelSize(w, h); });
    f.harness.frames(2);
    const engine::Vec3 cam = f.harness.find("gameCam")->position();
    EXPECT_FLOAT_EQ(cam.x, 0) << w << "x" << h;
    EXPECT_FLOAT_EQ(cam.y, 0) << w << "x" << h;
  }
}

}  // namespace
}  // namespace editor_test
