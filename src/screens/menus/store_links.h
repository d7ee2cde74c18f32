// The main menu's store addresses, read from the configuration content/config/store.txt (with its
// overrides: Resources::loadConfig) and made safe to hand to a browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quorvid_tarnfold {

// The configuration resource; key=value lines, '#' starts a comment line.
inline constexpr std::string_view kStoreConfigPath = "config/store";

struct StoreLinks {
  // The addresses to open, absent when not configured or not safe to offer; the main menu hides
  // the button of an absent one.
  std::optional<std::string> moreGames;
  std::optional<std::string> review;
};

// Reads the configuration text. An address may use "{term}" (the search term, percent-encoded)
// and "{appid}" (the store application id, digits only). Only https addresses are offered: a
// plain http one, any other scheme, a host that is not a plain host name, or a placeholder
// without a usable value leaves the address absent with one log line (a warning, except for a
// value not set yet, which is not a fault).
StoreLinks parseStoreLinks(std::string_view configText);

// The address when it is an https address that can be offered, or nullopt (see parseStoreLinks).
std::optional<std::string> httpsAddress(std::string_view address);

// Percent-encodes everything but unreserved characters (RFC 3986).
std::string percentEncode(std::string_view text);

}  // namespace Quorvid_tarnfold
