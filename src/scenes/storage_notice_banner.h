// The main menu's banner saying that saved progress was set aside, or cannot be kept on this device.
#pragma once

#include "platform/game_object.h"
#include "platform/layout.h"

namespace scenes {

// Builds the banner "storageNotice" (a glyph, the text, a close button "btnNoticeClose") across
// the top of panel, above the title and clear of every button, and adds the StorageNotice that
// shows it to panel. Returns the banner, hidden.
engine::GameObject& buildStorageNotice(engine::GameObject& panel);
// Places the banner at the top of the frame (its panel's, in the panel's units).
void placeStorageNotice(engine::GameObject& banner, const engine::Frame& frame);

}  // namespace scenes
