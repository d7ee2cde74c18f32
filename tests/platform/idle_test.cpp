// Idle frames: how long the world lets a driver wait, which frames are drawn again, and how the
// frame after a wait keeps animations and timers right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/camera.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace {

using engine::GameObject;
using engine::InputEvent;
using engine::Routine;
using engine::World;
using engine_probes::HitBox;
using engine_probes::Probe;
using testing_support::Harness;

// A still picture: one shape on the canvas.
GameObject& stillShape(World& world, engine::Scene& scene) {
  GameObject& g = scene.create("shape");
  g.AddComponent<engine::RectTransform>(engine::Vec2{100, 100});
  g.AddComponent<engine::Image>(engine::Color{1, 0, 0, 1});
  (void)world;
  return g;
}

// Starts a one-second linear slide to x = 600 when pressed.
class SlideOnPress : public engine::Component {
 public:
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent&) override {
    engine::TweenOptions o;
    o.duration = 1;
    world().tweens().moveX(gameObject(), 600, o);
  }
};

TEST(Idle, AStillPictureWithNothingDueLetsTheDriverSleepUntilInput) {
  Harness h;
  stillShape(h.world, h.world.createScene("S"));
  h.frames();
  EXPECT_EQ(h.world.idleWait(), 0) << "the first frame drew a new picture";
  h.frames();
  EXPECT_EQ(h.world.idleWait(), World::kForever);
}

TEST(Idle, AnythingThatMovesOrMayMoveKeepsFramesComing) {
  struct Case {
    const char* name;
    std::function<void(Harness&, GameObject&)> arrange;
  };
  const Case cases[] = {
      {"a running tween",
       [](Harness& h, GameObject&) {
         engine::TweenOptions o;
         o.duration = 5;
         h.world.tweens().value(0, 1, [](float) {}, o);
       }},
      {"a pointer held down without moving", [](Harness& h, GameObject&) { h.press({0, 0}); }},
      {"a routine waiting for the next frame",
       [](Harness&, GameObject& g) {
         g.GetComponent<Probe>()->StartCoroutine([]() -> Routine {
           for (;;) co_await engine::nextFrame();
         }());
       }},
      {"a routine waiting for the end of the frame",
       [](Harness&, GameObject& g) {
         g.GetComponent<Probe>()->StartCoroutine([]() -> Routine {
           for (;;) co_await engine::endOfFrame();
         }());
       }},
      {"a scene load asked for", [](Harness& h, GameObject&) { h.world.loadScene("Other"); }},
      {"input in the last frame",
       [](Harness& h, GameObject&) {
         InputEvent e;
         e.type = InputEvent::Type::KeyDown;
         e.key = engine::Key::Tab;
         h.world.queueInput(e);
         h.frames();
       }},
      {"input queued for the next frame",
       [](Harness& h, GameObject&) {
         InputEvent e;
         e.type = InputEvent::Type::KeyDown;
         h.world.queueInput(e);
       }},
      {"a picture that changed",
       [](Harness& h, GameObject& g) {
         g.GetComponent<Probe>()->onUpdate = [](Probe& p) {
           p.gameObject().setLocalPosition(p.gameObject().localPosition() + engine::Vec3{1, 0, 0});
         };
         h.frames();
       }},
      {"a frame asked for", [](Harness& h, GameObject&) { h.world.requestFrame(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.world.registerScene("Other", [](engine::Scene&) {});
    engine::Scene& scene = h.world.createScene("S");
    GameObject& g = stillShape(h.world, scene);
    g.AddComponent<Probe>();
    g.AddComponent<HitBox>(engine::Vec2{100, 100});
    g.AddComponent<engine_probes::PointerProbe>();
    h.frames(2);
    ASSERT_GT(h.world.idleWait(), 0) << "still before the case";
    c.arrange(h, g);
    EXPECT_EQ(h.world.idleWait(), 0);
  }
}

TEST(Idle, TheNextTimedRoutineOrRequestedFrameSetsTheWait) {
  struct Case {
    const char* name;
    bool realtime;
    float seconds;
    float timeScale;
    double expected;  // measured right after the routine starts
  };
  const Case cases[] = {
      {"scaled seconds", false, 0.4f, 1, 0.4},
      {"scaled seconds at half speed take twice as long", false, 0.3f, 0.5f, 0.6},
      {"scaled seconds never come while paused", false, 0.3f, 0, World::kForever},
      {"real seconds ignore the time scale", true, 0.3f, 0, 0.3},
      {"a far timer is waited for in one sleep", false, 30, 1, 30},
      {"a timer hours away too", true, 7200, 1, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GameObject& g = stillShape(h.world, h.world.createScene("S"));
    Probe& p = g.AddComponent<Probe>();
    h.world.setTimeScale(c.timeScale);
    h.frames(2);
    p.StartCoroutine([](bool real, float s) -> Routine {
      if (real)
        co_await engine::secondsRealtime(s);
      else
        co_await engine::seconds(s);
    }(c.realtime, c.seconds));
    if (std::isinf(c.expected))
      EXPECT_EQ(h.world.idleWait(), c.expected);
    else
      EXPECT_NEAR(h.world.idleWait(), c.expected, 1e-5);
  }

  Harness h;
  stillShape(h.world, h.world.createScene("S"));
  h.frames(2);
  h.world.requestFrame(0.25);
  h.world.requestFrame(0.5);  // the earlier request stands
  EXPECT_NEAR(h.world.idleWait(), 0.25, 1e-5);
  h.frames();
  EXPECT_NEAR(h.world.idleWait(), 0.25 - Harness::kDt, 1e-5) << "not met by a frame before its time";
  h.world.passIdleTime(0.25);
  h.frames();
  EXPECT_EQ(h.world.idleWait(), World::kForever) << "met by the frame at its time";
}

TEST(Idle, AFocusedTextFieldWakesForItsCaretBlink) {
  Harness h;
  GameObject& g = h.world.createScene("S").create("field");
  g.AddComponent<engine::RectTransform>(engine::Vec2{600, 300});
  engine::InputField& field = g.AddComponent<engine::InputField>();
  field.setText("text");
  field.focus();
  h.frames(3);
  const double wait = h.world.idleWait();
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 0.6);
  // Asleep until then, the caret is drawn in its new phase on waking.
  const size_t before = h.world.lastDrawList().commands.size();
  h.world.passIdleTime(wait);
  h.frames();
  EXPECT_NE(h.world.lastDrawList().commands.size(), before) << "the caret blinked";
}

TEST(Idle, AnUnchangedPictureIsNotDrawnAgainUnlessTheWindowNeedsIt) {
  Harness h;
  h.backend.setRedrawEveryFrame(false);
  engine::Scene& scene = h.world.createScene("S");
  GameObject& camera = scene.create("camera");
  camera.AddComponent<engine::Camera>();
  GameObject& g = stillShape(h.world, scene);
  const auto& rendered = h.backend.headlessRenderer();
  h.frames();
  EXPECT_EQ(rendered.framesRendered(), 1) << "the first frame";
  EXPECT_TRUE(h.world.lastFramePresented());
  h.frames(3);
  EXPECT_EQ(rendered.framesRendered(), 1);
  EXPECT_FALSE(h.world.lastFramePresented());

  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"the window was exposed", [&] { h.backend.expose(); }},
      {"the window changed size", [&] { h.backend.setPixelSize(360, 640); }},
      {"an object moved", [&] { g.setLocalPosition({10, 0, 0}); }},
      {"the camera moved", [&] { camera.setLocalPosition({0, 50, 0}); }},
      {"the camera zoomed", [&] { camera.GetComponent<engine::Camera>()->orthographicSize = 500; }},
      {"the canvas colour changed", [&] { h.world.setCanvasColor({0, 0, 0, 1}); }},
  };
  int expected = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    h.frames();
    EXPECT_EQ(rendered.framesRendered(), ++expected);
    h.frames();
    EXPECT_EQ(rendered.framesRendered(), expected) << "and only once";
  }
}

