// The start of every screen.
#include "scenes/screen.h"

#include "platform/world.h"
#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/relayout.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "scenes/theme.h"
#include "localization/localization_setup.h"

namespace scenes {

using namespace engine;

Frame screenFrame(const World& world) { return {{0, 0}, world.canvasSize()}; }

GameObject& makeCamera(Scene& scene, const std::string& name) {
  GameObject& cam = scene.create(name);
  cam.setLocalPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  return cam;
}

Screen makeScreen(Scene& scene, const std::string& canvasName, CanvasSpace space) {
  Quorvid_tarnfold::placeLocalization(scene);
  GameObject& cam = makeCamera(scene);
  const Frame frame = screenFrame(scene.world());
  GameObject& canvas = makeRect(scene, nullptr, canvasName, frame.center, frame.size);
  if (space == CanvasSpace::Overlay) canvas.AddComponent<Canvas>();
  // Until the builder gives it a place step, the screen keeps this canvas (see followWindow).
  canvas.AddComponent<Relayout>();
  return {cam, canvas, frame};
}

void place(GameObject& part, const Frame& frame) {
  placeAt(part, frame.center);
  if (auto* rect = part.GetComponent<RectTransform>()) rect->size = frame.size;
}

void placeAt(GameObject& part, Vec2 center) {
  const Vec3 z = part.localPosition();
  part.setLocalPosition({center.x, center.y, z.z});
}

void followWindow(Screen& screen, std::function<void(const Frame&)> placeParts) {
  GameObject& canvas = screen.canvas;
  auto* relayout = canvas.GetComponent<Relayout>();
  if (!relayout) relayout = &canvas.AddComponent<Relayout>();
  placeParts(screen.frame);
  relayout->place = [&canvas, placeParts = std::move(placeParts)](const Frame& frame) {
    auto* rect = canvas.GetComponent<RectTransform>();
    const float oldWidth = rect ? rect->size.x : frame.size.x;
    if (rect) rect->size = frame.size;
    const float stretch = oldWidth > 0 ? frame.size.x / oldWidth : 1.f;
    for (const auto& child : canvas.children()) {
      const Vec3 p = child->localPosition();
      child->setLocalPosition({p.x * stretch, p.y, p.z});
      canvas.world().tweens().scaleMovesX(*child, stretch);
    }
    placeParts(frame);
  };
}

}  // namespace scenes
