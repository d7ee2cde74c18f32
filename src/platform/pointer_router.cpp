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
  struct Hit {
    int order;
    size_t seq;
    GameObject* object;
    Vec2 point;
  };
  Hit best{0, 0, nullptr, {}};
  bool found = false;
  size_t seq = 0;
  Vec2 worldPoint = world_->screenToWorld(screen, false);
  Vec2 canvasPoint = world_->screenToWorld(screen, true);
  forEachActive(world_->loadedScenes(), [&](GameObject& o, const SubtreeState& state) {
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      Hittable* h = c->asHittable();
      if (!h) continue;
      Rect r;
      seq++;
      if (!h->hitRect(r)) continue;
      Vec2 p = state.screenSpace ? canvasPoint : worldPoint;
      if (!r.contains(p)) continue;
      int order = h->hitOrder();
      if (!found || order > best.order || (order == best.order && seq > best.seq)) {
        best = {order, seq, &o, p};
        found = true;
      }
    }
  });
  pointOut = best.point;
  return best.object;
}

void PointerRouter::dispatch(InputEvent::Type type, Vec2 screen) {
  if (type == InputEvent::Type::PointerDown) {
    Vec2 point;
    GameObject* hit = hitTest(screen, point);
    target_.reset();
    // The hit object or its nearest parent that handles pointers takes the press; a plain
    // image on top (a mask) swallows it.
    for (GameObject* o = hit; o; o = o->parent()) {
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
