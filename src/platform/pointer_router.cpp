// Pointer router implementation.
#include "platform/pointer_router.h"

#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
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
  Hit hit = topHit(screen);
  pointOut = hit.point;
  return hit.object;
}

PointerRouter::Hit PointerRouter::topHit(Vec2 screen) const {
  // Every hit under the point in draw order; the last one is on top.
  hits_.clear();
  Vec2 worldPoint = world_->screenToWorld(screen, false);
  Vec2 canvasPoint = world_->screenToWorld(screen, true);
  forEachActive(world_->loadedScenes(), [&](GameObject& o, SubtreeState& state) {
    if (state.opensGroup) state.group = hits_.openGroup(state.group, *state.opensGroup);
    if (!state.blocksRaycasts) return;
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      Hittable* h = c->asHittable();
      if (!h) continue;
      Vec2 p = state.screenSpace ? canvasPoint : worldPoint;
      Rect r;
      if (!c->blocksAllInput() && (!h->hitRect(r) || !r.contains(p))) continue;
      hits_.add(state.group, h->hitOrder(), Hit{&o, p, state.interactable});
    }
  });
  Hit top;
  hits_.visit([&](const Hit& h) { top = h; });
  return top;
}

void PointerRouter::dispatch(InputEvent::Type type, Vec2 screen) {
  if (type == InputEvent::Type::PointerDown) {
    Hit hit = topHit(screen);
    target_.reset();
    // The hit object or its nearest parent that handles pointers takes the press; a plain
    // image on top (a mask) swallows it, and so does a subtree whose input is switched off.
    for (GameObject* o = hit.interactable ? hit.object : nullptr; o; o = o->parent()) {
      bool wants = false;
      for (const auto& c : o->components())
        if (c->isActiveAndEnabled() && c->wantsPointer()) wants = true;
      if (wants) {
        target_ = o;
        break;
      }
    }
  }
  GameObject* target = target_.get();
  if (!target) return;
  if (!target->activeInHierarchy()) {
    if (type == InputEvent::Type::PointerUp || type == InputEvent::Type::PointerCancel) target_.reset();
    return;
  }
  bool screenSpace = false;
  for (GameObject* o = target; o && !screenSpace; o = o->parent())
    for (const auto& c : o->components())
      if (c->enabled() && c->screenSpaceRoot()) screenSpace = true;
  PointerEvent ev{screen, world_->screenToWorld(screen, screenSpace), type == InputEvent::Type::PointerCancel};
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
