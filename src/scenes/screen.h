// What every screen starts with: the language tables, a camera, and the canvas spanning the
// screen, with the frame the screen is laid out in.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/layout.h"
#include "platform/scene.h"

namespace scenes {

// The rectangle of the whole screen in canvas units (y up, centred on the origin): the frame a
// screen's layout starts from, of the shape of the window the screen is loaded in.
engine::Frame screenFrame(const engine::World& world);

// The camera of a scene, looking at the canvas from in front.
engine::GameObject& makeCamera(engine::Scene& scene, const std::string& name = "Main Camera");

struct Screen {
  engine::GameObject& camera;
  engine::GameObject& canvas;
  // The canvas's rectangle, in the canvas's own units.
  engine::Frame frame;
};

// How a screen's canvas draws: on top of the camera's view in fixed canvas units (menus), or in
// the world the camera sees (a screen whose board and blocks move with the camera).
enum class CanvasSpace { Overlay, World };

// Places the language tables, the camera "Main Camera" and the canvas named canvasName over the
// whole screen.
Screen makeScreen(engine::Scene& scene, const std::string& canvasName, CanvasSpace space = CanvasSpace::Overlay);

}  // namespace scenes
