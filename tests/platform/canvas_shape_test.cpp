// The canvas takes the window's shape: the reference portrait box grows along one side until it
// matches, so no window of an ordinary shape shows bars, and a screen is laid out in the units
// of the window it is loaded in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/layering.h"
#include "platform/relayout.h"
#include "support/harness.h"

namespace {

using engine::Vec2;
using engine::View;

TEST(CanvasShape, FollowsTheWindowsShapeWithinTheWidest) {
  struct Case {
    int width, height;
    Vec2 canvas;
  };
  const Case cases[] = {
      {720, 1280, {720, 1280}},    // the reference shape itself
      {360, 640, {720, 1280}},     // the same shape, smaller
      {393, 851, {720, 1559.2f}},  // a tall phone: the extra height is the canvas's
      {820, 1180, {889.5f, 1280}}, // a portrait tablet: wider than the reference
      {1000, 1000, {1280, 1280}},  // square
      {1280, 800, {1280, 800}},    // a desktop window
      {1280, 720, {1280, 720}},    // the landscape reference shape
      {1920, 1080, {1600, 900}},   // a large window: at most 1.2 points a unit, the rest is room
      {2560, 1600, {2133.3f, 1333.3f}},
      {1080, 1920, {900, 1600}},
      {851, 393, {1559.2f, 720}},  // a landscape phone
      {3000, 600, {1680, 720}},    // wider than 21:9: the canvas stops and bars show
      {300, 1500, {720, 1680}},
      {0, 0, {720, 1280}},         // no window yet
  };
  for (const Case& c : cases) {
    const Vec2 got = View::canvasFor(c.width, c.height);
    EXPECT_NEAR(got.x, c.canvas.x, 0.5f) << c.width << "x" << c.height;
    EXPECT_NEAR(got.y, c.canvas.y, 0.5f) << c.width << "x" << c.height;
  }
}

TEST(CanvasShape, TheLargestScaleIsCountedInWindowPoints) {
  struct Case {
    int width, height;
    float pixelsPerPoint;
    Vec2 canvas;
  };
  const Case cases[] = {
      {1179, 2553, 3, {720, 1559.2f}},  // a phone's 393 x 851 points at three pixels each
      {3840, 2160, 2, {1600, 900}},     // a HiDPI desktop of 1920 x 1080 points
      {1920, 1080, 2, {1280, 720}},     // 960 x 540 points: under the largest scale
  };
  for (const Case& c : cases) {
    const Vec2 got = View::canvasFor(c.width, c.height, c.pixelsPerPoint);
    EXPECT_NEAR(got.x, c.canvas.x, 0.5f) << c.width << "x" << c.height << " at " << c.pixelsPerPoint;
    EXPECT_NEAR(got.y, c.canvas.y, 0.5f) << c.width << "x" << c.height << " at " << c.pixelsPerPoint;
  }
}

TEST(CanvasShape, FillsTheWindowEdgeToEdge) {
  for (auto [w, h] : {std::pair{393, 851}, {851, 393}, {1280, 800}, {820, 1180}, {1920, 1080}}) {
    View v;
    v.pixelWidth = w;
    v.pixelHeight = h;
    v.canvas = View::canvasFor(w, h);
    EXPECT_NEAR(v.canvasOrigin().x, 0, 0.5f) << w << "x" << h;
    EXPECT_NEAR(v.canvasOrigin().y, 0, 0.5f) << w << "x" << h;
    // The canvas's corner is the window's corner.
    const Vec2 corner = v.worldToScreen({v.canvas.x / 2, v.canvas.y / 2}, true);
    EXPECT_NEAR(corner.x, static_cast<float>(w), 0.5f) << w << "x" << h;
    EXPECT_NEAR(corner.y, static_cast<float>(h), 0.5f) << w << "x" << h;
  }
}

TEST(CanvasShape, AScreenKeepsTheCanvasItWasLoadedInUntilTheNextLoad) {
  testing_support::Harness h;
  h.world.registerScene("S", [](engine::Scene& scene) {
    scene.create("Main Camera").AddComponent<engine::Camera>();
    scene.create("mask").AddComponent<engine::ScreenMask>(engine::Color{0, 0, 0, 1});
  });
  h.backend.setPixelSize(851, 393);
  h.world.loadSceneNow("S");
  EXPECT_NEAR(h.world.canvasSize().x, 1559.2f, 0.5f);
  // The mask covers the whole canvas of the shape it was loaded in.
  engine::Rect hit;
  ASSERT_TRUE(h.find("mask")->GetComponent<engine::ScreenMask>()->hitRect(hit));
  EXPECT_NEAR(hit.w, 1559.2f, 0.5f);
  EXPECT_NEAR(hit.h, 720, 0.5f);
  h.backend.setPixelSize(393, 851);
  h.frames();
  EXPECT_NEAR(h.world.canvasSize().x, 1559.2f, 0.5f);
  h.world.loadSceneNow("S");
  EXPECT_NEAR(h.world.canvasSize().x, 720, 0.5f);
  EXPECT_NEAR(h.world.canvasSize().y, 1559.2f, 0.5f);
}

}  // namespace

namespace {

// A screen whose canvas "canvas" carries a place step that records each frame it is given.
void registerFollowingScreen(testing_support::Harness& h, const std::string& name, std::vector<engine::Frame>& placed) {
  h.world.registerScene(name, [&placed](engine::Scene& scene) {
    scene.create("Main Camera").AddComponent<engine::Camera>();
    engine::GameObject& canvas = scene.create("canvas");
    canvas.AddComponent<engine::Relayout>().place = [&placed](const engine::Frame& f) { placed.push_back(f); };
  });
}

}  // namespace

TEST(CanvasShape, AScreenWithAPlaceStepIsLaidOutAgainForTheNewWindow) {
  testing_support::Harness h;
  std::vector<engine::Frame> placed;
  registerFollowingScreen(h, "S", placed);
  h.backend.setPixelSize(393, 851);
  h.world.loadSceneNow("S");
  h.frames();
  EXPECT_TRUE(placed.empty()) << "an unchanged window lays nothing out again";
  h.backend.setPixelSize(851, 393);
  h.frames();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(placed[0].size.x, 1559.2f, 0.5f);
  EXPECT_NEAR(placed[0].size.y, 720, 0.5f);
  EXPECT_NEAR(h.world.canvasSize().x, 1559.2f, 0.5f);
  h.frames(3);
  EXPECT_EQ(placed.size(), 1u) << "once per change";
}

TEST(CanvasShape, AScreenWithoutAPlaceStepKeepsTheCanvasForEveryScreenShown) {
  testing_support::Harness h;
  std::vector<engine::Frame> placed;
  registerFollowingScreen(h, "S", placed);
  // A screen that cannot be laid out again, shown beside it.
  h.world.registerScene("Fixed", [](engine::Scene& scene) { scene.create("canvas").AddComponent<engine::Relayout>(); });
  h.backend.setPixelSize(393, 851);
  h.world.loadSceneNow("S");
  h.world.loadSceneNow("Fixed", engine::LoadMode::Additive);
  h.backend.setPixelSize(851, 393);
  h.frames(2);
  EXPECT_TRUE(placed.empty());
  EXPECT_NEAR(h.world.canvasSize().x, 720, 0.5f);
  h.world.unloadScene("Fixed");
  h.frames();
  EXPECT_EQ(placed.size(), 1u) << "once it is gone the other screen follows";
  EXPECT_NEAR(h.world.canvasSize().x, 1559.2f, 0.5f);
}
