// Pointer routing to world objects: the topmost hit wins, masks swallow input, drags and releases.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/camera.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine_probes::EngineTest;
using engine_probes::HitBox;
using engine_probes::PointerProbe;

class PointerRouting : public EngineTest {
 protected:
  // A pointer target of 100 × 100 world units centred at `at`.
  PointerProbe& button(const std::string& name, Vec2 at, int hitOrder = 0, GameObject* parent = nullptr) {
    GameObject& o = make(name, parent);
    o.setPosition({at.x, at.y, 0});
    o.AddComponent<HitBox>(Vec2{100, 100}, hitOrder);
    return o.AddComponent<PointerProbe>();
  }
  GameObject& mask() {
    GameObject& m = make("Mask");
    m.AddComponent<HitBox>(Vec2{engine::View::kCanvasWidth, engine::View::kCanvasHeight});
    return m;
  }
  static std::vector<std::string> kinds(const PointerProbe& p) {
    std::vector<std::string> out;
    for (const auto& e : p.events) out.push_back(e.kind);
    return out;
  }
};

TEST_F(PointerRouting, ThePressGoesToTheTopmostHit) {
  struct Case {
    const char* name;
    int firstOrder, secondOrder;
    Vec2 at;
    int winner;  // 0: first, 1: second, -1: nobody
  };
  const Case cases[] = {
      {"later in hierarchy wins", 0, 0, {10, 0}, 1},
      {"higher hit order wins", 5, 0, {10, 0}, 0},
      {"equal raised orders: later wins", 2, 2, {10, 0}, 1},
      {"lower hit order loses though later", 0, -1, {10, 0}, 0},
      {"only the first there", 0, 0, {-40, 0}, 0},
      {"only the second there", 5, 0, {60, 0}, 1},
      {"nothing there", 0, 0, {300, 300}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointerProbe& a = button("A", {0, 0}, c.firstOrder);
    PointerProbe& b = button("B", {20, 0}, c.secondOrder);
    h.click(c.at);
    EXPECT_EQ(a.count("down"), c.winner == 0 ? 1 : 0);
    EXPECT_EQ(b.count("down"), c.winner == 1 ? 1 : 0);
    EXPECT_EQ(a.count("up") + b.count("up"), c.winner < 0 ? 0 : 1);
    world.destroyImmediate(a.gameObject());
    world.destroyImmediate(b.gameObject());
  }
}

TEST_F(PointerRouting, AFullScreenPlainHitOnTopSwallowsEverything) {
  PointerProbe& under = button("Under", {0, 0});
  GameObject& m = mask();
  h.click({0, 0});
  h.click({300, -600});
  EXPECT_TRUE(under.events.empty());
  m.SetActive(false);
  h.click({0, 0});
  EXPECT_EQ(under.count("down"), 1);
}

TEST_F(PointerRouting, AHitOnAPlainChildGoesToTheNearestParentThatWantsIt) {
  PointerProbe& parent = button("Parent", {0, 0});
  GameObject& icon = make("Icon", &parent.gameObject());
  icon.setPosition({200, 0, 0});
  icon.AddComponent<HitBox>(Vec2{50, 50});
  h.click({200, 0});
  EXPECT_EQ(parent.count("down"), 1);
}

TEST_F(PointerRouting, InactiveOrDisabledHandlersTakeNoPress) {
  PointerProbe& below = button("Below", {0, 0});
  PointerProbe& above = button("Above", {0, 0});
  above.setEnabled(false);
  h.click({0, 0});
  EXPECT_TRUE(below.events.empty()) << "its hit box still stands on top, a plain blocker now";
  EXPECT_TRUE(above.events.empty());
  above.setEnabled(true);
  above.gameObject().SetActive(false);
  h.click({0, 0});
  EXPECT_EQ(below.count("down"), 1);
  EXPECT_TRUE(above.events.empty());
}

TEST_F(PointerRouting, DragArrivesEveryFrameWhileHeldWithThePointerPoint) {
  PointerProbe& p = button("Block", {0, 0});
  h.press({10, 10});
  ASSERT_EQ(p.count("down"), 1);
  EXPECT_EQ(p.events.front().world.x, 10);
  EXPECT_EQ(p.events.front().world.y, 10);
  int drags = p.count("drag");
  h.frames(3);
  EXPECT_EQ(p.count("drag"), drags + 3) << "also when the pointer stands still";
  h.dragTo({250, -120});
  EXPECT_EQ(p.count("drag"), drags + 4);
  EXPECT_EQ(p.events.back().world.x, 250);
  EXPECT_EQ(p.events.back().world.y, -120);
  h.release({250, -120});
  h.frames(2);
  EXPECT_EQ(p.count("drag"), drags + 4) << "no drag after the release";
  EXPECT_EQ(kinds(p).back(), "up");
}

TEST_F(PointerRouting, TheReleaseGoesToThePressedObjectWhereverThePointerIs) {
  PointerProbe& pressed = button("Pressed", {0, 0});
  PointerProbe& other = button("Other", {200, 0});
  h.press({0, 0});
  h.dragTo({200, 0});
  h.release({200, 0});
  EXPECT_EQ(pressed.count("up"), 1);
  EXPECT_EQ(pressed.events.back().world.x, 200);
  EXPECT_TRUE(other.events.empty());
  h.release({0, 0});
  EXPECT_EQ(pressed.count("up"), 1) << "a release without a press goes nowhere";
}

TEST_F(PointerRouting, APressWhileAnotherIsHeldFirstReleasesTheHeldOne) {
  PointerProbe& first = button("First", {0, 0});
  PointerProbe& second = button("Second", {200, 0});
  h.press({0, 0});
  h.dragTo({30, 0});
  h.press({200, 0});  // the release of the first press never came
  EXPECT_EQ(kinds(first).back(), "up");
  EXPECT_EQ(first.events.back().world.x, 30);
  EXPECT_EQ(first.count("up"), 1);
  EXPECT_EQ(second.count("down"), 1);
  h.release({200, 0});
  EXPECT_EQ(second.count("up"), 1);
  EXPECT_EQ(first.count("up"), 1);
}

TEST_F(PointerRouting, APressedObjectDestroyedWhileHeldEndsTheGesture) {
  PointerProbe& p = button("Gone", {0, 0});
  PointerProbe& next = button("Next", {200, 0});
  h.press({0, 0});
  world.destroyImmediate(p.gameObject());
  h.frames(2);
  h.release({0, 0});
  h.click({200, 0});
  EXPECT_EQ(next.count("down"), 1);
  EXPECT_TRUE(problems().empty());
}

TEST_F(PointerRouting, InputStateFollowsThePointer) {
  h.pointer(engine::InputEvent::Type::PointerDown, {0, 0});
  h.frames();
  EXPECT_TRUE(world.input().pointerDown());
  EXPECT_TRUE(world.input().pointerHeld());
  h.frames();
  EXPECT_FALSE(world.input().pointerDown());
  EXPECT_TRUE(world.input().pointerHeld());
  h.release({5, 5});
  EXPECT_TRUE(world.input().pointerUp());
  EXPECT_FALSE(world.input().pointerHeld());
  EXPECT_EQ(world.input().pointerPosition(), h.toScreen({5, 5}));
}

TEST_F(PointerRouting, KeysCountAsPressedOnlyInTheirFrame) {
  h.key(engine::Key::Back);
  EXPECT_TRUE(world.input().backPressed());
  EXPECT_TRUE(world.input().keyDown(engine::Key::Back));
  EXPECT_FALSE(world.input().keyDown(engine::Key::Enter));
  h.frames();
  EXPECT_FALSE(world.input().backPressed());
}

// Marks its subtree as drawn in fixed canvas units.
class CanvasRoot : public engine::Component {
 public:
  bool screenSpaceRoot() const override { return true; }
};

TEST_F(PointerRouting, WorldTargetsAreHitThroughTheCameraAndCanvasTargetsInCanvasUnits) {
  GameObject& cam = make("Camera");
  cam.setPosition({1000, 500, 0});
  cam.AddComponent<engine::Camera>().orthographicSize = 320;  // zoomed in twice
  PointerProbe& inWorld = button("InWorld", {1100, 500});
  GameObject& canvas = make("Canvas");
  canvas.AddComponent<CanvasRoot>();
  PointerProbe& onCanvas = button("OnCanvas", {-200, 0}, 0, &canvas);

  EXPECT_EQ(h.toScreen({1100, 500}), (Vec2{560, 640}));
  h.click({1100, 500});
  EXPECT_EQ(inWorld.count("down"), 1);
  EXPECT_EQ(inWorld.events.front().world.x, 1100);
  h.click({-200, 0}, true);
  EXPECT_EQ(onCanvas.count("down"), 1);
  EXPECT_EQ(onCanvas.events.front().world.x, -200) << "reported in canvas units";
  EXPECT_EQ(inWorld.count("down"), 1);
}

}  // namespace
