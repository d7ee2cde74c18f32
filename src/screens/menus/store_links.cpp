// Store addresses: the configuration's key=value lines, placeholders and the https rule.
#include "screens/menus/store_links.h"

#include <cctype>
#include <map>

#include "platform/log.h"

namespace Quorvid_tarnfold {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::map<std::string, std::string, std::less<>> readPairs(std::string_view text) {
  std::map<std::string, std::string, std::less<>> out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    out[std::string(trim(line.substr(0, eq)))] = std::string(trim(line.substr(eq + 1)));
  }
  return out;
}

bool replaceAll(std::string& s, std::string_view what, const std::string& with) {
  bool any = false;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
    any = true;
  }
  return any;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Fills the placeholders; nullopt (with a log line) when one is used but has no usable value.
std::optional<std::string> fill(const std::string& name, std::string address, const std::string& term,
                                const std::string& appid) {
  // A value not set yet (an app id before the store gives one) is no fault: the button waits for it.
  if (address.find("{term}") != std::string::npos) {
    if (term.empty()) {
      engine::log("Store address " + name + " waits for search_term; its button is hidden");
      return std::nullopt;
    }
    replaceAll(address, "{term}", percentEncode(term));
  }
  if (address.find("{appid}") != std::string::npos) {
    if (appid.empty()) {
      engine::log("Store address " + name + " waits for app_id; its button is hidden");
      return std::nullopt;
    }
    if (!allDigits(appid)) {
      engine::logWarning("Store address " + name + " needs a numeric app_id; its button is hidden");
      return std::nullopt;
    }
    replaceAll(address, "{appid}", appid);
  }
  return address;
}

// The scheme in lower case ("" when the address has none).
std::string schemeOf(std::string_view address) {
  size_t sep = address.find("://");
  if (sep == std::string_view::npos) return "";
  std::string scheme(address.substr(0, sep));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::optional<std::string> configured(const std::map<std::string, std::string, std::less<>>& pairs,
                                      const std::string& key) {
  auto it = pairs.find(key);
  if (it == pairs.end() || it->second.empty()) return std::nullopt;
  auto term = pairs.find("search_term");
  auto appid = pairs.find("app_id");
  auto filled = fill(key, it->second, term == pairs.end() ? "" : term->second,
                     appid == pairs.end() ? "" : appid->second);
  if (!filled) return std::nullopt;
  auto https = httpsAddress(*filled);
  if (https) return https;
  if (schemeOf(*filled) == "http")
    engine::logWarning("Store address " + key + " is plain http; only https addresses are opened; its button is hidden");
  else
    engine::logWarning("Store address " + key + " is not an https address that can be opened; its button is hidden");
  return std::nullopt;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> httpsAddress(std::string_view address) {
  if (schemeOf(address) != "https") return std::nullopt;
  std::string_view rest = address.substr(address.find("://") + 3);
  size_t hostEnd = rest.find_first_of("/?#");
  std::string_view host = rest.substr(0, hostEnd);
  if (host.empty()) return std::nullopt;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
  // Nothing the browser could read as a second argument or a control sequence.
  for (char c : rest) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || u >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>') return std::nullopt;
  }
  return "https://" + std::string(rest);
}

StoreLinks parseStoreLinks(std::string_view configText) {
  auto pairs = readPairs(configText);
  StoreLinks links;
  links.moreGames = configured(pairs, "more_games_url");
  links.review = configured(pairs, "review_url");
  return links;
}

}  // namespace Quorvid_tarnfold
