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
        // A press while another is held (its release was lost, or a second device) first ends
        // the held gesture, so its target always hears a release.
        if (in.held_) {
          in.held_ = false;
          in.up_ = true;
          dispatch(InputEvent::Type::PointerUp, in.pointer_);
        }
        in.pointer_ = ev.screen;
        in.held_ = true;
        in.down_ = true;
        dispatch(ev.type, ev.screen);
        break;
      case InputEvent::Type::PointerMove:
        in.pointer_ = ev.screen;
        break;
      case InputEvent::Type::PointerUp:
        in.pointer_ = ev.screen;
        if (in.held_) {
          in.held_ = false;
          in.up_ = true;
          dispatch(ev.type, ev.screen);
        }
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
    if (type == InputEvent::Type::PointerUp) target_.reset();
    return;
  }
  bool screenSpace = false;
  for (GameObject* o = target; o && !screenSpace; o = o->parent())
    for (const auto& c : o->components())
      if (c->enabled() && c->screenSpaceRoot()) screenSpace = true;
  PointerEvent ev{screen, world_->screenToWorld(screen, screenSpace)};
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
        World::guarded("OnPointerUp", [&] { c->OnPointerUp(ev); });
        break;
      default:
        break;
    }
  }
  if (type == InputEvent::Type::PointerUp) target_.reset();
}

}  // namespace engine
