// What every screen starts with: the language tables, a camera, and the canvas spanning the
// screen, with the frame the screen is laid out in.
#pragma once

#include <functional>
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

// Places a part of a screen: its centre and size in its parent's units from frame.
void place(engine::GameObject& part, const engine::Frame& frame);
// Moves a part, keeping its size.
void placeAt(engine::GameObject& part, engine::Vec2 center);

// Gives the screen its place step (engine::Relayout): run now with the screen's frame, and
// again whenever the window takes another size or shape while the screen shows. Before place
// runs again, the canvas takes the new size and each of its children standing or sliding beside
// the view (a panel a canvas width aside) keeps its share of the canvas width, so a slide under
// way arrives where the new layout wants the panel. place sets the position and size of every
// part that depends on the frame (and only those); it is the one spot a new control is placed.
void followWindow(Screen& screen, std::function<void(const engine::Frame&)> place);

}  // namespace scenes
