// Touches: the list of fingers with their phases, the first touch routing the pointer while
// further fingers leave its gesture alone, and a cancel that ends a gesture without a click.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_probes.h"
#include "platform/ui.h"

namespace {

using engine::GameObject;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vec2;
using engine_probes::EngineTest;
using engine_probes::HitBox;

// Records "down", "drag x", "up" or "cancel" with the world x of each pointer event.
class GestureProbe : public engine::Component {
 public:
  std::vector<std::string> events;
  bool wantsPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override { note("down", e); }
  void OnPointerDrag(const engine::PointerEvent& e) override { note("drag", e); }
  void OnPointerUp(const engine::PointerEvent& e) override { note(e.cancelled ? "cancel" : "up", e); }
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test. Tests use it to leave out "drag", because the number of drags in a gesture isn't fixed.
  std::vector<std::string> without(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind(kind, 0) != 0) out.push_back(e);
    return out;
  }

 private:
  // The cast cuts towards zero: 39.9 is noted as 39 and -0.4 as 0.
  void note(const char* kind, const engine::PointerEvent& e) {
    events.push_back(std::string(kind) + " " + std::to_string(static_cast<int>(e.world.x)));
  }
};

class Touches : public EngineTest {
 protected:
  // Hit boxes are 100 wide and the tests put targets 200 apart, so a press lands on one of them at
  // most.
  GestureProbe& target(const std::string& name, Vec2 at) {
    GameObject& o = make(name);
    o.setPosition({at.x, at.y, 0});
    o.AddComponent<HitBox>(Vec2{100, 100});
    return o.AddComponent<GestureProbe>();
  }
  // "id:phase" for every listed touch, in list order.
  std::vector<std::string> listed() const {
    // Indexed by the phase's number, so the order must match TouchPhase; a further phase would
    // read past the end of the array.
    static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
    std::vector<std::string> out;
    for (const auto& t : world.input().touches()) out.push_back(std::to_string(t.id) + ":" + names[static_cast<int>(t.phase)]);
    return out;
  }
};

// The steps are one continuous story, not separate cases: each starts from the touches the step
// before it left, so inserting or moving a row changes what the later rows must list. A phase
// lasts one frame, which is why finger 1 goes from moved back to stationary when finger 2 lifts.
TEST_F(Touches, EachTouchIsListedWithItsPhaseAndAnEndedOneOnlyInItsLastFrame) {
  struct Step {
    const char* name;
    InputEvent::Type type;  // Quit: no event, just a frame
    int id;
    Vec2 at;
    std::vector<std::string> listed;
  };
  const auto down = InputEvent::Type::PointerDown, move = InputEvent::Type::PointerMove,
             up = InputEvent::Type::PointerUp, cancel = InputEvent::Type::PointerCancel,
             none = InputEvent::Type::Quit;
  const Step steps[] = {
      {"first finger down", down, 1, {0, 0}, {"1:began"}},
      {"held still", none, 0, {}, {"1:stationary"}},
      {"second finger down", down, 2, {100, 0}, {"1:stationary", "2:began"}},
      {"first moves", move, 1, {10, 0}, {"1:moved", "2:stationary"}},
      {"second lifts", up, 2, {100, 0}, {"1:stationary", "2:ended"}},
      {"the ended touch is gone", none, 0, {}, {"1:stationary"}},
      {"a move of an unknown finger lists nothing", move, 7, {0, 0}, {"1:stationary"}},
      {"first is cancelled", cancel, 1, {10, 0}, {"1:cancelled"}},
      {"nothing held", none, 0, {}, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.type != none) h.pointer(s.type, s.at, false, s.id);
    h.frames();
    EXPECT_EQ(listed(), s.listed);
    // A touch in its last frame still counts: with "1:stationary" and "2:ended" listed, the count
    // is 2.
    EXPECT_EQ(world.input().touchCount(), static_cast<int>(s.listed.size()));
  }
}

// touch() takes a place in the list, not a finger's id: finger 4 is the only one held and is found
// at 0. Positions and deltas are in screen units, so world points go through toScreen first.
TEST_F(Touches, ATouchReportsWhereItIsAndHowFarItMovedThisFrame) {
  h.touchDown(4, {0, 0});
  const engine::Input& in = world.input();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).position, h.toScreen({0, 0}));
  EXPECT_EQ(in.touch(0).delta, (Vec2{0, 0}));
  // Two moves in one frame add up.
  h.pointer(InputEvent::Type::PointerMove, {10, 0}, false, 4);
  h.pointer(InputEvent::Type::PointerMove, {30, 20}, false, 4);
  h.frames();
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).position, h.toScreen({30, 20}));
  // The delta spans the whole frame, from (0, 0) to (30, 20), and not just the last move from (10,
  // 0).
  EXPECT_EQ(in.touch(0).delta, h.toScreen({30, 20}) - h.toScreen({0, 0}));
  h.frames();
  EXPECT_EQ(in.touch(0).delta, (Vec2{0, 0}));
}

// With one finger held, 0 is the only valid index: 1 is just past the end, and -1 must not wrap
// into a large one.
TEST_F(Touches, ABadTouchIndexThrowsInsteadOfReadingAnything) {
  h.touchDown(0, {0, 0});
  EXPECT_NO_THROW(world.input().touch(0));
  EXPECT_THROW(world.input().touch(1), std::out_of_range);
  EXPECT_THROW(world.input().touch(-1), std::out_of_range);
}

