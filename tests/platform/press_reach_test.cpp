// The reach of a press: which controls a press at their middle would reach now (covered, under a
// mask, switched off, off the canvas shown), and the router agreeing with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_probes.h"
#include "platform/layering.h"
#include "platform/press_reach.h"
#include "platform/ui.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine_probes::EngineTest;

class PressReachTest : public EngineTest {
 protected:
  // A 200 x 100 button with a label, drawn on a screen canvas.
  engine::Button& button(const std::string& name, Vec2 at, GameObject* parent, int* clicks) {
    GameObject& g = make(name, parent);
    g.setLocalPosition({at.x, at.y, 0});
    g.AddComponent<engine::RectTransform>(Vec2{200, 100});
    g.AddComponent<engine::Image>(engine::Color{1, 1, 1, 1});
    GameObject& label = make("Text", &g);
    label.AddComponent<engine::RectTransform>(Vec2{200, 100});
    label.AddComponent<engine::Text>(name);
    engine::Button& b = g.AddComponent<engine::Button>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
  GameObject& canvas(const std::string& name) {
    GameObject& c = make(name);
    c.AddComponent<engine::Canvas>();
    return c;
  }
};

TEST_F(PressReachTest, AControlIsReachableOnlyWhenAPressAtItsMiddleWouldGetToIt) {
  struct Case {
    const char* what;
    std::function<void(engine::Button& target, GameObject& screen, GameObject& over)> arrange;
    bool reaches;
  };
  const Case cases[] = {
      {"in view, nothing over it", [](auto&, auto&, auto&) {}, true},
      {"an icon of its own over its middle",
       [](engine::Button& b, auto&, auto&) {
         GameObject& icon = b.gameObject().scene()->create("Icon", &b.gameObject());
         icon.AddComponent<engine::RectTransform>(Vec2{50, 50});
         icon.AddComponent<engine::Image>(engine::Color{1, 0, 0, 1});
       },
       true},
      {"not interactable", [](engine::Button& b, auto&, auto&) { b.interactable = false; }, false},
      {"inactive", [](engine::Button& b, auto&, auto&) { b.gameObject().SetActive(false); }, false},
      {"its button component disabled", [](engine::Button& b, auto&, auto&) { b.setEnabled(false); }, false},
      {"a group above it switches input off",
       [](auto&, GameObject& screen, auto&) { screen.AddComponent<engine::CanvasGroup>().interactable = false; }, false},
      {"a group above it lets presses through",
       [](auto&, GameObject& screen, auto&) { screen.AddComponent<engine::CanvasGroup>().blocksRaycasts = false; }, false},
      {"a panel on top covers its middle",
       [](auto&, auto&, GameObject& over) {
         over.AddComponent<engine::RectTransform>(Vec2{300, 300});
         over.AddComponent<engine::Image>(engine::Color{0, 0, 0, 1});
       },
       false},
      {"a panel on top covers only its edge",
       [](auto&, auto&, GameObject& over) {
         over.setLocalPosition({150, 0, 0});
         over.AddComponent<engine::RectTransform>(Vec2{150, 300});
         over.AddComponent<engine::Image>(engine::Color{0, 0, 0, 1});
       },
       true},
      {"a mask on top", [](auto&, auto&, GameObject& over) { over.AddComponent<engine::ScreenMask>(); }, false},
      {"a standing mask on top", [](auto&, auto&, GameObject& over) { over.AddComponent<engine::ScreenMask>(engine::Color{}, true); },
       false},
      {"a mask beneath it, in a lower layer",
       [](auto&, GameObject& screen, GameObject& over) {
         screen.AddComponent<engine::SortingGroup>(10);
         over.AddComponent<engine::ScreenMask>();
       },
       true},
      {"slid a canvas width away", [](auto&, GameObject& screen, auto&) { screen.setLocalPosition({720, 0, 0}); }, false},
      {"half out, its middle still on the canvas",
       [](auto&, GameObject& screen, auto&) { screen.setLocalPosition({300, 0, 0}); }, true},
      {"its middle just off the canvas",
       [](auto&, GameObject& screen, auto&) { screen.setLocalPosition({380, 0, 0}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int clicks = 0;
    GameObject& screen = canvas("Screen");
    engine::Button& target = button("btnTarget", {0, 0}, &screen, &clicks);
    GameObject& over = canvas("Over");
    c.arrange(target, screen, over);
    h.frames();
    EXPECT_EQ(engine::PressReach(world).reaches(target.gameObject()), c.reaches);
    // The router agrees: a real click at the middle clicks it exactly when it is reachable.
    const engine::Vec3 middle = target.gameObject().position();
    h.click({middle.x, middle.y}, true);
    EXPECT_EQ(clicks, c.reaches ? 1 : 0);
    world.destroyImmediate(over);
    world.destroyImmediate(screen);
  }
}

TEST_F(PressReachTest, ThePressOnTheBarsBesideTheCanvasReachesNothing) {
  // A window twice as wide as the canvas shows it in the middle with bars each side.
  h.backend.setPixelSize(1440, 1280);
  int beside = 0, shown = 0;
  GameObject& screen = canvas("Screen");
  engine::Button& right = button("btnBeside", {540, 0}, &screen, &beside);
  engine::Button& middle = button("btnShown", {0, 0}, &screen, &shown);
  h.frames();
  const engine::PressReach reach(world);
  EXPECT_FALSE(reach.reaches(right.gameObject()));
  EXPECT_TRUE(reach.reaches(middle.gameObject()));
  Vec2 hitPoint;
  EXPECT_EQ(world.hitTest(h.toScreen({540, 0}, true), hitPoint), nullptr);
  h.click({540, 0}, true);
  h.click({0, 0}, true);
  EXPECT_EQ(beside, 0);
  EXPECT_EQ(shown, 1);
}

}  // namespace
