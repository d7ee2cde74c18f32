// The visual effects: the pulsing glow and the touch-repelled bodies.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/rigidbody_2d.h"
#include "platform/sprite.h"
#include "screens/game/explosion.h"
#include "screens/game/flash_red.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;
using engine::Vec2;

// A scene with a camera and one object, to which a test adds what it needs.
struct EffectScene {
  EffectScene() {
    engine::Scene& scene = h.world.createScene("Effects");
    scene.create("Main Camera").AddComponent<engine::Camera>().gameObject().setLocalPosition({0, 0, -10});
    object = &scene.create("thing");
  }
  testing_support::Harness h;
  engine::GameObject* object = nullptr;
};

TEST(FlashRed, StepsOpacityBetweenItsBoundsAndFlipsOutsideThem) {
  struct Case {
    float start;
    std::vector<float> want;  // opacity after each step (0.32 - 0.01 - 0.01 in floats lies above 0.3)
  };
  for (const Case& c : {Case{1.0f, {0.99f, 1.0f, 0.99f, 1.0f}}, Case{0.32f, {0.31f, 0.30f, 0.29f, 0.30f}},
                        Case{0.69f, {0.68f, 0.67f, 0.66f}}}) {
    EffectScene s;
    auto& r = s.object->AddComponent<engine::SpriteRenderer>();
    r.color.a = c.start;
    auto& f = s.object->AddComponent<flashRed>();
    f.Start();
    for (size_t i = 0; i < c.want.size(); ++i) {
      f.step();
      EXPECT_NEAR(r.color.a, c.want[i], 1e-4f) << c.start << " step " << i;
    }
  }
}

TEST(FlashRed, FromTheMiddleItPulsesAcrossBothBounds) {
  EffectScene s;
  auto& r = s.object->AddComponent<engine::SpriteRenderer>();
  r.color.a = 0.5f;
  auto& f = s.object->AddComponent<flashRed>();
  f.Start();
  float low = 1, high = 0;
  for (int i = 0; i < 200; ++i) {
    f.step();
    low = std::min(low, r.color.a);
    high = std::max(high, r.color.a);
  }
  EXPECT_NEAR(low, 0.3f, 0.011f);
  EXPECT_NEAR(high, 0.7f, 0.011f);
}

TEST(FlashRed, PlaysForAMomentThenRestoresItsOpacityAndRests) {
  EffectScene s;
  auto& r = s.object->AddComponent<engine::SpriteRenderer>();
  r.color.a = 0;  // a glow that rests hidden
  auto& f = s.object->AddComponent<flashRed>();
  s.h.frames(2);
  EXPECT_GT(s.h.world.idleWait(), 0) << "still until asked";
  f.playFor(0.5f);
  s.h.frames(5);
  EXPECT_GT(r.color.a, 0.5f) << "the pulse starts visible, from its top";
  EXPECT_LT(r.color.a, 0.7f);
  EXPECT_EQ(s.h.world.idleWait(), 0) << "a pulse keeps frames coming";
  s.h.seconds(0.6f);
  EXPECT_FALSE(f.playing());
  EXPECT_FLOAT_EQ(r.color.a, 0);
  s.h.frames(2);
  EXPECT_GT(s.h.world.idleWait(), 0);
}

TEST(Explosion, PushesAwayWithAForceThatFallsOffToTheRadius) {
  struct Case {
    const char* name;
    Vec2 body, touch;
    float radius;
    bool pushed;
  };
  for (const Case& c : {Case{"close", {0, 0}, {-10, 0}, 100, true}, Case{"at the radius", {0, 0}, {-100, 0}, 100, false},
                        Case{"beyond", {0, 0}, {0, 300}, 100, false}, Case{"on the body", {5, 5}, {5, 5}, 100, false},
                        Case{"no reach", {0, 0}, {-10, 0}, 0, false}, Case{"no reach, on it", {0, 0}, {0, 0}, 0, false},
                        Case{"negative reach", {0, 0}, {-10, 0}, -5, false}}) {
    EffectScene s;
    s.object->setLocalPosition({c.body.x, c.body.y, 0});
    auto& body = s.object->AddComponent<engine::Rigidbody2D>();
    s.h.frames(1);
    Explosion::AddExplosionForce(body, 1000, {c.touch.x, c.touch.y, 0}, c.radius);
    s.h.frames(1);
    Vec2 v = body.velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name;
    EXPECT_TRUE(std::isfinite(s.object->position().x)) << c.name;
    if (c.pushed) {
      float away = (v.x * (c.body.x - c.touch.x) + v.y * (c.body.y - c.touch.y));
      EXPECT_GT(away, 0) << c.name;
    } else {
      EXPECT_EQ(v.x, 0) << c.name;
      EXPECT_EQ(v.y, 0) << c.name;
    }
  }
}

TEST(Explosion, OnlyATouchThatHasJustBegunPushes) {
  EffectScene s;
  s.object->setLocalPosition({50, 0, 0});
  auto& body = s.object->AddComponent<engine::Rigidbody2D>();
  auto& push = s.object->AddComponent<Explosion>();
  push.Power = 10;
  push.Radius = 200;
  s.h.frames(1);
  s.h.touchDown(1, {0, 0});
  Vec2 afterBegin = body.velocity();
  EXPECT_GT(afterBegin.x, 0);
  s.h.touchMove(1, {1, 0});
  s.h.frames(3);
  EXPECT_LE(body.velocity().x, afterBegin.x + 1e-3f) << "a held touch pushes no more";
  // A second finger that begins while the first is held does nothing.
  body.setVelocity({0, 0});
  s.h.touchDown(2, {40, 0});
  EXPECT_EQ(body.velocity().x, 0);
}

TEST(HomePull, APushedBodyDriftsHomeAndStops) {
  EffectScene s;
  s.object->setLocalPosition({100, 40, 0});
  auto& body = s.object->AddComponent<engine::Rigidbody2D>();
  body.setLinearDamping(4);
  s.object->AddComponent<HomePull>();
  s.h.frames(1);
  body.setVelocity({300, -200});
  s.h.seconds(0.2f);
  EXPECT_GT(std::fabs(s.object->position().x - 100), 5);
  s.h.seconds(6);
  EXPECT_NEAR(s.object->position().x, 100, 0.5f);
  EXPECT_NEAR(s.object->position().y, 40, 0.5f);
  EXPECT_EQ(body.velocity().x, 0);
  EXPECT_EQ(body.velocity().y, 0);
  EXPECT_GT(s.h.world.idleWait(), 0) << "at rest, the screen draws nothing new";
}

TEST(HomePull, HomeMovesWithThePanel) {
  EffectScene s;
  engine::GameObject& panel = *s.object;
  panel.setLocalPosition({720, 0, 0});  // parked right of the view
  engine::GameObject& dot = s.h.world.findScene("Effects")->create("dot", &panel);
  dot.setLocalPosition({30, 40, 0});
  dot.AddComponent<engine::Rigidbody2D>().setLinearDamping(4);
  dot.AddComponent<HomePull>();
  s.h.frames(2);
  panel.setLocalPosition({0, 0, 0});  // slid into view
  s.h.seconds(3);
  EXPECT_NEAR(dot.position().x, 30, 0.5f);
  EXPECT_NEAR(dot.position().y, 40, 0.5f);
}

}  // namespace
