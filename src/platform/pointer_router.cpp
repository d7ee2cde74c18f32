// Pointer router implementation.
#include "platform/pointer_router.h"

#include "platform/world.h"

namespace engine {

bool PointerRouter::process(const std::vector<InputEvent>& events) {
  Input& in = *input_;
  in.beginFrame();
  bool quit = false;
  for (const auto& ev : events) {
    switch (ev.type) {
      case InputEvent::Type::PointerDown:
      case InputEvent::Type::PointerMove:
      case InputEvent::Type::PointerUp:
      case InputEvent::Type::PointerCancel:
        trackTouch(ev);
        routePointer(ev);
        break;
      case InputEvent::Type::KeyDown:
        in.keys_.push_back(ev.key);
        in.keyEvents_.push_back(ev);
        break;
      case InputEvent::Type::Text:
        in.text_ += ev.text;
        in.keyEvents_.push_back(ev);
        break;
      case InputEvent::Type::TextValue:
        in.keyEvents_.push_back(ev);
        break;
      case InputEvent::Type::Quit:
        quit = true;
        break;
    }
  }
  if (in.held_ && target_) dispatch(InputEvent::Type::PointerMove, in.pointer_);
  return quit;
}

void PointerRouter::trackTouch(const InputEvent& ev) {
  Input& in = *input_;
  Touch* t = in.findTouch(ev.pointerId);
  switch (ev.type) {
    case InputEvent::Type::PointerDown:
      // A press of a touch still held: its release was lost; the touch begins again.
      if (t) {
        *t = Touch{ev.pointerId, TouchPhase::Began, ev.screen, {}};
      } else {
        in.touches_.push_back(Touch{ev.pointerId, TouchPhase::Began, ev.screen, {}});
      }
      break;
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerCancel:
      if (!t) break;  // a mouse moving with no button held, or a release already heard
      t->delta = t->delta + (ev.screen - t->position);
      t->position = ev.screen;
      if (ev.type == InputEvent::Type::PointerUp)
        t->phase = TouchPhase::Ended;
      else if (ev.type == InputEvent::Type::PointerCancel)
        t->phase = TouchPhase::Cancelled;
      else if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
      break;
    default:
      break;
  }
}

void PointerRouter::endGesture(InputEvent::Type type, Vec2 screen) {
  Input& in = *input_;
  in.held_ = false;
  in.up_ = true;
  dispatch(type, screen);
}

void PointerRouter::routePointer(const InputEvent& ev) {
  Input& in = *input_;
  const bool primary = in.held_ && ev.pointerId == primaryId_;
  switch (ev.type) {
    case InputEvent::Type::PointerDown:
      if (in.held_ && !primary) return;  // a second finger leaves the first gesture alone
      // A press of the held pointer again: its release was lost. End that gesture first, so its
      // target always hears a release.
      if (primary) endGesture(InputEvent::Type::PointerUp, in.pointer_);
      primaryId_ = ev.pointerId;
      in.pointer_ = ev.screen;
      in.held_ = true;
      in.down_ = true;
      dispatch(InputEvent::Type::PointerDown, ev.screen);
      break;
    case InputEvent::Type::PointerMove:
      // Besides the first touch only a mouse with no button held (no touch of its own) moves it.
      if (primary || (!in.held_ && !in.findTouch(ev.pointerId))) in.pointer_ = ev.screen;
      break;
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerCancel:
      if (!primary) return;
      in.pointer_ = ev.screen;
      endGesture(ev.type, ev.screen);
      break;
    default:
      break;
  }
}

GameObject* PointerRouter::hitTest(Vec2 screen, Vec2& pointOut) const {
  HitLayers::Hit hit = layersNow().top(screen);
  pointOut = hit.point;
  return hit.object;
}

const HitLayers& PointerRouter::layersNow() const {
  layers_.collect(*world_);
  return layers_;
}

void PointerRouter::dispatch(InputEvent::Type type, Vec2 screen) {
  if (type == InputEvent::Type::PointerDown) {
    // The hit object or its nearest parent that handles pointers takes the press; a plain
    // image on top (a mask) swallows it, and so does a subtree whose input is switched off.
    target_.reset();
    if (GameObject* o = layersNow().pressTarget(screen)) target_ = o;
  }
  GameObject* target = target_.get();
  if (!target) return;
  if (!target->activeInHierarchy()) {
    if (type == InputEvent::Type::PointerUp || type == InputEvent::Type::PointerCancel) target_.reset();
    return;
  }
  const bool screenSpace = inScreenSpace(*target);
  PointerEvent ev{screen, world_->screenToWorld(screen, screenSpace), type == InputEvent::Type::PointerCancel,
                  primaryId_ != 0};
  const bool ends = type == InputEvent::Type::PointerUp || type == InputEvent::Type::PointerCancel;
  std::vector<Ref<Component>> comps(target->components().begin(), target->components().end());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled() || !c->wantsPointer()) continue;
    switch (type) {
      case InputEvent::Type::PointerDown:
        World::guarded("OnPointerDown", [&] { c->OnPointerDown(ev); });
        break;
      case InputEvent::Type::PointerMove:
        World::guarded("OnPointerDrag", [&] { c->OnPointerDrag(ev); });
        break;
      case InputEvent::Type::PointerUp:
      case InputEvent::Type::PointerCancel:
        World::guarded("OnPointerUp", [&] { c->OnPointerUp(ev); });
        break;
      default:
        break;
    }
  }
  if (ends) target_.reset();
}

}  // namespace engine
