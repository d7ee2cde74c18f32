// Hit layers and the reach of a press.
#include "platform/press_reach.h"

#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/hierarchy_walk.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

void HitLayers::collect(World& world) {
  view_ = world.view();
  order_.clear();
  areas_.clear();
  forEachActive(world.loadedScenes(), [&](GameObject& o, SubtreeState& state) {
    if (state.opensGroup) state.group = order_.openGroup(state.group, *state.opensGroup);
    if (!state.blocksRaycasts) return;
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;
      Hittable* h = c->asHittable();
      if (!h) continue;
      Area a;
      a.hit = Hit{&o, {}, state.interactable};
      a.screenSpace = state.screenSpace;
      a.everywhere = c->blocksAllInput();
      if (!a.everywhere && !h->hitRect(a.rect)) continue;
      order_.add(state.group, h->hitOrder(), a);
    }
  });
  order_.visit([&](const Area& a) { areas_.push_back(a); });
}

HitLayers::Hit HitLayers::top(Vec2 screen) const {
  if (!view_.onCanvas(screen)) return {};
  const Vec2 worldPoint = view_.screenToWorld(screen, false);
  const Vec2 canvasPoint = view_.screenToWorld(screen, true);
  for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) {
    const Vec2 p = it->screenSpace ? canvasPoint : worldPoint;
    if (!it->everywhere && !it->rect.contains(p)) continue;
    Hit hit = it->hit;
    hit.point = p;
    return hit;
  }
  return {};
}

GameObject* HitLayers::pressTarget(Vec2 screen) const {
  Hit hit = top(screen);
  return hit.interactable ? pointerHandlerOf(hit.object) : nullptr;
}

std::optional<Rect> areaOf(const GameObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return rt->worldRect();
  if (auto* sr = o.GetComponent<SpriteRenderer>(); sr && sr->enabled()) return sr->bounds();
  if (auto* bc = o.GetComponent<BoxCollider2D>(); bc && bc->enabled()) return bc->worldRect();
  return std::nullopt;
}

bool inScreenSpace(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent())
    for (const auto& c : g->components())
      if (c->enabled() && c->screenSpaceRoot()) return true;
  return false;
}

GameObject* pointerHandlerOf(GameObject* o) {
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && c->wantsPointer()) return o;
  return nullptr;
}

bool PressReach::pressLands(GameObject& control) const {
  if (!control.activeInHierarchy() || control.dying() || control.destroyPending()) return false;
  std::optional<Rect> area = areaOf(control);
  if (!area) return false;
  const Vec2 middle = layers_.view().worldToScreen(area->center(), inScreenSpace(control));
  for (GameObject* g = layers_.pressTarget(middle); g; g = g->parent())
    if (g == &control) return true;
  return false;
}

bool PressReach::reaches(GameObject& control) const {
  bool acts = false;
  for (const auto& c : control.components())
    if (c->isActiveAndEnabled() && c->wantsPointer() && c->uiInteractable()) acts = true;
  return acts && pressLands(control);
}

}  // namespace engine