TEST_F(Touches, TheMouseIsTouchZeroOnlyWhileAButtonIsHeld) {
  h.dragTo({50, 50});  // a hover move
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_EQ(world.input().pointerPosition(), h.toScreen({50, 50}));
  h.press({0, 0});
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().touch(0).id, 0);
  h.release({0, 0});
  // The touch is still listed as ended in the frame of its release, so another frame has to pass
  // before the list is empty.
  h.frames();
  EXPECT_EQ(world.input().touchCount(), 0);
}

// Both gestures are interleaved, and the second finger lifts while the first is still down, so its
// release must not end the first one's press.
TEST_F(Touches, ASecondFingerDoesNotDisturbTheFirstGesture) {
  GestureProbe& block = target("Block", {0, 0});
  GestureProbe& other = target("Other", {200, 0});
  h.touchDown(1, {0, 0});
  h.touchDown(2, {200, 0});
  h.touchMove(2, {250, 0});
  h.touchMove(1, {40, 0});
  h.touchUp(2, {250, 0});
  EXPECT_TRUE(other.events.empty()) << "the second finger routes nothing";
  EXPECT_TRUE(world.input().pointerHeld());
  EXPECT_EQ(world.input().pointerPosition(), h.toScreen({40, 0})) << "the pointer follows the first finger";
  h.touchUp(1, {40, 0});
  EXPECT_EQ(block.without("drag"), (std::vector<std::string>{"down 0", "up 40"}));
  // How many drags arrive is left open, but their x may only be one of the first finger's; 200 or
  // 250 would come from the second.
  for (const auto& e : block.events) {
    if (e.rfind("drag", 0) == 0) {
      EXPECT_TRUE(e == "drag 0" || e == "drag 40") << e;
    }
  }
}

// Finger 2 stays down after finger 1 lifts, yet it isn't promoted: the pointer rests at (0, 0),
// where finger 1 left it, and B hears neither the move nor the release.
TEST_F(Touches, AFingerThatBeganWhileAnotherWasHeldNeverTakesOverThePointer) {
  GestureProbe& a = target("A", {0, 0});
  GestureProbe& b = target("B", {200, 0});
  h.touchDown(1, {0, 0});
  h.touchDown(2, {200, 0});
  h.touchUp(1, {0, 0});
  h.touchMove(2, {220, 0});
  EXPECT_EQ(world.input().pointerPosition(), h.toScreen({0, 0}));
  h.touchUp(2, {220, 0});
  EXPECT_TRUE(b.events.empty());
  // A finger that begins while none is held leads the next gesture.
  h.touchDown(3, {200, 0});
  h.touchUp(3, {200, 0});
  EXPECT_EQ(b.without("drag"), (std::vector<std::string>{"down 200", "up 200"}));
  EXPECT_EQ(a.without("drag"), (std::vector<std::string>{"down 0", "up 0"}));
}

// A second press with the same id closes the open gesture at its last known place, so First hears
// "up 0" and not "up 200". The touch is then listed once, as a new one, rather than twice.
TEST_F(Touches, APressOfTheHeldTouchAgainEndsTheLostGestureFirst) {
  GestureProbe& first = target("First", {0, 0});
  GestureProbe& second = target("Second", {200, 0});
  h.touchDown(5, {0, 0});
  h.touchDown(5, {200, 0});  // its release never came
  EXPECT_EQ(first.without("drag"), (std::vector<std::string>{"down 0", "up 0"}));
  EXPECT_EQ(second.without("drag"), (std::vector<std::string>{"down 200"}));
  ASSERT_EQ(world.input().touchCount(), 1);
  EXPECT_EQ(world.input().touch(0).phase, TouchPhase::Began);
}

// A cancel arrives through OnPointerUp with the cancelled flag set, and pointerUp() reports it
// like a normal release, so code that must not act on a cancel has to look at the flag.
TEST_F(Touches, ACancelEndsTheGestureButClicksNoControl) {
  GestureProbe& drag = target("Drag", {0, 0});
  h.touchDown(1, {0, 0});
  h.touchCancel(1, {0, 0});
  EXPECT_EQ(drag.without("drag"), (std::vector<std::string>{"down 0", "cancel 0"})) << "a drag hears the end";
  EXPECT_FALSE(world.input().pointerHeld());
  EXPECT_TRUE(world.input().pointerUp());
  // Cleared away because the button below is pressed at the same place, (0, 0).
  world.destroyImmediate(drag.gameObject());

  int clicks = 0;
  GameObject& b = make("Button");
  b.AddComponent<engine::RectTransform>(Vec2{100, 100});
  b.AddComponent<engine::Image>();
  b.AddComponent<engine::Button>().addListener([&] { ++clicks; });
  GameObject& t = make("Toggle");
  t.setPosition({200, 0, 0});
  t.AddComponent<engine::RectTransform>(Vec2{100, 100});
  t.AddComponent<engine::Image>();
  auto& toggle = t.AddComponent<engine::Toggle>();
  h.touchDown(1, {0, 0});
  h.touchCancel(1, {0, 0});
  h.touchDown(1, {200, 0});
  h.touchCancel(1, {200, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(toggle.isOn());
  // A plain tap on the same button does click, which shows that the zero above came from the
  // cancel and not from a press that missed.
  h.touchDown(1, {0, 0});
  h.touchUp(1, {0, 0});
  EXPECT_EQ(clicks, 1) << "the next gesture works as usual";
}

}  // namespace
