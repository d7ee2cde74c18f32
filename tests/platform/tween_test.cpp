// Tweens: start after the request, delay, exact end values, completions, clocks, easings, replacement.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/tween.h"

namespace {

using engine::Axes;
using engine::Ease;
using engine::GameObject;
using engine::Space;
using engine::TweenOptions;
using engine::Vec3;
using engine_probes::EngineTest;
using engine_probes::Probe;

// Frames of 1/16 s keep the sums of elapsed time exact.
constexpr float kDt = 1.f / 16.f;

// The defaults give a linear tween without delay on the scaled clock, so tests name just what they
// vary.
TweenOptions options(float duration, float delay = 0, Ease ease = Ease::Linear, bool realtime = false) {
  TweenOptions o;
  o.duration = duration;
  o.delay = delay;
  o.ease = ease;
  o.realtime = realtime;
  return o;
}

class Tweens : public EngineTest {
 protected:
  // These members are initialised after the EngineTest base, so world is ready for both.
  engine::TweenScheduler& tweens = world.tweens();
  GameObject& target = make("Target");

  // Tests that count in sixteenths use this; those that call h.frames directly run at the
  // harness's own frame length.
  void frames(int n) { h.frames(n, kDt); }
  // Options whose completion counts into `counter` (the same callable every time).
  static TweenOptions counting(int& counter, float duration, float delay = 0) {
    // The counter is held by reference, so it must outlive the tween, or the tween must end first.
    TweenOptions o = options(duration, delay);
    o.onComplete = [&counter] { counter++; };
    return o;
  }
};

// The request is made during the second frame's update. The third frame is the first to move the
// target: 160 over 16 frames is 10 a frame.
TEST_F(Tweens, StartInAFrameAfterTheRequest) {
  Probe& requester = make("Requester").AddComponent<Probe>();
  requester.onUpdate = [&](Probe& self) {
    if (self.updates == 2) tweens.move(target, {160, 0, 0}, options(1));
  };
  frames(2);
  EXPECT_EQ(target.position(), (Vec3{0, 0, 0})) << "nothing moves in the request frame";
  frames(1);
  EXPECT_EQ(target.position(), (Vec3{10, 0, 0})) << "one frame of sixteen";
}

// The delay is 4 frames and the move 8. At frame 4 the elapsed time equals the delay, so the tween
// starts at progress 0; frame 5 is at 1/8, which gives x 20 + 80 / 8 = 30. Start values taken at
// the request would give 12.5 instead.
TEST_F(Tweens, DelayHoldsTheStartAndTheStartValuesAreTakenThen) {
  tweens.move(target, {100, 0, 0}, options(0.5f, 0.25f));
  frames(2);
  EXPECT_EQ(target.position(), (Vec3{0, 0, 0}));
  target.setPosition({20, 5, 0});  // moved by someone else while the tween waits
  frames(2);
  EXPECT_EQ(target.position(), (Vec3{20, 5, 0})) << "delay just passed: progress 0";
  frames(1);
  EXPECT_EQ(target.position(), (Vec3{30, 5 - 5.f / 8.f, 0})) << "from where it was when it started";
  frames(7);
  EXPECT_EQ(target.position(), (Vec3{100, 0, 0}));
}

TEST_F(Tweens, EndExactlyAtTheDestinationAndCompleteOnce) {
  struct Case {
    const char* name;
    Ease ease;
    float duration;
    Space space;
  };
  const Case cases[] = {
      {"linear", Ease::Linear, 0.3f, Space::World},
      {"bounce", Ease::EaseOutBounce, 0.7f, Space::World},
      {"elastic", Ease::EaseOutElastic, 0.45f, Space::Local},
      {"expo", Ease::EaseOutExpo, 1.1f, Space::Local},
      {"zero duration", Ease::Linear, 0, Space::World},
  };
  const Vec3 destination{123.456f, -77.7f, 0.3f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make(c.name);
    int completions = 0;
    Vec3 atCompletion;
    TweenOptions opt = options(c.duration, 0, c.ease);
    // The position is read inside the callback, so the exact end value must already be in place
    // when the completion runs.
    opt.onComplete = [&] {
      completions++;
      atCompletion = c.space == Space::World ? o.position() : o.localPosition();
    };
    tweens.move(o, destination, opt, c.space);
    // Frames of 1/60 s, which don't divide the durations.
    int framesRun = 0;
    // The limit keeps a tween that never completes from hanging the test; the longest one here
    // needs 66 frames.
    while (completions == 0 && framesRun < 200) {
      h.frames(1);
      framesRun++;
    }
    // 0.3 s at 60 frames a second is 18 frames. Taking off 1e-3 keeps a product a hair above 18
    // from being rounded up to 19. A zero duration still needs one frame, hence the max.
    EXPECT_EQ(framesRun, std::max(1, static_cast<int>(std::ceil(c.duration * 60 - 1e-3f))));
    EXPECT_EQ(atCompletion, destination);
    h.frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(c.space == Space::World ? o.position() : o.localPosition(), destination);
  }
  EXPECT_EQ(tweens.count(), 0u);
}

// Under a scaled parent the world position is computed from the local one, so a world move can
// only end within float rounding of its destination; a local move ends exactly.
TEST_F(Tweens, MovesUnderAScaledParentEndAtTheDestination) {
  GameObject& board = make("Board");
  board.setLocalPosition({-213.7f, 91.3f, 0});
  board.setLocalScale({0.37f, 0.37f, 1});
  GameObject& block = make("Block", &board);
  const Vec3 destinations[] = {{101.1f, -33.3f, 0}, {-0.7f, 640.9f, 0}, {359.9f, 1.3f, 0}};
  for (const Vec3& d : destinations) {
    tweens.move(block, d, options(0.25f), Space::World);
    // Four frames cover the 0.25 s and the fifth is spare. The local move that follows starts from
    // wherever this one ended.
    frames(5);
    EXPECT_NEAR(block.position().x, d.x, 1e-4f);
    EXPECT_NEAR(block.position().y, d.y, 1e-4f);
    tweens.move(block, d, options(0.25f), Space::Local);
    frames(5);
    EXPECT_EQ(block.localPosition(), d);
  }
}

// The other axes are checked halfway as well as at the end, since a tween could disturb them on
// the way and still finish in the right place.
TEST_F(Tweens, AxisMovesKeepTheOtherAxes) {
  struct Case {
    const char* name;
    Axes axes;
    float to;
    Vec3 end;
  };
  const Case cases[] = {
      {"x only", Axes::X, 50, {50, 6, 7}},
      {"y only", Axes::Y, -40, {5, -40, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make(c.name);
    o.setPosition({5, 6, 7});
    if (c.axes == Axes::X)
      tweens.moveX(o, c.to, options(0.5f));
    else
      tweens.moveY(o, c.to, options(0.5f));
    frames(4);
    Vec3 mid = o.position();
    EXPECT_EQ(c.axes == Axes::X ? mid.y : mid.x, c.axes == Axes::X ? 6.f : 5.f);
    EXPECT_EQ(mid.z, 7);
    frames(4);
    EXPECT_EQ(o.position(), c.end);
  }
}

// The parent sits at (100, 10) with scale 2. World x 300 is therefore local (300 - 100) / 2 = 100,
// and local (50, -5) is world (100 + 50 * 2, 10 - 5 * 2) = (200, 0).
TEST_F(Tweens, LocalAndWorldMovesGoThroughTheParent) {
  GameObject& parent = make("Parent");
  parent.setPosition({100, 10, 0});
  parent.setLocalScale({2, 2, 1});
  struct Case {
    Space space;
    Vec3 destination, local, world;
  };
  const Case cases[] = {
      {Space::World, {300, 10, 0}, {100, 0, 0}, {300, 10, 0}},
      {Space::Local, {50, -5, 0}, {50, -5, 0}, {200, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space == Space::World ? "world" : "local");
    GameObject& child = make("Child", &parent);
    tweens.move(child, c.destination, options(0.25f), c.space);
    frames(4);
    EXPECT_EQ(child.localPosition(), c.local);
    EXPECT_EQ(child.position(), c.world);
    world.destroyImmediate(child);
  }
}

// The destination is the child's own scale: the parent's 3 isn't divided out of it. The elastic
// curve overshoots on the way, yet the end must be exact.
TEST_F(Tweens, ScaleEndsAtItsLocalScale) {
  GameObject& parent = make("Parent");
  parent.setLocalScale({3, 3, 1});
  GameObject& child = make("Child", &parent);
  tweens.scale(child, {1.2f, 0.8f, 1}, options(0.5f, 0, Ease::EaseOutElastic));
  frames(8);
  EXPECT_EQ(child.localScale(), (Vec3{1.2f, 0.8f, 1}));
}

// Half a second is 8 frames of 1/16 s. At double speed a scaled tween gains 1/8 s a frame and ends
// after 4; at time scale 0 it gains nothing, so the loop runs to its limit of 64. A real-time
// tween needs 8 either way.
TEST_F(Tweens, RunOnTheirClock) {
  struct Case {
    const char* name;
    bool realtime;
    float timeScale;
    int framesToEnd;  // 0: never ends
  };
  const Case cases[] = {
      {"scaled, paused", false, 0, 0},
      {"scaled, double speed", false, 2, 4},
      {"real time, paused", true, 0, 8},
      {"real time, double speed", true, 2, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A harness for each case keeps one case's time scale and tweens out of the next.
    testing_support::Harness fresh;
    GameObject& o = fresh.world.createScene("S").create("O");
    fresh.world.setTimeScale(c.timeScale);
    int done = 0;
    TweenOptions opt = counting(done, 0.5f);
    opt.realtime = c.realtime;
    fresh.world.tweens().move(o, {80, 0, 0}, opt);
    int n = 0;
    while (!done && n < 64) {
      fresh.frames(1, kDt);
      n++;
    }
    if (c.framesToEnd == 0) {
      EXPECT_EQ(done, 0);
      EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));
    } else {
      EXPECT_EQ(n, c.framesToEnd);
      EXPECT_EQ(o.position(), (Vec3{80, 0, 0}));
    }
  }
}

TEST(Easing, FollowsTheStandardCurves) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The bounce samples at 0.2, 0.5, 0.8 and 0.95 fall one in each of the curve's four arcs. Expo
  // follows 1 - 2^(-10t): at 0.5 that is 1 - 1/32 = 0.96875, but at 1 it would give about 0.99902,
  // so the end has to be treated apart to reach 1. Elastic goes above 1, to 1.25 at 0.1.
  const Case cases[] = {
      {Ease::Linear, 0, 0},
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 1, 1},
      {Ease::EaseOutExpo, 0, 0},
      {Ease::EaseOutExpo, 0.1f, 0.5f},
      {Ease::EaseOutExpo, 0.5f, 0.96875f},
      {Ease::EaseOutExpo, 1, 1},
      {Ease::EaseOutBounce, 0, 0},
      {Ease::EaseOutBounce, 0.2f, 0.3025f},
      {Ease::EaseOutBounce, 0.5f, 0.765625f},
      {Ease::EaseOutBounce, 0.8f, 0.94f},
      {Ease::EaseOutBounce, 0.95f, 0.984531f},
      {Ease::EaseOutBounce, 1, 1},
      {Ease::EaseOutElastic, 0, 0},
      {Ease::EaseOutElastic, 0.1f, 1.25f},
      {Ease::EaseOutElastic, 0.5f, 1.015625f},
      {Ease::EaseOutElastic, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// Eight of sixteen frames is progress 0.5, so x is 100 times the curve's 0.96875.
TEST_F(Tweens, FollowTheirEasingCurve) {
  tweens.move(target, {100, 0, 0}, options(1, 0, Ease::EaseOutExpo));
  frames(8);
  EXPECT_NEAR(target.position().x, 96.875f, 1e-3f);
}

TEST_F(Tweens, AValueTweenReportsEveryValueAndLastExactlyTheEnd) {
  struct Case {
    const char* name;
    Ease ease;
    float from, to, duration;
  };
  const Case cases[] = {
      {"linear", Ease::Linear, 1, 0, 0.3f},
      {"elastic", Ease::EaseOutElastic, 0, 0.7f, 0.2f},
      {"expo", Ease::EaseOutExpo, -3, 11.1f, 0.45f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> values;
    int completions = 0;
    size_t valuesAtCompletion = 0;
    TweenOptions opt = options(c.duration, 0, c.ease);
    opt.onComplete = [&] {
      completions++;
      valuesAtCompletion = values.size();
    };
    // The callbacks hold values and completions by reference. The 60 frames below, one second,
    // outlast the longest duration of 0.45 s, so the tween is over before these locals go.
    tweens.value(c.from, c.to, [&](float v) { values.push_back(v); }, opt);
    h.frames(60);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), c.to);
    // One value comes for each frame the tween runs, 18 for 0.3 s. The start value isn't reported
    // separately.
    EXPECT_EQ(values.size(), static_cast<size_t>(std::ceil(c.duration * 60 - 1e-3f)));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(valuesAtCompletion, values.size()) << "completion after the last update";
  }
}

TEST_F(Tweens, CompletionAsAMessageReachesItsObjectOnce) {
  GameObject& receiver = make("Receiver");
  std::vector<int> heard;
  receiver.AddComponent<Probe>().onMessage("Arrived", [&](const engine::MessageArg& a) {
    // std::get throws if the argument arrives as another type, so this also checks that the 3 is
    // still an int.
    heard.push_back(std::get<int>(a));
  });
  TweenOptions opt = options(0.25f);
  opt.completeTarget = receiver;
  opt.completeMessage = "Arrived";
  opt.completeArg = 3;
  tweens.move(target, {1, 1, 0}, opt);
  frames(20);
  EXPECT_EQ(heard, (std::vector<int>{3}));
  EXPECT_TRUE(problems().empty());
}

// Only the receiver is gone; the moved object lives on, so the tween runs to its end and finds
// nobody to tell. That is logged, unlike the destruction of the tweened object itself, which ends
// the tween silently.
TEST_F(Tweens, ACompletionMessageToAGoneObjectIsAnError) {
  GameObject& receiver = make("Receiver");
  TweenOptions opt = options(0.25f);
  opt.completeTarget = receiver;
  opt.completeMessage = "Arrived";
  tweens.move(target, {1, 1, 0}, opt);
  world.destroyImmediate(receiver);
  frames(8);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Tween completion target for Arrived is gone"}));
}

TEST_F(Tweens, ACompletionMayStartTheNextTween) {
  int second = 0;
  TweenOptions first = options(0.25f);
  // The new request is made from inside a completion, while the scheduler is at work, so it must
  // cope with a tween being added at that point. The move then waits for the next frame: a quarter
  // of 50 is 12.5.
  first.onComplete = [&] { tweens.move(target, {50, 50, 0}, counting(second, 0.25f)); };
  tweens.move(target, {50, 0, 0}, first);
  frames(4);
  EXPECT_EQ(target.position(), (Vec3{50, 0, 0}));
  frames(1);
  EXPECT_EQ(target.position(), (Vec3{50, 12.5f, 0})) << "the chained tween starts in the next frame";
  frames(3);
  EXPECT_EQ(second, 1);
}

// After 4 of 16 frames the target is at 40. The second move goes from there to -40 in 8 frames, so
// 4 frames later it passes 0.
TEST_F(Tweens, ADifferentMoveStopsTheRunningOneWithoutItsCompletion) {
  int first = 0, second = 0;
  tweens.move(target, {160, 0, 0}, counting(first, 1));
  frames(4);
  EXPECT_EQ(target.position().x, 40);
  tweens.move(target, {-40, 0, 0}, counting(second, 0.5f));
  frames(4);
  EXPECT_EQ(target.position().x, 0) << "from where the first one left it";
  frames(20);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(target.position().x, -40);
}

// Each row changes one setting of the running move. In "identical" the two completions count into
// different variables, and the request is still dropped: the first goes on and completes, and the
// second count stays 0.
TEST_F(Tweens, TheOptionsThatMakeAMoveDifferent) {
  struct Case {
    const char* name;
    Vec3 destination;
    float duration, delay;
    Ease ease;
    bool realtime;
    Space space;
    Axes axes;
    bool replaces;
  };
  const Case cases[] = {
      {"identical", {160, 0, 0}, 1, 0, Ease::Linear, false, Space::World, Axes::All, false},
      {"destination", {161, 0, 0}, 1, 0, Ease::Linear, false, Space::World, Axes::All, true},
      {"duration", {160, 0, 0}, 2, 0, Ease::Linear, false, Space::World, Axes::All, true},
      {"easing", {160, 0, 0}, 1, 0, Ease::EaseOutExpo, false, Space::World, Axes::All, true},
      {"clock", {160, 0, 0}, 1, 0, Ease::Linear, true, Space::World, Axes::All, true},
      {"space", {160, 0, 0}, 1, 0, Ease::Linear, false, Space::Local, Axes::All, true},
      {"axes", {160, 0, 0}, 1, 0, Ease::Linear, false, Space::World, Axes::X, true},
      {"delay", {160, 0, 0}, 1, kDt, Ease::Linear, false, Space::World, Axes::All, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make(c.name);
    int first = 0, second = 0;
    tweens.move(o, {160, 0, 0}, counting(first, 1));
    frames(4);
    TweenOptions opt = counting(second, c.duration, c.delay);
    opt.ease = c.ease;
    opt.realtime = c.realtime;
    tweens.move(o, c.destination, opt, c.space, c.axes);
    frames(1);
    if (c.replaces) {
      // After 4 frames x is 40, and a running move would reach 50 in the fifth. A replacement
      // starts again from 40: destination 161 gives about 47.6, duration 2 gives 43.75, and the
      // delayed one has just started and is still at 40.
      EXPECT_NE(o.position().x, 50) << "the running one stopped";
    } else {
      EXPECT_EQ(o.position().x, 50) << "the running one goes on";
    }
    frames(60);
    EXPECT_EQ(first, c.replaces ? 0 : 1);
    EXPECT_EQ(second, c.replaces ? 1 : 0);
  }
}

// Both would start in the same frame and the later request wins, even though one moves all axes
// and the other only x. Had the snap run for a frame, y would be 5, halfway to 10.
TEST_F(Tweens, TwoMovesRequestedTogetherLeaveOnlyTheLater) {
  int snap = 0, slide = 0;
  tweens.move(target, {10, 10, 0}, counting(snap, 0.125f));
  tweens.moveX(target, 300, counting(slide, 0.5f));
  frames(1);
  EXPECT_EQ(target.position(), (Vec3{37.5f, 0, 0})) << "the snap never moved it";
  frames(20);
  EXPECT_EQ(snap, 0);
  EXPECT_EQ(slide, 1);
  EXPECT_EQ(target.position(), (Vec3{300, 0, 0}));
}

// The second move waits 4 frames. The first has run 4 when the wait has one left, so x is 40; one
// frame later x would be 50, but the start of the second stops it at 40.
TEST_F(Tweens, ADelayedMoveReplacesOnlyOnceItStarts) {
  int first = 0, second = 0;
  tweens.move(target, {160, 0, 0}, counting(first, 1));
  frames(1);
  tweens.move(target, {0, 0, 0}, counting(second, 0.5f, 0.25f));
  frames(3);
  EXPECT_EQ(target.position().x, 40) << "still running during the other's delay";
  frames(1);
  EXPECT_EQ(target.position().x, 40) << "replaced at the start: the new one is at progress 0";
  frames(30);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// Replacement works within one kind of tween: the scale starts while the move is under way, and
// both complete.
TEST_F(Tweens, MoveAndScaleOnOneObjectRunSideBySide) {
  int moved = 0, scaled = 0;
  tweens.move(target, {16, 0, 0}, counting(moved, 0.5f));
  frames(2);
  tweens.scale(target, {2, 2, 2}, counting(scaled, 0.5f));
  frames(10);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(target.position(), (Vec3{16, 0, 0}));
  EXPECT_EQ(target.localScale(), (Vec3{2, 2, 2}));
}

TEST_F(Tweens, AScaleReplacesAnotherScale) {
  int first = 0, second = 0;
  tweens.scale(target, {3, 3, 1}, counting(first, 0.5f));
  frames(2);
  tweens.scale(target, {0.5f, 0.5f, 1}, counting(second, 0.5f));
  frames(20);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(target.localScale(), (Vec3{0.5f, 0.5f, 1}));
}

// Both value tweens count into a and belong to the same object, yet a reaches 2: neither stops the
// other, nor does the move. Each reports 8 values, one for each frame of its 0.5 s.
TEST_F(Tweens, ValueTweensNeverReplace) {
  int a = 0, b = 0;
  std::vector<float> first, second;
  tweens.value(0, 1, [&](float v) { first.push_back(v); }, counting(a, 0.5f), &target);
  frames(2);
  tweens.value(0, 1, [&](float v) { second.push_back(v); }, counting(a, 0.5f), &target);
  tweens.move(target, {5, 0, 0}, counting(b, 0.25f));
  frames(20);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(second.size(), 8u);
}

TEST_F(Tweens, EndSilentlyWhenTheirObjectIsDestroyed) {
  struct Case {
    const char* name;
    bool immediate;
  };
  const Case cases[] = {{"deferred", false}, {"immediate", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make("Doomed");
    int completions = 0;
    int valueUpdatesAfter = 0;
    bool gone = false;
    tweens.move(o, {100, 0, 0}, counting(completions, 0.5f));
    TweenOptions msg = options(0.5f);
    msg.completeTarget = o;
    msg.completeMessage = "Done";
    tweens.scale(o, {2, 2, 2}, msg);
    // The last argument ties the value tween to o, which it otherwise wouldn't know about; that
    // tie is what ends it with the object.
    tweens.value(0, 1, [&](float) { valueUpdatesAfter += gone ? 1 : 0; }, counting(completions, 0.5f), &o);
    frames(3);
    if (c.immediate)
      world.destroyImmediate(o);
    else
      world.destroy(o);
    gone = true;
    frames(1);
    // The first frame after the destroy call isn't judged, as a deferred destruction may still let
    // an update through. From here on none may come.
    valueUpdatesAfter = 0;
    frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(valueUpdatesAfter, 0);
    // The scale's completion message was addressed to the doomed object itself. Since the tween
    // ends along with it, no error about a missing target may be logged.
    EXPECT_TRUE(problems().empty());
  }
  EXPECT_EQ(tweens.count(), 0u);
}

// stop() takes effect at once, before another frame runs. The target stays where frame 2 left it
// instead of jumping to the end, and the 10 further frames go past the 6 the move had left.
TEST_F(Tweens, StopEndsATweenWithoutItsCompletion) {
  int done = 0;
  int id = tweens.move(target, {100, 0, 0}, counting(done, 0.5f));
  frames(2);
  EXPECT_TRUE(tweens.isRunning(id));
  EXPECT_TRUE(tweens.isTweening(target));
  tweens.stop(id);
  EXPECT_FALSE(tweens.isRunning(id));
  Vec3 at = target.position();
  frames(10);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(target.position(), at);
}

}  // namespace
