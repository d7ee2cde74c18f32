// SDL events to engine input: the mouse and each finger by its own id, and held presses that
// are cancelled, not released, when the window loses focus or the page says a touch was cancelled.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::InputEvent;
using engine::sdl::PixelMapping;
using engine::sdl::SdlInput;
using Type = InputEvent::Type;

// Hand-built SDL events go through one translator, and the tests check the engine events that come
// out. The fixture's helpers fill a zeroed SDL_Event and append the translation to a shared list,
// which seen() reduces to pairs of type and pointer id and then empties. An expectation therefore
// covers only what happened since the last drain. The translator remembers held presses between
// calls, so the order of events within a test matters.
struct Seen {
  Type type;
  int id;
  bool operator==(const Seen&) const = default;
};

class SdlInputTest : public testing::Test {
 protected:
  SdlInputTest() {
    // Unequal sides make a mix-up of the axes show: x 0.25 becomes 0.25 * 400 = 100, and y 0.75
    // becomes (1 - 0.75) * 800 = 200.
    map.drawableWidth = 400;
    map.drawableHeight = 800;
  }
  void finger(Uint32 type, SDL_FingerID id, float x = 0.5f, float y = 0.5f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    input.translate(e, map, out);
  }
  void mouse(Uint32 type, int x = 10, int y = 10) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that matches the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    input.translate(e, map, out);
  }
  void focusLost() { windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }
  void windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    input.translate(e, map, out);
  }
  // Empties the list as a side effect; a bare call throws away the events of the set-up.
  std::vector<Seen> seen() {
    std::vector<Seen> s;
    for (const InputEvent& e : out) s.push_back({e.type, e.pointerId});
    out.clear();
    return s;
  }

  PixelMapping map;
  SdlInput input;
  std::vector<InputEvent> out;
};

TEST_F(SdlInputTest, EachFingerKeepsItsOwnIdAndTheMouseIsZero) {
  mouse(SDL_MOUSEBUTTONDOWN);
  mouse(SDL_MOUSEBUTTONUP);
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerDown, 0}, {Type::PointerUp, 0}}));

  finger(SDL_FINGERDOWN, 100);
  finger(SDL_FINGERDOWN, 200);
  finger(SDL_FINGERMOTION, 200);
  finger(SDL_FINGERUP, 200);
  finger(SDL_FINGERMOTION, 100, 0.25f, 0.75f);
  mouse(SDL_MOUSEBUTTONDOWN);  // ignored while a finger is down
  finger(SDL_FINGERUP, 100);
  const std::vector<Seen> expected = {{Type::PointerDown, 1}, {Type::PointerDown, 2}, {Type::PointerMove, 2},
                                      {Type::PointerUp, 2},   {Type::PointerMove, 1}, {Type::PointerUp, 1}};
  // Copied before seen() empties the list, because Seen carries no position.
  const std::vector<InputEvent> events = out;
  EXPECT_EQ(seen(), expected);
  // Normalised touch positions become drawable pixels, y up.
  EXPECT_FLOAT_EQ(events[4].screen.x, 100);
  EXPECT_FLOAT_EQ(events[4].screen.y, 200);

  finger(SDL_FINGERUP, 300);  // never went down
  finger(SDL_FINGERMOTION, 300);
  EXPECT_TRUE(seen().empty());
}

TEST_F(SdlInputTest, ANewWindowSizeCancelsEveryHeldPress) {
  finger(SDL_FINGERDOWN, 1);
  mouse(SDL_MOUSEBUTTONDOWN);  // ignored while a finger is down
  seen();
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerCancel, 1}}));
  finger(SDL_FINGERUP, 1);
  EXPECT_TRUE(seen().empty()) << "the late release of the cancelled finger";

  mouse(SDL_MOUSEBUTTONDOWN);
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  // The button comes up after the cancel and must add nothing, so the press ends exactly once.
  mouse(SDL_MOUSEBUTTONUP);
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerDown, 0}, {Type::PointerCancel, 0}}));
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  windowEvent(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_TRUE(seen().empty()) << "nothing held, nothing to cancel";
}

TEST_F(SdlInputTest, LosingFocusCancelsEveryHeldPress) {
  finger(SDL_FINGERDOWN, 1);
  finger(SDL_FINGERDOWN, 2);
  seen();
  focusLost();
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerCancel, 1}, {Type::PointerCancel, 2}}));
  finger(SDL_FINGERUP, 1);  // the late release of a cancelled finger
  EXPECT_TRUE(seen().empty());

  mouse(SDL_MOUSEBUTTONDOWN);
  focusLost();
  mouse(SDL_MOUSEBUTTONUP);
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerDown, 0}, {Type::PointerCancel, 0}}));
  focusLost();
  EXPECT_TRUE(seen().empty()) << "nothing held, nothing to cancel";
}

TEST_F(SdlInputTest, ACancelledTouchEndsAsACancelNotARelease) {
  finger(SDL_FINGERDOWN, 100);
  finger(SDL_FINGERDOWN, 200);
  finger(SDL_FINGERMOTION, 100, 0.25f, 0.75f);
  seen();
  SDL_Event cancel{};
  // The cancel is an SDL user event: its type comes from a call, and its code holds SDL's finger
  // id, 100, not the pointer id 1 that the engine sees.
  cancel.type = engine::sdl::touchCancelledEvent();
  cancel.user.code = 100;
  input.translate(cancel, map, out);
  const std::vector<InputEvent> events = out;
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerCancel, 1}}));
  // The cancel event is given no position, so this one is remembered from the last motion: 0.25 *
  // 400 = 100, where the initial touch at 0.5 would give 200.
  EXPECT_FLOAT_EQ(events[0].screen.x, 100) << "where the finger was last";
  finger(SDL_FINGERUP, 100);  // SDL's own finger up for the cancel
  input.translate(cancel, map, out);  // a finger no longer held
  finger(SDL_FINGERUP, 200);
  EXPECT_EQ(seen(), (std::vector<Seen>{{Type::PointerUp, 2}})) << "the other finger is untouched";
}

}  // namespace
