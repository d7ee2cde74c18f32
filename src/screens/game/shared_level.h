// Playing a level from a share code: the game screen builds it in place of a pack level, and a
// win records nothing of the packs' progress. The way in for the command line and the web page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/world.h"

namespace Quorvid_tarnfold {

class GameData;

// The level of code becomes the one the game screen builds (until that screen goes). A refused
// code logs "Level code refused: <reason>", changes nothing and gives false.
bool prepareSharedLevel(GameData& gd, std::string_view code);
// prepareSharedLevel, then the game screen is loaded to play it at once.
bool openSharedLevel(engine::World& world, std::string_view code);
// The code of an address fragment "#level=CODE" (the '#' optional); nullopt for anything else.
std::optional<std::string> levelCodeFromFragment(std::string_view fragment);
// The share code of a level line when it is a playable level, else empty.
std::string shareCodeOfLine(const std::string& line);
// The share code of the level on the game screen now, or empty when none stands.
std::string currentLevelCode(engine::World& world);
// What Share puts on the clipboard, and whether it is a link or the bare code.
struct ShareText {
  std::string text;
  bool link = false;
};
// For a code on a page at `page` (its address without a fragment): a link, the page's address with
// "#level=CODE" (a friend who opens it plays the level); with no page, the code itself.
ShareText shareTextFor(const std::string& code, std::string_view page);
// shareTextFor the page the game runs on: a link in a browser, the code elsewhere.
ShareText shareTextOf(const std::string& code);
// The language key of the note that says what was copied.
const char* shareCopiedKey(const ShareText& copied);

}  // namespace Quorvid_tarnfold

// For the web page: opens "#level=CODE" or a bare code in the running game. 1 when it opened.
extern "C" int tarnfold_open_level_code(const char* codeOrFragment);
