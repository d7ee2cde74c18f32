// Turns SDL events into the engine's input events.
#include "platform/sdl/sdl_input.h"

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

void SdlInput::pointer(InputEvent::Type type, Vec2 screen, std::vector<InputEvent>& out) {
  if (type == InputEvent::Type::PointerDown) held_ = true;
  if (type == InputEvent::Type::PointerUp) held_ = false;
  last_ = screen;
  InputEvent ev;
  ev.type = type;
  ev.screen = screen;
  out.push_back(std::move(ev));
}

bool SdlInput::translate(const SDL_Event& e, const PixelMapping& map, std::vector<InputEvent>& out) {
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Quit;
      out.push_back(std::move(ev));
      return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // While a finger drives the pointer a mouse press would interleave a second stream.
      if (e.button.which == kTouchMouseId || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
              fromWindow(e.button.x, e.button.y, map), out);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == kTouchMouseId || fingerDown_) break;
      pointer(InputEvent::Type::PointerMove, fromWindow(e.motion.x, e.motion.y, map), out);
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == kMouseTouchId || fingerDown_) break;
      fingerDown_ = true;
      touch_ = e.tfinger.touchId;
      finger_ = e.tfinger.fingerId;
      pointer(InputEvent::Type::PointerDown, fromTouch(e.tfinger.x, e.tfinger.y, map), out);
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.touchId != touch_ || e.tfinger.fingerId != finger_) break;
      if (e.type == SDL_FINGERUP) fingerDown_ = false;
      pointer(e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove,
              fromTouch(e.tfinger.x, e.tfinger.y, map), out);
      break;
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
      // dialog); end the gesture where the pointer was so nothing stays half-dragged.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
        fingerDown_ = false;
        pointer(InputEvent::Type::PointerUp, last_, out);
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (held_) {
        fingerDown_ = false;
        pointer(InputEvent::Type::PointerUp, last_, out);
      }
      break;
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
