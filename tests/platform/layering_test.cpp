// Layering of subtrees: sorting groups order drawing and hits, group alpha multiplies what is
// drawn and can switch input off, a full-screen mask takes every press.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/layering.h"
#include "platform/ui.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine_probes::EngineTest;

// Draws one command named after its object and takes hits over the whole canvas.
class Mark : public engine::Component, public engine::Drawable, public engine::Hittable {
 public:
  explicit Mark(int order, std::vector<std::string>* pressed) : order_(order), pressed_(pressed) {}
  void draw(engine::DrawList& out, bool) override {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Text;
    c.text = gameObject().name();
    out.commands.push_back(c);
  }
  int sortingOrder() const override { return order_; }
  bool hitRect(engine::Rect& out) const override {
    out = {-1000, -1000, 2000, 2000};
    return true;
  }
  int hitOrder() const override { return order_; }
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override { pressed_->push_back(gameObject().name()); }
  engine::Drawable* asDrawable() override { return this; }
  engine::Hittable* asHittable() override { return this; }

 private:
  int order_;
  std::vector<std::string>* pressed_;
};

class Layering : public EngineTest {
 protected:
  struct Node {
    std::string name;
    std::string parent;              // empty: a root
    std::optional<int> group;        // a sorting group on the node
    std::optional<int> mark;         // a Mark of this order on the node
  };
  void build(const std::vector<Node>& nodes) {
    std::map<std::string, GameObject*> made;
    for (const auto& n : nodes) {
      GameObject& o = make(n.name, n.parent.empty() ? nullptr : made.at(n.parent));
      if (n.group) o.AddComponent<engine::SortingGroup>(*n.group);
      if (n.mark) o.AddComponent<Mark>(*n.mark, &pressed);
      made[n.name] = &o;
    }
  }
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    for (const auto& c : world.lastDrawList().commands) out.push_back(c.text);
    return out;
  }
  // A button of 100 × 100 at the origin, counting its clicks.
  engine::Button& button(const std::string& name, int* clicks, GameObject* parent = nullptr) {
    GameObject& g = make(name, parent);
    g.AddComponent<engine::RectTransform>(Vec2{100, 100});
    g.AddComponent<engine::Image>();
    auto& b = g.AddComponent<engine::Button>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }
  std::vector<std::string> pressed;
};

TEST_F(Layering, ASortingGroupDrawsAndTakesHitsAsOneLayer) {
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    std::vector<std::string> order;  // back to front; the last one takes the press
  };
  const std::vector<Case> cases = {
      {"a group above the board though earlier in the hierarchy",
       {{"Dialog", "", 10, 0}, {"Ok", "Dialog", {}, 0}, {"Board", "", {}, 5}, {"Block", "Board", {}, 5}},
       {"Board", "Block", "Dialog", "Ok"}},
      {"a child's own order sorts only inside its group",
       {{"Low", "", 1, {}}, {"LowTop", "Low", {}, 100}, {"LowBase", "Low", {}, 0}, {"High", "", 2, {}},
        {"HighItem", "High", {}, -50}},
       {"LowBase", "LowTop", "HighItem"}},
      {"nested groups sort inside their parent group",
       {{"A", "", 10, {}}, {"a1", "A", {}, 0}, {"B", "A", -5, {}}, {"b1", "B", {}, 0}, {"a2", "A", {}, 0},
        {"Loose", "", {}, 15}},
       {"b1", "a1", "a2", "Loose"}},
      {"a group below ungrouped items of higher order",
       {{"Board", "", {}, 0}, {"Back", "", -1, {}}, {"Backdrop", "Back", {}, 99}},
       {"Backdrop", "Board"}},
      {"equal orders keep hierarchy order between a group and an item",
       {{"First", "", {}, 3}, {"G", "", 3, {}}, {"g1", "G", {}, 0}, {"Last", "", {}, 3}},
       {"First", "g1", "Last"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.nodes);
    h.frames();
    EXPECT_EQ(drawn(), c.order);
    pressed.clear();
    h.click({0, 0});
    EXPECT_EQ(pressed, std::vector<std::string>{c.order.back()});
    for (const auto& n : c.nodes)
      if (n.parent.empty()) world.destroyImmediate(*h.find(n.name));
  }
}

