// The level editor scene "Editor": the editing half (board, palette, level line, verdict, saved
// levels) and the play-test half (the game's board builder and dragging, solve, restart).
#pragma once

#include "platform/world.h"

namespace scenes {

inline constexpr const char* kEditorSceneName = "Editor";

void registerEditorScene(engine::World& world);

}  // namespace scenes
