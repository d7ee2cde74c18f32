// The start of every screen.
#include "scenes/screen.h"

#include "platform/world.h"
#include "platform/backend.h"
#include "platform/camera.h"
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
  return {cam, canvas, frame};
}

}  // namespace scenes
