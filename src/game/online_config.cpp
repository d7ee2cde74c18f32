// The server address: read, checked and put in one form.
#include "game/online_config.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/log.h"

namespace Quorvid_tarnfold {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool hostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }
bool pathChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> serverAddress(std::string_view text, std::string& error) {
  text = trim(text);
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) {
    error = "not an address (it needs https://)";
    return std::nullopt;
  }
  const std::string scheme = lower(text.substr(0, colon));
  if (scheme != "https" && scheme != "http") {
    error = "only https addresses are used";
    return std::nullopt;
  }
  std::string_view rest = text.substr(colon + 3);
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  std::string_view host = authority;
  std::string_view port;
  if (const std::size_t c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    port = authority.substr(c + 1);
    bool digits = !port.empty() && port.size() <= 5;
    long value = 0;
    for (char ch : port) {
      digits = digits && std::isdigit(static_cast<unsigned char>(ch));
      if (digits) value = value * 10 + (ch - '0');
    }
    if (!digits || value < 1 || value > 65535) {
      error = "the port is not a number from 1 to 65535";
      return std::nullopt;
    }
  }
  if (host.empty()) {
    error = "the address names no host";
    return std::nullopt;
  }
  for (char ch : host)
    if (!hostChar(ch)) {
      error = "the host holds a character an address does not";
      return std::nullopt;
    }
  for (char ch : path)
    if (!pathChar(ch)) {
      error = "the path holds a character the game does not send (no query, fragment or escape)";
      return std::nullopt;
    }
  const std::string h = lower(host);
  if (scheme == "http" && h != "127.0.0.1" && h != "localhost") {
    error = "plain http is used only for 127.0.0.1 or localhost; use https";
    return std::nullopt;
  }
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string out = scheme + "://" + h;
  if (!port.empty()) out += ":" + std::string(port);
  out += path;
  return out;
}

std::string serverOrigin(const std::string& address) {
  const std::size_t scheme = address.find("://");
  const std::size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return address.substr(0, path);
}

namespace {

// The configuration's `server=` (the last one) and its `linkable=` lines, as written.
struct ServerConfig {
  std::string server;
  std::vector<std::string> linkable;
};

ServerConfig readServerConfig(const engine::Resources& resources) {
  ServerConfig out;
  std::optional<std::string> config = resources.loadConfig(std::string(kLeaderboardConfigPath));
  if (!config) return out;
  std::string_view rest = *config;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view l = trim(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (l.empty() || l.front() == '#') continue;
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(l.substr(0, eq));
    const std::string value(trim(l.substr(eq + 1)));
    if (key == "server") out.server = value;
    if (key == "linkable" && !value.empty()) out.linkable.push_back(value);
  }
  return out;
}

std::optional<std::string> checked(const std::string& text, const std::string& from) {
  std::string error;
  std::optional<std::string> address = serverAddress(text, error);
  if (!address) engine::logError("Leaderboard server refused (" + from + "): " + error + "; the leaderboard stays on this device");
  return address;
}

}  // namespace

std::optional<std::string> configuredServer(const engine::Resources& resources,
                                            const std::optional<std::string>& override, bool fromLink,
                                            bool* linkRefused) {
  const ServerConfig config = readServerConfig(resources);
  auto fromFile = [&]() -> std::optional<std::string> {
    if (config.server.empty()) return std::nullopt;
    return checked(config.server, std::string(kLeaderboardConfigPath));
  };
  if (!override) return fromFile();
  if (!fromLink) return checked(*override, "--server");
  std::string error;
  const std::optional<std::string> wanted = serverAddress(*override, error);
  const std::optional<std::string> configured = fromFile();
  // A server on this machine is one the player (a developer, a test) runs; no link sender can.
  // serverAddress takes plain http for nothing else.
  bool listed = wanted && wanted->rfind("http://", 0) == 0;
  listed = listed || (wanted && configured && *wanted == *configured);
  for (const std::string& l : config.linkable) {
    std::string ignored;
    listed = listed || (wanted && serverAddress(l, ignored) == wanted);
  }
  if (listed) return wanted;
  if (linkRefused) *linkRefused = true;
  // Anyone can send a link: a server the page does not list would be handed the player's wins
  // and name, so the page stays with its own.
  engine::logError("Leaderboard server from the link refused: " +
                   (wanted ? "this page does not list " + *wanted : error) + "; " +
                   (configured ? "staying with " + *configured : "the leaderboard stays on this device"));
  return configured;
}

}  // namespace Quorvid_tarnfold