// The driver hands the time it slept to passIdleTime and runs the next frame with one display
// frame's step: timers catch up, but a slide started by the waking press starts from its start.
TEST(Idle, TheFrameAfterAWaitCatchesTheClocksUpButAnimatesOneFrame) {
  Harness h;
  engine::Scene& scene = h.world.createScene("S");
  GameObject& block = stillShape(h.world, scene);
  block.AddComponent<HitBox>(engine::Vec2{100, 100});
  block.AddComponent<SlideOnPress>();
  Probe& timer = block.AddComponent<Probe>();
  bool rang = false;
  timer.StartCoroutine([](bool& flag) -> Routine {
    co_await engine::seconds(2);
    flag = true;
  }(rang));
  h.world.setTimeScale(0.5f);
  h.frames(2);
  const double scaledBefore = h.world.time();
  const double realBefore = h.world.unscaledTime();

  h.world.passIdleTime(4);  // asleep for 4 s of real time
  EXPECT_NEAR(h.world.unscaledTime() - realBefore, 4, 1e-4);
  EXPECT_NEAR(h.world.time() - scaledBefore, 2, 1e-4) << "the scaled clock honours the time scale";
  EXPECT_FALSE(rang) << "nothing runs while the clocks are moved";
  h.world.setTimeScale(1);

  const int fixedBefore = timer.fixedUpdates;
  h.press({0, 0});  // the press that ended the wait, in a frame of one display frame
  EXPECT_TRUE(rang) << "the timer that came due during the wait resumes in this frame";
  EXPECT_FLOAT_EQ(h.world.unscaledDeltaTime(), Harness::kDt);
  EXPECT_LE(timer.fixedUpdates - fixedBefore, 1) << "no burst of fixed steps for the time asleep";
  h.frames();
  EXPECT_NEAR(block.position().x, 600 * Harness::kDt, 0.01) << "the slide moves by frames, not by the wait";
}

}  // namespace
