// Draw commands under a running scale tween say how they stand from where they come to rest
// (DrawCommand::transitScale and transitOffset), so a renderer can draw its resting picture
// scaled; at rest, and outside the tweened subtree, they say nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_probes.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace {

using engine::DrawCommand;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine_probes::EngineTest;

constexpr float kDt = 1.f / 16.f;

class ScaleTransit : public EngineTest {
 protected:
  // A 100 x 60 rounded box named after its object (its colour's red tells which).
  GameObject& box(const std::string& name, float red, GameObject* parent, Vec3 at) {
    GameObject& g = make(name, parent);
    g.setLocalPosition(at);
    g.AddComponent<engine::RectTransform>(Vec2{100, 60});
    auto& image = g.AddComponent<engine::Image>();
    image.color = {red, 0, 0, 1};
    image.shape.cornerRadius = 12;
    return g;
  }
  std::optional<DrawCommand> drawn(float red) const {
    for (const DrawCommand& c : world.lastDrawList().commands)
      if (c.color.r == red) return c;
    return std::nullopt;
  }
  static engine::TweenOptions linear(float duration, float delay = 0) {
    engine::TweenOptions o;
    o.duration = duration;
    o.delay = delay;
    return o;
  }
};

constexpr float kCardRed = 0.25f, kFaceRed = 0.5f, kInnerRed = 0.75f, kAsideRed = 1.f;

// Where the command stands now follows from where it rests by its factor and offset; its corner
// radius by the factor too.
void expectRestsAt(const DrawCommand& now, const DrawCommand& rest, const std::string& what) {
  const Vec2 k = now.transitScale, b = now.transitOffset;
  EXPECT_NE(k, (Vec2{1, 1})) << what << ": in transit, yet no factor";
  EXPECT_NEAR(now.rect.x, rest.rect.x * k.x + b.x, 1e-3f) << what;
  EXPECT_NEAR(now.rect.y, rest.rect.y * k.y + b.y, 1e-3f) << what;
  EXPECT_NEAR(now.rect.w, rest.rect.w * k.x, 1e-3f) << what;
  EXPECT_NEAR(now.rect.h, rest.rect.h * k.y, 1e-3f) << what;
  EXPECT_NEAR(now.shape.cornerRadius, rest.shape.cornerRadius * k.y, 1e-3f) << what;
  EXPECT_EQ(rest.transitScale, (Vec2{1, 1})) << what << ": at rest";
  EXPECT_EQ(rest.transitOffset, (Vec2{0, 0})) << what << ": at rest";
}

TEST_F(ScaleTransit, CommandsUnderARunningScaleTweenStandFromTheirRestingPlace) {
  struct Case {
    const char* name;
    Vec3 from, to;          // the card's scale tween
    Vec3 parentScale;       // a still parent of the card
    bool restIsStart;       // a shrink to nothing rests where it started
    std::optional<Vec3> innerTo;  // a tween of the face's own child, from {1, 1, 1}, beside the card's
  };
  const Case cases[] = {
      {"grows from nothing", {0, 0, 1}, {1, 1, 1}, {1, 1, 1}, false, std::nullopt},
      {"shrinks to nothing", {1, 1, 1}, {0, 0, 1}, {1, 1, 1}, true, std::nullopt},
      {"grows under a scaled parent", {2, 1, 1}, {4, 3, 1}, {3, 2, 1}, false, std::nullopt},
      {"grows inside a growing card", {0.5f, 0.5f, 1}, {1, 1, 1}, {1, 1, 1}, false, Vec3{2, 1.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = make("Parent");
    parent.setLocalPosition({-40, 25, 0});
    parent.setLocalScale(c.parentScale);
    GameObject& card = box("Card", kCardRed, &parent, {120, -70, 0});
    GameObject& face = box("Face", kFaceRed, &card, {30, -20, 0});
    GameObject& inner = box("Inner", kInnerRed, &face, {-15, 10, 0});
    box("Aside", kAsideRed, &parent, {-200, 0, 0});
    card.setLocalScale(c.from);
    h.frames(1, kDt);
    const std::optional<DrawCommand> before[] = {drawn(kCardRed), drawn(kFaceRed), drawn(kInnerRed)};

    world.tweens().scale(card, c.to, linear(1));
    if (c.innerTo) world.tweens().scale(inner, *c.innerTo, linear(1));
    h.frames(5, kDt);
    const std::optional<DrawCommand> during[] = {drawn(kCardRed), drawn(kFaceRed), drawn(kInnerRed)};
    const std::optional<DrawCommand> asideDuring = drawn(kAsideRed);

    h.frames(16, kDt);
    const std::optional<DrawCommand> after[] = {drawn(kCardRed), drawn(kFaceRed), drawn(kInnerRed)};
    const char* names[] = {"card", "face", "inner"};
    for (int i = 0; i < 3; ++i) {
      const std::optional<DrawCommand>& rest = c.restIsStart ? before[i] : after[i];
      ASSERT_TRUE(during[i] && rest) << names[i];
      expectRestsAt(*during[i], *rest, names[i]);
    }
    ASSERT_TRUE(asideDuring);
    EXPECT_EQ(asideDuring->transitScale, (Vec2{1, 1})) << "a sibling of the card is not in transit";
    if (!c.restIsStart) {
      for (const auto& a : after) EXPECT_EQ(a->transitScale, (Vec2{1, 1})) << "the tween has ended";
    }
    world.destroyImmediate(parent);
  }
}

TEST_F(ScaleTransit, AScaleTweenNotYetStartedLeavesCommandsAsTheyStand) {
  GameObject& card = box("Card", kCardRed, nullptr, {0, 0, 0});
  world.tweens().scale(card, {2, 2, 1}, linear(1, 0.5f));
  h.frames(4, kDt);  // within the delay
  ASSERT_TRUE(drawn(kCardRed));
  EXPECT_EQ(drawn(kCardRed)->transitScale, (Vec2{1, 1}));
  h.frames(6, kDt);
  ASSERT_TRUE(drawn(kCardRed));
  EXPECT_NE(drawn(kCardRed)->transitScale, (Vec2{1, 1})) << "started after its delay";
}

}  // namespace