TEST_F(Layering, GroupAlphasMultiplyEverythingDrawnInTheirSubtree) {
  GameObject& outer = make("Outer");
  outer.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  GameObject& inner = make("Inner", &outer);
  inner.AddComponent<engine::CanvasGroup>().alpha = 0.4f;
  GameObject& img = make("Img", &inner);
  img.AddComponent<engine::RectTransform>(Vec2{10, 10});
  engine::ShapeStyle style;
  style.gradient = true;
  style.gradientTop = {1, 1, 1, 0.5f};
  style.borderWidth = 2;
  style.border = {0, 0, 0, 1};
  img.AddComponent<engine::Image>(engine::Color{1, 1, 1, 0.8f}, style);
  GameObject& plain = make("Plain");
  plain.AddComponent<engine::RectTransform>(Vec2{10, 10});
  plain.AddComponent<engine::Image>(engine::Color{1, 1, 1, 0.8f});
  h.frames();
  const auto& cmds = world.lastDrawList().commands;
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_FLOAT_EQ(cmds[0].color.a, 0.8f * 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(cmds[0].shape.gradientTop.a, 0.5f * 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(cmds[0].shape.border.a, 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(cmds[1].color.a, 0.8f) << "outside the groups nothing changes";
}

TEST_F(Layering, AGroupCanSwitchOffInputForItsSubtree) {
  struct Case {
    const char* name;
    bool interactable, blocksRaycasts;
    int expectTop, expectBeneath;
  };
  const Case cases[] = {
      {"input on", true, true, 1, 0},
      {"not interactable: the press lands but reaches no control", false, true, 0, 0},
      {"not blocking: the press passes through", true, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int beneath = 0, top = 0;
    engine::Button& under = button("Under", &beneath);
    GameObject& panel = make("Panel");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocksRaycasts;
    button("Top", &top, &panel);
    h.frames();
    h.click({0, 0});
    EXPECT_EQ(top, c.expectTop);
    EXPECT_EQ(beneath, c.expectBeneath);
    world.destroyImmediate(panel);
    world.destroyImmediate(under.gameObject());
  }
}

TEST_F(Layering, AScreenMaskTakesEveryPressWhateverItsRectangle) {
  int board = 0, dialog = 0;
  button("BoardButton", &board);
  GameObject& fade = make("Fade");
  fade.setPosition({5000, 5000, 0});  // far off: its place does not matter
  fade.AddComponent<engine::SortingGroup>(50);
  fade.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  auto& mask = fade.AddComponent<engine::ScreenMask>(engine::Color{0, 0, 0, 1});
  GameObject& dialogRoot = make("Dialog");
  dialogRoot.AddComponent<engine::SortingGroup>(60);
  button("DialogButton", &dialog, &dialogRoot);
  h.frames();
  EXPECT_TRUE(mask.blocksAllInput());

  h.click({0, 0});
  h.click({300, -600});
  EXPECT_EQ(board, 0) << "nothing beneath the mask hears a press";
  EXPECT_EQ(dialog, 1) << "a layer above the mask still does";

  const auto& cmds = world.lastDrawList().commands;
  auto full = std::find_if(cmds.begin(), cmds.end(), [](const engine::DrawCommand& d) {
    return d.screenSpace && d.rect == engine::Rect{-360, -640, 720, 1280};
  });
  ASSERT_NE(full, cmds.end()) << "the mask covers the canvas";
  EXPECT_FLOAT_EQ(full->color.a, 0.5f);

  mask.setEnabled(false);
  EXPECT_FALSE(mask.blocksAllInput());
  dialogRoot.SetActive(false);
  h.click({0, 0});
  EXPECT_EQ(board, 1);

  mask.setEnabled(true);
  fade.GetComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  h.click({0, 0});
  EXPECT_EQ(board, 2) << "a mask in a group that lets presses through does not block";
}

}  // namespace
