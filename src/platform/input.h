// Input state for the current frame: the one pointer (mouse or first finger), keys and text.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

namespace engine {

class Input {
 public:
  // Pointer in screen pixels, origin lower-left.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  bool pointerDown() const { return down_; }  // pressed this frame
  bool pointerUp() const { return up_; }      // released this frame
  bool keyDown(Key key) const {                // pressed this frame
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
  }
  bool backPressed() const { return keyDown(Key::Back); }
  const std::string& typedText() const { return text_; }
  const std::vector<InputEvent>& keyEvents() const { return keyEvents_; }

 private:
  friend class PointerRouter;  // fills it from the frame's events
  void beginFrame() {
    down_ = up_ = false;
    keys_.clear();
    keyEvents_.clear();
    text_.clear();
  }
  Vec2 pointer_;
  bool held_ = false, down_ = false, up_ = false;
  std::vector<Key> keys_;
  std::vector<InputEvent> keyEvents_;
  std::string text_;
};

}  // namespace engine
