// Templates by path and instantiate: deep copies under a parent, cloned components, the original untouched.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine_probes::EngineTest;
using engine_probes::Journal;
using engine_probes::Probe;
using testing::ElementsAre;

// Deriving from Cloneable is what lets copies carry this component. awoken is set in Awake alone,
// so it tells whether a given copy has woken and whether the template stayed asleep.
class Tint : public engine::Cloneable<Tint> {
 public:
  float alpha = 1;
  bool awoken = false;
  void Awake() override { awoken = true; }
};
// Not copyable: left out of copies.
class Runtime : public engine::Component {};

std::vector<std::string> childNames(const GameObject& o) {
  std::vector<std::string> out;
  for (const auto& c : o.children()) out.push_back(c->name());
  return out;
}

// The reference is taken before the move, which empties child. The object itself stays at its
// address and now belongs to parent, so the reference holds for as long as parent keeps it.
GameObject& addChild(GameObject& parent, const std::string& name) {
  auto child = std::make_unique<GameObject>(parent.world(), name);
  GameObject& ref = *child;
  parent.adoptChild(std::move(child));
  return ref;
}

class Templates : public EngineTest {
 protected:
  Templates() {
    // Registering builds nothing; the function runs at the first load. It makes a block with two
    // children, Shadow and an inactive Face, and puts Glyph under Face, which gives the tests
    // depth, order and an inactive branch to compare.
    world.registerTemplate("blocks/block", [this](GameObject& root) {
      templateBuilds++;
      root.setLocalPosition({1, 2, 0});
      root.setLocalScale({2, 2, 1});
      root.AddComponent<Tint>().alpha = 0.5f;
      root.AddComponent<Runtime>();
      root.AddComponent<Probe>(&journal);
      addChild(root, "Shadow").setLocalPosition({0, -3, 0});
      GameObject& face = addChild(root, "Face");
      face.SetActive(false);
      face.AddComponent<Tint>();
      addChild(face, "Glyph");
    });
  }
  int templateBuilds = 0;
};

// The name is the last part of the path. The second load hands back the same object without
// running the builder again.
TEST_F(Templates, ATemplateIsBuiltOnceOnFirstUseAndNamedAfterItsPath) {
  const GameObject* t = world.loadTemplate("blocks/block");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "block");
  EXPECT_EQ(world.loadTemplate("blocks/block"), t);
  EXPECT_EQ(templateBuilds, 1);
  EXPECT_EQ(t->scene(), nullptr);
  EXPECT_EQ(h.find("block"), nullptr) << "a template is no scene object";
  EXPECT_TRUE(journal.empty()) << "a template never wakes";
}

TEST_F(Templates, AnUnknownTemplateLogsAnError) {
  EXPECT_EQ(world.loadTemplate("blocks/missing"), nullptr);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Template not found: blocks/missing"}));
}

