// Opening a web or store address in the user's browser: the one rule for which addresses may be
// opened, the entry the game calls, and the desktop opener a native backend uses.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Only http://, https:// and market:// addresses with something after the scheme, and without
// control characters (C0, DEL, C1 in UTF-8), may be handed to an opener.
bool isOpenableUrl(std::string_view url);

// The entry game code calls. Anything isOpenableUrl refuses is refused with one log line. With
// TARNFOLD_OPEN_URL_LOG=1 an accepted address is only logged ("Open URL: <url>"; tests, CI).
// Otherwise the current world's backend opens it; with no world, the desktop opener does.
// Returns whether an opener took the address.
bool openUrl(const std::string& url);

// Starts xdg-open with the address as its one argument, without a shell and without waiting for
// the browser; the opener is not left as our child. Refuses what isOpenableUrl refuses.
bool openUrlOnDesktop(const std::string& url);

}  // namespace engine
