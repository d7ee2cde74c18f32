// Turns SDL events into the engine's input events.
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <limits>

namespace engine::sdl {

namespace {

// SDL marks mouse events it synthesises from touches (and the reverse) with these ids; the
// originals are handled already, so the copies are dropped to avoid delivering a press twice.
constexpr Uint32 kTouchMouseId = static_cast<Uint32>(-1);
constexpr SDL_TouchID kMouseTouchId = static_cast<SDL_TouchID>(-1);

Key keyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_a:
      return Key::A;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    case SDLK_x:
      return Key::X;
    case SDLK_z:
      return Key::Z;
    case SDLK_F1:
      return Key::F1;
    default:
      return Key::Unknown;
  }
}

// Window coordinates are top-left origin, y down; the engine's are drawable pixels, y up.
// The +0.5 takes the centre of the window unit the mouse is in.
Vec2 fromWindow(int x, int y, const PixelMapping& m) {
  return {(static_cast<float>(x) + 0.5f) * m.scaleX,
          static_cast<float>(m.drawableHeight) - (static_cast<float>(y) + 0.5f) * m.scaleY};
}

Vec2 fromTouch(float x, float y, const PixelMapping& m) {
  return {x * static_cast<float>(m.drawableWidth), (1.f - y) * static_cast<float>(m.drawableHeight)};
}

}  // namespace

Uint32 touchCancelledEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

namespace {
Uint32 pageTextEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}
std::optional<InputEvent> pendingPageText;
int pendingPageNumber = 0, deliveredPageNumber = 0;
}  // namespace

int pageTextDelivered() { return deliveredPageNumber; }

void setPageText(std::string value, size_t selectionStart, size_t selectionEnd, int number) {
  pendingPageNumber = number;
  const bool queued = pendingPageText.has_value();
  InputEvent ev;
  ev.type = InputEvent::Type::TextValue;
  ev.text = std::move(value);
  ev.selectionStart = selectionStart;
  ev.selectionEnd = selectionEnd;
  pendingPageText = std::move(ev);
  if (queued) return;  // the event already waiting carries the newer value
  SDL_Event e{};
  e.type = pageTextEvent();
  SDL_PushEvent(&e);
}

std::optional<InputEvent> SdlInput::takePageText() {
  std::optional<InputEvent> taken = std::move(pendingPageText);
  pendingPageText.reset();
  if (taken) deliveredPageNumber = pendingPageNumber;
  return taken;
}

void SdlInput::pointer(InputEvent::Type type, int id, Vec2 screen, std::vector<InputEvent>& out) {
  InputEvent ev;
  ev.type = type;
  ev.screen = screen;
  ev.pointerId = id;
  out.push_back(std::move(ev));
}

SdlInput::Finger* SdlInput::findFinger(SDL_TouchID touch, SDL_FingerID finger) {
  for (Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger) return &f;
  return nullptr;
}

void SdlInput::cancelAll(std::vector<InputEvent>& out) {
  for (const Finger& f : fingers_) pointer(InputEvent::Type::PointerCancel, f.id, f.last, out);
  fingers_.clear();
  if (mouseHeld_) pointer(InputEvent::Type::PointerCancel, 0, mouseLast_, out);
  mouseHeld_ = false;
}

bool SdlInput::translate(const SDL_Event& e, const PixelMapping& map, std::vector<InputEvent>& out) {
  if (e.type == touchCancelledEvent()) {
    // The finger's own up follows; with the finger no longer held it is dropped.
    auto f = std::find_if(fingers_.begin(), fingers_.end(),
                          [&](const Finger& held) { return held.finger == static_cast<SDL_FingerID>(e.user.code); });
    if (f != fingers_.end()) {
      const Finger cancelled = *f;
      fingers_.erase(f);
      pointer(InputEvent::Type::PointerCancel, cancelled.id, cancelled.last, out);
    }
    return true;
  }
  if (e.type == pageTextEvent()) {
    if (std::optional<InputEvent> text = takePageText()) out.push_back(std::move(*text));
    return true;
  }
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Quit;
      out.push_back(std::move(ev));
      return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // While fingers are down a mouse press would interleave a second gesture.
      if (e.button.which == kTouchMouseId || e.button.button != SDL_BUTTON_LEFT || !fingers_.empty()) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!down && !mouseHeld_) break;  // its press was cancelled already
      mouseHeld_ = down;
      mouseLast_ = fromWindow(e.button.x, e.button.y, map);
      pointer(down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp, 0, mouseLast_, out);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == kTouchMouseId || !fingers_.empty()) break;
      mouseLast_ = fromWindow(e.motion.x, e.motion.y, map);
      pointer(InputEvent::Type::PointerMove, 0, mouseLast_, out);
      break;
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == kMouseTouchId) break;
      const Vec2 at = fromTouch(e.tfinger.x, e.tfinger.y, map);
      Finger* f = findFinger(e.tfinger.touchId, e.tfinger.fingerId);
      if (!f) {
        // Each finger keeps its own id while it is down, so a second finger leaves the first alone.
        fingers_.push_back({e.tfinger.touchId, e.tfinger.fingerId, nextFingerId_, at});
        nextFingerId_ = nextFingerId_ == std::numeric_limits<int>::max() ? 1 : nextFingerId_ + 1;
        f = &fingers_.back();
      }
      f->last = at;
      pointer(InputEvent::Type::PointerDown, f->id, at, out);
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Finger* f = findFinger(e.tfinger.touchId, e.tfinger.fingerId);
      if (!f) break;
      f->last = fromTouch(e.tfinger.x, e.tfinger.y, map);
      const int id = f->id;
      const Vec2 at = f->last;
      if (e.type == SDL_FINGERUP) std::erase_if(fingers_, [id](const Finger& held) { return held.id == id; });
      pointer(e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove, id, at, out);
      break;
    }
    case SDL_KEYDOWN: {
      Key key = keyFor(e.key.keysym.sym);
      if (key == Key::Unknown) break;
      InputEvent ev;
      ev.type = InputEvent::Type::KeyDown;
      ev.key = key;
      const Uint16 mod = e.key.keysym.mod;
#ifdef __APPLE__
      ev.ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
#else
      ev.ctrl = (mod & KMOD_CTRL) != 0;
#endif
      ev.shift = (mod & KMOD_SHIFT) != 0;
      out.push_back(std::move(ev));
      break;
    }
    case SDL_WINDOWEVENT:
      // The release of a press may never come once the window loses focus (alt-tab, a system
      // dialog); cancel the gesture so nothing stays half-dragged and no button fires.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancelAll(out);
      // A new window size (a resize, a device turned) moves what lies under a held press: the
      // gesture ends as cancelled, so a dragged block goes back to its cell and no button fires.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) cancelAll(out);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      cancelAll(out);
      break;
    // A composition's pre-edit (SDL_TEXTEDITING) is the input method's to show; what it commits
    // arrives here whole.
    case SDL_TEXTINPUT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Text;
      ev.text = e.text.text;
      out.push_back(std::move(ev));
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace engine::sdl