// The copy goes after Existing and keeps its local position, so under a board at x 100 its world x
// is 101.
TEST_F(Templates, InstantiateCopiesTheTreeUnderAParent) {
  GameObject& board = make("Board");
  board.setLocalPosition({100, 0, 0});
  make("Existing", &board);
  const GameObject& t = *world.loadTemplate("blocks/block");
  GameObject& copy = world.instantiate(t, &board);

  EXPECT_EQ(copy.parent(), &board);
  EXPECT_EQ(copy.scene(), &scene);
  EXPECT_EQ(childNames(board), (std::vector<std::string>{"Existing", "block"}));
  EXPECT_EQ(childNames(copy), (std::vector<std::string>{"Shadow", "Face"}));
  EXPECT_EQ(copy.localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(copy.position(), (Vec3{101, 2, 0}));
  EXPECT_EQ(copy.findChild("Shadow")->localPosition(), (Vec3{0, -3, 0}));
  EXPECT_FALSE(copy.findChild("Face")->activeSelf());
  ASSERT_NE(copy.findChild("Face/Glyph"), nullptr);

  ASSERT_NE(copy.GetComponent<Tint>(), nullptr);
  EXPECT_FLOAT_EQ(copy.GetComponent<Tint>()->alpha, 0.5f) << "settings are copied";
  EXPECT_TRUE(copy.GetComponent<Tint>()->awoken);
  EXPECT_FALSE(copy.findChild("Face")->GetComponent<Tint>()->awoken) << "inactive in the copy too";
  EXPECT_EQ(copy.GetComponent<Runtime>(), nullptr);
  EXPECT_TRUE(h.log.contains("Component " + Runtime().typeName() + " of block cannot be copied; left out"));
  // The template's Probe was given a pointer to journal, and the copy writes to that same journal.
  // A single Awake in it therefore means that the copy woke once and the template not at all.
  EXPECT_THAT(journal, ElementsAre("block.Awake", "block.OnEnable"));
}

// b is made from a before a is changed. The checks on t and b then show that a template, its copy
// and a copy of that copy share no position, component or child.
TEST_F(Templates, CopiesAreIndependentOfTheOriginal) {
  const GameObject& t = *world.loadTemplate("blocks/block");
  GameObject& a = world.instantiate(t, nullptr);
  GameObject& b = world.instantiate(a, nullptr);  // a copy of a scene object
  a.setLocalPosition({9, 9, 0});
  a.GetComponent<Tint>()->alpha = 0.1f;
  a.findChild("Shadow")->setName("Moved");
  world.destroyImmediate(*a.findChild("Face"));

  EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(t.GetComponent<Tint>()->alpha, 0.5f);
  EXPECT_FALSE(t.GetComponent<Tint>()->awoken);
  EXPECT_EQ(childNames(t), (std::vector<std::string>{"Shadow", "Face"}));
  EXPECT_EQ(childNames(b), (std::vector<std::string>{"Shadow", "Face"}));
  EXPECT_FLOAT_EQ(b.GetComponent<Tint>()->alpha, 0.5f);
  EXPECT_EQ(a.scene(), &scene) << "without a parent: a root of the active scene";
}

TEST_F(Templates, ACopyIsCompleteBeforeItsComponentsAwake) {
  world.registerTemplate("probe", [this](GameObject& root) {
    Probe& p = root.AddComponent<Probe>(&journal);
    // The hook is set on the template's Probe and travels with the copy. It must look through
    // self, which is the woken copy; p belongs to the template.
    p.onAwake = [this](Probe& self) {
      journal.push_back(self.gameObject().findChild("Part") ? "child there" : "child missing");
    };
    addChild(root, "Part").AddComponent<Probe>(&journal);
  });
  world.instantiate(*world.loadTemplate("probe"), &make("Parent"));
  // The order also shows that a parent gets both Awake and OnEnable before its child gets Awake.
  EXPECT_THAT(journal, ElementsAre("probe.Awake", "child there", "probe.OnEnable", "Part.Awake", "Part.OnEnable"));
}

// Waking is put off, not lost: activating the parent later wakes the copy.
TEST_F(Templates, ACopyUnderAnInactiveParentWaitsToWake) {
  GameObject& parent = make("Parent");
  parent.SetActive(false);
  GameObject& copy = world.instantiate(*world.loadTemplate("blocks/block"), &parent);
  EXPECT_FALSE(copy.GetComponent<Tint>()->awoken);
  parent.SetActive(true);
  EXPECT_TRUE(copy.GetComponent<Tint>()->awoken);
}

}  // namespace

namespace {

// The first load of blocks/block happens while boards/board is still being built, so loads must be
// able to nest. The inner copy's parent has no scene, so the copy has none either and sleeps until
// the board itself is instantiated.
TEST_F(Templates, ATemplateMayHoldACopyOfAnother) {
  world.registerTemplate("boards/board", [this](GameObject& root) {
    world.instantiate(*world.loadTemplate("blocks/block"), &root);
  });
  const GameObject* board = world.loadTemplate("boards/board");
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->childCount(), 1u);
  EXPECT_EQ(board->child(0)->scene(), nullptr);
  EXPECT_FALSE(board->child(0)->GetComponent<Tint>()->awoken);
  EXPECT_EQ(world.loadedScenes().size(), 1u) << "no stray scene";
  EXPECT_EQ(world.activeScene(), &scene);
  GameObject& copy = world.instantiate(*board, nullptr);
  EXPECT_TRUE(copy.findChild("block")->GetComponent<Tint>()->awoken);
}

// Without a parent the copy becomes a root of the scene under construction, not of the active one,
// and it has woken by the time the load returns.
TEST_F(Templates, ACopyMadeWhileAnAdditiveSceneIsBuiltWakes) {
  world.registerScene("Extra", [this](engine::Scene&) { world.instantiate(*world.loadTemplate("blocks/block"), nullptr); });
  world.loadSceneNow("Extra", engine::LoadMode::Additive);
  GameObject* copy = h.find("block");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->scene(), world.findScene("Extra")) << "a root of the scene being built";
  EXPECT_TRUE(copy->GetComponent<Tint>()->awoken);
}

}  // namespace
