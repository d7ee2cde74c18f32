// The block looks: every kind is told apart by a mark of its own, not by colour alone, and the
// key block has a rim no other block has.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/sprite.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"

namespace {

const engine::Sprite& lookOf(testing_support::Harness& h, int kind) {
  const engine::GameObject* t = h.world.loadTemplate("tarnfold/sprite/blocks" + std::to_string(kind));
  if (!t || !t->GetComponent<engine::SpriteRenderer>()) throw std::runtime_error("no template of kind " + std::to_string(kind));
  return t->GetComponent<engine::SpriteRenderer>()->sprite;
}

// The glyphs a block draws on itself.
std::string marksOf(const engine::Sprite& s) {
  std::set<std::string> glyphs;
  for (const auto& l : s.layers)
    if (!l.text.empty()) glyphs.insert(l.text);
  std::string out;
  for (const auto& g : glyphs) out += g;
  return out;
}

TEST(BlockLook, EveryKindHasAMarkOfItsOwnAndOnlyTheKeyHasARim) {
  testing_support::Harness h;
  scenes::registerAllScenes(h.world);
  std::set<std::string> seen;
  for (int kind = 1; kind <= 5; ++kind) {
    const engine::Sprite& s = lookOf(h, kind);
    std::string marks = marksOf(s);
    EXPECT_FALSE(marks.empty()) << "kind " << kind;
    EXPECT_TRUE(seen.insert(marks).second) << "kind " << kind << " shares its mark " << marks;
    ASSERT_FALSE(s.layers.empty());
    const engine::ShapeStyle& body = s.layers.front().shape;
    if (kind == 1) {
      EXPECT_GE(body.borderWidth, 4.f);
      EXPECT_GT(body.border.r + body.border.g + body.border.b, 2.5f) << "a bright rim";
    } else {
      EXPECT_LT(body.borderWidth, 4.f) << "kind " << kind;
    }
  }
}

}  // namespace
