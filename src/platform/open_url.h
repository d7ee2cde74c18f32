// Opening a web or store address in the user's browser.
#pragma once

#include <string>

namespace engine {

// Hands an http://, https:// or market:// address to xdg-open without waiting for it; anything
// else, or an address with control characters, is refused with a log line. Returns whether the
// opener was started. With TARNFOLD_OPEN_URL_LOG=1 it only logs "Open URL: <url>" (tests, CI).
bool openUrl(const std::string& url);

}  // namespace engine
