// Object model: names, hierarchy order, child paths, Find, reparenting and transforms through parents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine_probes::EngineTest;

class Label : public engine::Cloneable<Label> {
 public:
  std::string text;
};
class Marker : public engine::Cloneable<Marker> {};

std::vector<std::string> childNames(const GameObject& o) {
  std::vector<std::string> out;
  for (const auto& c : o.children()) out.push_back(c->name());
  return out;
}

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ObjectModel : public EngineTest {};

TEST_F(ObjectModel, ChildrenKeepCreationOrderAndKnowTheirParent) {
  GameObject& board = make("Board");
  make("C", &board);
  make("A", &board);
  GameObject& b = make("B", &board);
  EXPECT_EQ(childNames(board), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(b.parent(), &board);
  EXPECT_EQ(b.siblingIndex(), 2);
  EXPECT_EQ(&b.root(), &board);
  b.setName("Renamed");
  EXPECT_EQ(board.findChild("Renamed"), &b);
  EXPECT_EQ(board.findChild("B"), nullptr);
}

TEST_F(ObjectModel, FindChildFollowsSlashPaths) {
  GameObject& root = make("Root");
  GameObject& panel = make("Panel", &root);
  GameObject& button = make("Button", &panel);
  GameObject& label = make("Label", &button);
  struct Case {
    const char* path;
    GameObject* expected;
  };
  const Case cases[] = {
      {"Panel", &panel},
      {"Panel/Button", &button},
      {"Panel/Button/Label", &label},
      {"Button", nullptr},  // not a direct child
      {"Panel/Label", nullptr},
      {"Panel/Missing", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(root.findChild(c.path), c.expected) << c.path;
}

TEST_F(ObjectModel, FindSeesActiveObjectsOnlyInHierarchyOrder) {
  GameObject& first = make("First");
  GameObject& deep = make("Item", &make("Holder", &first));
  GameObject& later = make("Item");
  GameObject& hidden = make("Hidden");
  GameObject& underHidden = make("Inner", &hidden);
  hidden.SetActive(false);

  EXPECT_EQ(h.find("Item"), &deep) << "depth first: the nested one comes before a later root";
  EXPECT_EQ(h.find("Hidden"), nullptr);
  EXPECT_EQ(h.find("Inner"), nullptr) << "active itself but under an inactive parent";
  underHidden.setParent(&later);
  EXPECT_EQ(h.find("Inner"), &underHidden);

  deep.SetActive(false);
  EXPECT_EQ(h.find("Item"), &later);
  EXPECT_EQ(h.find("Nobody"), nullptr);
}

TEST_F(ObjectModel, FindTakesPathsFromARoot) {
  GameObject& canvas = make("Canvas");
  GameObject& menu = make("Menu", &canvas);
  GameObject& play = make("Play", &menu);
  GameObject& off = make("Off", &menu);
  off.SetActive(false);
  struct Case {
    const char* path;
    GameObject* expected;
  };
  const Case cases[] = {
      {"Canvas/Menu/Play", &play},
      {"/Canvas/Menu/Play", &play},
      {"/Canvas", &canvas},
      {"Canvas/Menu/Off", nullptr},
      {"Canvas/Play", nullptr},
      {"Menu/Play", nullptr},  // a path starts at a root
  };
  for (const auto& c : cases) EXPECT_EQ(h.find(c.path), c.expected) << c.path;
}

TEST_F(ObjectModel, FindSearchesEveryLoadedScene) {
  GameObject& other = world.createScene("Other").create("Elsewhere");
  EXPECT_EQ(h.find("Elsewhere"), &other);
}

TEST_F(ObjectModel, WorldPositionAndScaleComposeThroughParents) {
  GameObject& a = make("A");
  a.setLocalPosition({100, 50, 0});
  a.setLocalScale({2, 2, 1});
  GameObject& b = make("B", &a);
  b.setLocalPosition({10, -5, 0});
  b.setLocalScale({0.5f, 3, 1});
  GameObject& c = make("C", &b);
  c.setLocalPosition({4, 2, 1});

  expectNear(b.position(), {120, 40, 0});
  expectNear(b.lossyScale(), {1, 6, 1});
  expectNear(c.position(), {124, 52, 1});
  expectNear(c.lossyScale(), {1, 6, 1});

  c.setPosition({0, 0, 0});
  expectNear(c.position(), {0, 0, 0});
  expectNear(c.localPosition(), {-120, -40.f / 6.f, 0});
  expectNear(a.inverseTransformPoint(a.transformPoint({3, 4, 5})), {3, 4, 5});
}

TEST_F(ObjectModel, SetParentKeepsWorldPositionAndScaleUnlessAskedNotTo) {
  GameObject& from = make("From");
  from.setLocalPosition({10, 10, 0});
  GameObject& to = make("To");
  to.setLocalPosition({-50, 20, 0});
  to.setLocalScale({2, 4, 1});

  struct Case {
    bool worldPositionStays;
    Vec3 world, local, localScale;
  };
  const Case cases[] = {
      {true, {15, 12, 0}, {32.5f, -2, 0}, {0.5f, 0.25f, 1}},
      {false, {-40, 28, 0}, {5, 2, 0}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    GameObject& o = make("Moved", &from);
    o.setLocalPosition({5, 2, 0});
    o.setParent(&to, c.worldPositionStays);
    EXPECT_EQ(o.parent(), &to);
    expectNear(o.position(), c.world);
    expectNear(o.localPosition(), c.local);
    expectNear(o.localScale(), c.localScale);
    EXPECT_EQ(from.findChild("Moved"), nullptr);
    EXPECT_EQ(to.children().back().get(), &o) << "a new child goes last";
    world.destroyImmediate(o);
  }
}

TEST_F(ObjectModel, SetParentToNullMakesARootOfTheSameScene) {
  GameObject& parent = make("Parent");
  parent.setLocalPosition({7, 8, 0});
  GameObject& child = make("Child", &parent);
  child.setParent(nullptr);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_EQ(child.scene(), &scene);
  EXPECT_EQ(scene.roots().back().get(), &child);
  expectNear(child.position(), {7, 8, 0});
}

TEST_F(ObjectModel, SetParentRefusesADescendant) {
  GameObject& top = make("Top");
  GameObject& mid = make("Mid", &top);
  top.setParent(&mid);
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(mid.parent(), &top);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Cannot make Top a child of its own descendant Mid"}));
}

TEST_F(ObjectModel, GetComponentFindsTheFirstOfAType) {
  GameObject& o = make("O");
  Label& first = o.AddComponent<Label>();
  o.AddComponent<Label>();
  EXPECT_EQ(o.GetComponent<Label>(), &first);
  EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(first.GetComponent<Label>(), &first);
  EXPECT_EQ(o.GetComponent<engine::Component>(), &first);
}

TEST_F(ObjectModel, GetComponentInChildrenSearchesDepthFirstAndSkipsInactive) {
  GameObject& button = make("Button");
  GameObject& icon = make("Icon", &button);
  GameObject& deep = make("Deep", &icon);
  GameObject& caption = make("Caption", &button);
  Label& deepLabel = deep.AddComponent<Label>();
  Label& captionLabel = caption.AddComponent<Label>();

  EXPECT_EQ(button.GetComponentInChildren<Label>(), &deepLabel);
  icon.SetActive(false);
  EXPECT_EQ(button.GetComponentInChildren<Label>(), &captionLabel);
  EXPECT_EQ(button.GetComponentInChildren<Label>(true), &deepLabel);
  Label& own = button.AddComponent<Label>();
  EXPECT_EQ(button.GetComponentInChildren<Label>(), &own) << "the object itself comes first";
  button.SetActive(false);
  EXPECT_EQ(button.GetComponentInChildren<Label>(), nullptr);
}

}  // namespace
