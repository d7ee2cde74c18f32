// Input state for the current frame: the pointer (mouse or first finger), every touch, keys and text.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse while a button is held, as touch 0). Positions in screen pixels.
struct Touch {
  int id;
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;  // moved since the last frame
};

class Input {
 public:
  // The pointer follows the first touch (the one that began while none was held); the mouse
  // moves it also while no button is held. Screen pixels, origin lower-left.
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

  // Touches held this frame in the order they began; one that ended or was cancelled is listed
  // in the frame it ended, then gone.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const {
    if (index < 0 || index >= touchCount())
      throw std::out_of_range("touch " + std::to_string(index) + " of " + std::to_string(touchCount()));
    return touches_[static_cast<size_t>(index)];
  }
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  friend class PointerRouter;  // fills it from the frame's events
  void beginFrame() {
    down_ = up_ = false;
    keys_.clear();
    keyEvents_.clear();
    text_.clear();
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (Touch& t : touches_) {
      t.phase = TouchPhase::Stationary;
      t.delta = {};
    }
  }
  Touch* findTouch(int id) {
    for (Touch& t : touches_)
      if (t.id == id) return &t;
    return nullptr;
  }
  Vec2 pointer_;
  bool held_ = false, down_ = false, up_ = false;
  std::vector<Key> keys_;
  std::vector<InputEvent> keyEvents_;
  std::string text_;
  std::vector<Touch> touches_;
};

}  // namespace engine
