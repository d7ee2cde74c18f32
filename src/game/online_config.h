// Where the game server is: content/config/leaderboard.txt, or --server on the command line.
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

// The address the game talks to: the override when one is given, else the configuration's
// `server=`. nullopt when there is none (the game stays on the device) or it is refused (one
// error line says why).
std::optional<std::string> configuredServer(const engine::Resources& resources,
                                            const std::optional<std::string>& override);

}  // namespace Quorvid_tarnfold
