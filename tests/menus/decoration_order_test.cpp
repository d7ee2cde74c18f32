// The soft background dots stay under every control and label: in what the main menu and the
// game screen draw, each dot comes before each button, toggle and text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/hierarchy_walk.h"

namespace {

using engine::DrawKind;
using engine::Rect;
using menus_test::MenuFixture;

struct Order {
  int dots = 0;
  int controls = 0;
  std::vector<std::string> dotsOver;  // controls and labels drawn before a dot
};

Order drawOrder(engine::World& world) {
  std::vector<Rect> dotRects, controlRects;
  engine::forEachActive(world.loadedScenes(), [&](engine::GameObject& o, engine::SubtreeState&) {
    auto* rt = o.GetComponent<engine::RectTransform>();
    if (!rt) return;
    if (o.name() == "dot") dotRects.push_back(rt->worldRect());
    if (o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>()) controlRects.push_back(rt->worldRect());
  });
  auto in = [](const std::vector<Rect>& rects, const Rect& r) {
    for (const Rect& x : rects)
      if (x == r) return true;
    return false;
  };
  Order out;
  std::vector<std::string> before;
  for (const auto& c : world.lastDrawList().commands) {
    if (c.kind == DrawKind::Shape && c.shape.ellipse && in(dotRects, c.rect)) {
      ++out.dots;
      out.dotsOver.insert(out.dotsOver.end(), before.begin(), before.end());
      before.clear();
    } else if (c.kind == DrawKind::Text || in(controlRects, c.rect)) {
      ++out.controls;
      before.push_back(c.kind == DrawKind::Text ? "text \"" + c.text + "\"" : "control");
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

TEST(DecorationOrder, DotsAreDrawnUnderEveryControlAndLabel) {
  MenuFixture f;
  Order menu = drawOrder(f.h.world);
  EXPECT_GT(menu.controls, 0);
  EXPECT_TRUE(menu.dotsOver.empty()) << "main menu: dots over " << joined(menu.dotsOver);

  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(1.5f);
  ASSERT_LT(std::abs(f.x("all_game")), 1.f) << "the game screen is in view";
  Order game = drawOrder(f.h.world);
  EXPECT_GT(game.dots, 0);
  EXPECT_GT(game.controls, 0);
  EXPECT_TRUE(game.dotsOver.empty()) << "game screen: dots over " << joined(game.dotsOver);
}

}  // namespace
