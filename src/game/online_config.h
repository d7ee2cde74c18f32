// Where the game server is: content/config/leaderboard.txt (with its overrides from the player's and
// the system's configuration folders), or --server on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/resources.h"

namespace Quorvid_tarnfold {

inline constexpr std::string_view kLeaderboardConfigPath = "config/leaderboard.txt";

// The server's base address in a standard form (scheme and host lower case, no trailing '/'), or
// nullopt with the reason in error. Only https is taken, and plain http only for 127.0.0.1 or
// localhost; no user, query, fragment, white space or other character outside an address's
// plain set is taken either.
std::optional<std::string> serverAddress(std::string_view text, std::string& error);

// The origin (scheme://host[:port]) of an address serverAddress gave: what an account belongs to.
std::string serverOrigin(const std::string& address);

// The address the game talks to: the override when one is given, else the configuration's
// `server=`. nullopt when there is none (the game stays on the device) or it is refused (one
// error line says why). An override from a link (the web page's `?server=`) is taken only when
// the configuration lists it, as its `server=` or a `linkable=` line, or it is on this machine
// (http://127.0.0.1 or localhost); another is refused with an error line and the configured
// server is used.
// `linkRefused` (when given) is set when a link's server was refused.
std::optional<std::string> configuredServer(const engine::Resources& resources,
                                            const std::optional<std::string>& override, bool fromLink = false,
                                            bool* linkRefused = nullptr);

// A world single: a link asked for a server the game refused, so the leaderboard panel says the
// player's board is not the one the link named.
struct RefusedServerLink {
  bool refused = false;
};

}  // namespace Quorvid_tarnfold
