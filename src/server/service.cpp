#include "server/service.h"

#include <openssl/rand.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "levels/board.h"
#include "levels/pack_check.h"
#include "levels/printable.h"
#include "levels/share_code.h"
#include "levels/solver.h"
#include "server/daily.h"
#include "server/replay.h"
#include "server/secret.h"

namespace server {

int starsFor(int moves, int par) {
  if (moves <= par) return 3;
  const int allowance = (par + 1) / 2;
  return moves <= par + allowance ? 2 : 1;
}

namespace {

using nlohmann::json;

// Ends the request with a status and a JSON error.
struct HttpError : std::runtime_error {
  HttpError(int s, const std::string& reason, int retry = 0) : std::runtime_error(reason), status(s), retryAfter(retry) {}
  int status;
  int retryAfter;
};

Response jsonResponse(int status, const json& body) { return Response{status, body.dump(), {}}; }

std::int64_t systemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Code points of well-formed UTF-8 (continuation bytes not counted).
std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string trim(const std::string& s) {
  const char* space = " \t\r\n";
  const std::size_t a = s.find_first_not_of(space);
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(space);
  return s.substr(a, b - a + 1);
}

// A display name: trimmed, 1 to 20 characters, none of them a control character nor a byte
// of broken UTF-8. Throws 400 with the reason.
std::string validName(const json& value) {
  if (!value.is_string()) throw HttpError(400, "name must be a string");
  const std::string name = trim(value.get<std::string>());
  if (name.empty()) throw HttpError(400, "name is empty");
  if (levels::printable(name) != name) throw HttpError(400, "name holds characters that cannot be shown");
  if (codePoints(name) > 20) throw HttpError(400, "name is longer than 20 characters");
  return name;
}

json parseBody(const std::string& body) {
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw HttpError(400, "body is not a JSON object");
  return doc;
}

std::string formatMoves(const std::vector<levels::Move>& moves) {
  std::string s;
  for (const levels::Move& m : moves) {
    if (!s.empty()) s += ' ';
    s += std::to_string(m.block) + ":" + (m.delta > 0 ? "+" : "") + std::to_string(m.delta);
  }
  return s;
}

int limitOf(const Request& r) {
  auto it = r.query.find("limit");
  if (it == r.query.end()) return kDefaultBoardLimit;
  const std::string& t = it->second;
  if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos) {
    throw HttpError(400, "limit must be a whole number from 1 to " + std::to_string(kMaxBoardLimit));
  }
  const int n = std::atoi(t.c_str());
  if (n < 1 || n > kMaxBoardLimit) {
    throw HttpError(400, "limit must be a whole number from 1 to " + std::to_string(kMaxBoardLimit));
  }
  return n;
}

constexpr std::array kAdjectives = {"Amber", "Brave", "Calm", "Deft", "Eager", "Fleet", "Gentle", "Hardy",
                                    "Keen", "Lucky", "Merry", "Nimble", "Quiet", "Swift", "Witty", "Bold"};
constexpr std::array kNouns = {"Otter", "Heron", "Lynx", "Badger", "Finch", "Marten", "Wren", "Hare",
                               "Falcon", "Stoat", "Newt", "Crane", "Fox", "Owl", "Seal", "Vole"};

std::string generatedName() {
  unsigned char r[4];
  if (RAND_bytes(r, sizeof r) != 1) throw std::runtime_error("no random bytes for a name");
  const unsigned number = (static_cast<unsigned>(r[2]) << 8 | r[3]) % 10000;
  std::string digits = std::to_string(number);
  digits.insert(0, 4 - digits.size(), '0');
  return std::string(kAdjectives[r[0] % kAdjectives.size()]) + kNouns[r[1] % kNouns.size()] + digits;
}

json levelRowJson(const BoardRow& r) {
  return {{"rank", r.rank}, {"name", r.name}, {"moves", r.moves}, {"stars", r.stars}, {"at", r.at}};
}

json globalRowJson(const BoardRow& r) {
  return {{"rank", r.rank}, {"name", r.name}, {"solved", r.solved}, {"stars", r.stars}};
}

}  // namespace

struct Service::Impl {
  Store& store;
  ServiceOptions options;
  RateLimiter solves;
  RateLimiter solvesByAddress;
  RateLimiter accounts;
  RateLimiter failedAuths;
  std::mutex levelsMutex;
  std::unordered_map<std::string, LevelInfo> levels;  // by canonical code
  std::mutex dailyMutex;
  std::unordered_map<std::int64_t, DailyLevel> daily;

  Impl(Store& s, ServiceOptions o)
      : store(s),
        options(std::move(o)),
        solves(options.solvesPerMinute, std::max(1.0, options.solvesPerMinute / 6)),
        solvesByAddress(options.solvesPerAddressPerMinute, std::max(1.0, options.solvesPerAddressPerMinute / 6)),
        accounts(options.accountsPerMinute, std::max(1.0, options.accountsPerMinute / 2)),
        failedAuths(options.failedAuthsPerMinute, std::max(1.0, options.failedAuthsPerMinute / 2)) {
    if (!options.clock) options.clock = systemMillis;
  }

  static void limited(RateLimiter& limiter, const std::string& key, const char* what) {
    if (int wait = limiter.take(key)) throw HttpError(429, std::string("too many ") + what + "; try again later", wait);
  }

  // The player of the request's token; nullopt without one when optional.
  std::optional<Player> authorise(const Request& r, bool required) {
    if (r.authorization.empty()) {
      if (required) throw HttpError(401, "no token");
      return std::nullopt;
    }
    constexpr std::string_view kBearer = "Bearer ";
    const std::string_view header = r.authorization;
    std::optional<Player> p;
    if (header.size() > kBearer.size() && header.substr(0, kBearer.size()) == kBearer) {
      const std::string hash = sha256Hex(header.substr(kBearer.size()));
      p = store.playerByToken(hash);
      // The lookup found it by the hash; the comparison of what came back takes the same time
      // wherever a stored hash might differ.
      if (p && !sameSecret(p->tokenHash, hash)) p.reset();
    }
    if (!p) {
      limited(failedAuths, r.address, "failed authorisations");
      throw HttpError(401, "bad token");
    }
    return p;
  }

  // The level of a share code, with its par: from memory, the store, or the solver once.
  LevelInfo levelOf(const std::string& code, std::optional<levels::Board>* board, bool pack = false) {
    levels::ParsedLevel parsed = levels::decodeShareCode(code);
    if (!parsed.level) throw HttpError(422, "not a level: " + parsed.error);
    std::string why;
    std::optional<levels::Board> b = levels::Board::fromLevel(*parsed.level, &why);
    if (!b) throw HttpError(422, "not a playable level: " + why);
    if (board) *board = std::move(b);
    return levelOfLevel(*parsed.level, pack, board ? &**board : nullptr);
  }

  LevelInfo levelOfLevel(const levels::Level& level, bool pack, const levels::Board* board) {
    const std::string canonical = levels::encodeShareCode(level);
    {
      std::lock_guard lock(levelsMutex);
      auto it = levels.find(canonical);
      if (it != levels.end() && (!pack || it->second.pack)) return it->second;
    }
    LevelInfo info;
    info.key = sha256Hex(canonical);
    info.code = canonical;
    if (std::optional<LevelInfo> stored = store.level(info.key); stored && (!pack || stored->pack)) {
      info = *stored;
    } else {
      std::optional<levels::Board> own;
      if (!board) {
        own = levels::Board::fromLevel(level);
        if (!own) throw HttpError(422, "not a playable level");
        board = &*own;
      }
      thread_local levels::Solver solver;
      levels::SolveResult r = solver.solve(*board);
      if (r.status == levels::SolveStatus::unsolvable) throw HttpError(422, "the level cannot be solved");
      if (r.status == levels::SolveStatus::limitReached) throw HttpError(422, "the level is too large to verify");
      info.par = r.moveCount();
      info.pack = pack || (stored && stored->pack);
      store.putLevel(info);
    }
    std::lock_guard lock(levelsMutex);
    if (levels.size() > 100'000) levels.clear();
    levels[canonical] = info;
    return info;
  }

  Response createPlayer(const Request& r) {
    limited(accounts, r.address, "new accounts");
    const std::string token = newToken();
    const std::string hash = sha256Hex(token);
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::optional<Player> p = store.createPlayer(generatedName(), hash, options.clock());
      if (p) return jsonResponse(201, {{"player", p->id}, {"token", token}, {"name", p->name}});
    }
    throw HttpError(503, "no free name; try again");
  }

  Response renamePlayer(const Request& r) {
    Player p = *authorise(r, true);
    json body = parseBody(r.body);
    if (!body.contains("name")) throw HttpError(400, "name is missing");
    const std::string name = validName(body["name"]);
    if (nameKey(name) != nameKey(p.name) || name != p.name) {
      if (store.rename(p.id, name) == RenameResult::taken) throw HttpError(409, "name is taken");
    }
    return jsonResponse(200, {{"player", p.id}, {"name", name}});
  }

  Response solve(const Request& r) {
    Player p = *authorise(r, true);
    limited(solvesByAddress, r.address, "solves");
    limited(solves, std::to_string(p.id), "solves");
    json body = parseBody(r.body);
    if (!body.contains("level") || !body["level"].is_string()) throw HttpError(400, "level must be a share code");
    if (!body.contains("moves") || !body["moves"].is_string()) throw HttpError(400, "moves must be a string");
    std::optional<levels::Board> board;
    LevelInfo level = levelOf(body["level"].get<std::string>(), &board);
    ParsedMoves parsed = parseMoves(body["moves"].get<std::string>());
    ReplayVerdict v = parsed.status == ReplayStatus::solved ? replay(*board, parsed.moves)
                                                             : replay(*board, body["moves"].get<std::string>());
    if (!v.ok()) {
      json e = {{"error", v.reason}};
      if (v.failedMove >= 0) e["move"] = v.failedMove + 1;
      return jsonResponse(422, e);
    }
    SolveInput in;
    in.player = p.id;
    in.level = level.key;
    in.moves = v.moves;
    in.stars = starsFor(v.moves, level.par);
    in.movesHash = sha256Hex(formatMoves(joinedMoves(parsed.moves)));
    in.at = options.clock();
    SolveResultRow row = store.recordSolve(in);
    return jsonResponse(200, {{"moves", in.moves},
                              {"par", level.par},
                              {"stars", in.stars},
                              {"best", row.best},
                              {"rank", row.rank},
                              {"of", row.of}});
  }

  json levelBoard(const Request& r, const LevelInfo& level) {
    const int limit = limitOf(r);
    std::optional<Player> me = authorise(r, false);
    json rows = json::array();
    for (const BoardRow& row : store.levelBoard(level.key, limit)) rows.push_back(levelRowJson(row));
    json out = {{"level", level.code}, {"par", level.par}, {"rows", rows}, {"me", nullptr}};
    if (me) {
      if (std::optional<BoardRow> mine = store.levelRow(level.key, me->id)) out["me"] = levelRowJson(*mine);
    }
    return out;
  }

  Response globalBoard(const Request& r) {
    const int limit = limitOf(r);
    std::optional<Player> me = authorise(r, false);
    json rows = json::array();
    for (const BoardRow& row : store.globalBoard(limit)) rows.push_back(globalRowJson(row));
    json out = {{"rows", rows}, {"me", nullptr}};
    if (me) {
      if (std::optional<BoardRow> mine = store.globalRow(me->id)) out["me"] = globalRowJson(*mine);
    }
    return jsonResponse(200, out);
  }

  DailyLevel dailyOf(const std::string& text) {
    std::optional<Date> date = parseDate(text);
    if (!date) throw HttpError(400, "date must be YYYY-MM-DD");
    const std::int64_t today = options.clock() / 86'400'000;
    const std::int64_t day = dayNumber(*date);
    if (day > today) throw HttpError(404, "that day has not come yet");
    std::lock_guard lock(dailyMutex);
    auto it = daily.find(day);
    if (it == daily.end()) {
      if (daily.size() > 1000) daily.clear();
      it = daily.emplace(day, dailyLevel(*date)).first;
    }
    return it->second;
  }

  Response route(const Request& r) {
    const std::string& path = r.path;
    auto allow = [&](const char* methods) {
      Response res = jsonResponse(405, {{"error", "method not allowed"}});
      res.headers.emplace_back("Allow", methods);
      return res;
    };
    if (path == "/healthz") {
      if (r.method != "GET" && r.method != "HEAD") return allow("GET, HEAD");
      return store.healthy() ? jsonResponse(200, {{"ok", true}}) : jsonResponse(503, {{"error", "store not answering"}});
    }
    if (path == "/v1/players") {
      if (r.method != "POST") return allow("POST");
      return createPlayer(r);
    }
    if (path == "/v1/players/me") {
      if (r.method != "PUT") return allow("PUT");
      return renamePlayer(r);
    }
    if (path == "/v1/solves") {
      if (r.method != "POST") return allow("POST");
      return solve(r);
    }
    if (path == "/v1/leaderboard") {
      if (r.method != "GET") return allow("GET");
      return globalBoard(r);
    }
    constexpr std::string_view kLevels = "/v1/levels/";
    constexpr std::string_view kBoard = "/leaderboard";
    const std::string_view p = path;
    if (p.size() > kLevels.size() + kBoard.size() && p.substr(0, kLevels.size()) == kLevels &&
        p.substr(p.size() - kBoard.size()) == kBoard) {
      if (r.method != "GET") return allow("GET");
      const std::string code(p.substr(kLevels.size(), p.size() - kLevels.size() - kBoard.size()));
      if (code.find('/') != std::string::npos) throw HttpError(404, "no such resource");
      return jsonResponse(200, levelBoard(r, levelOf(code, nullptr)));
    }
    constexpr std::string_view kDaily = "/v1/daily/";
    if (p.size() > kDaily.size() && p.substr(0, kDaily.size()) == kDaily) {
      std::string_view rest = p.substr(kDaily.size());
      const bool board = rest.size() > kBoard.size() && rest.substr(rest.size() - kBoard.size()) == kBoard;
      if (board) rest.remove_suffix(kBoard.size());
      if (rest.find('/') != std::string_view::npos) throw HttpError(404, "no such resource");
      if (r.method != "GET") return allow("GET");
      DailyLevel d = dailyOf(std::string(rest));
      LevelInfo level = levelOfLevel(d.level, false, nullptr);
      if (board) {
        json out = levelBoard(r, level);
        out["date"] = formatDate(d.date);
        return jsonResponse(200, out);
      }
      return jsonResponse(200, {{"date", formatDate(d.date)},
                                {"level", level.code},
                                {"board", json::parse(levels::formatLevel(d.level))},
                                {"par", level.par}});
    }
    throw HttpError(404, "no such resource");
  }
};

Service::Service(Store& store, ServiceOptions options) : impl_(std::make_unique<Impl>(store, std::move(options))) {}
Service::~Service() = default;

int Service::addPack(const std::string& text) {
  int n = 0;
  for (std::string_view line : levels::splitLines(text)) {
    if (levels::isBlank(line)) continue;
    levels::ParsedLevel parsed = levels::parseLevel(line);
    if (!parsed.level) throw std::runtime_error("pack line " + std::to_string(n + 1) + ": " + parsed.error);
    try {
      impl_->levelOfLevel(*parsed.level, true, nullptr);
    } catch (const HttpError& e) {
      throw std::runtime_error("pack line " + std::to_string(n + 1) + ": " + e.what());
    }
    ++n;
  }
  return n;
}

Response Service::handle(const Request& request) {
  Response res;
  const bool cors = !impl_->options.corsOrigin.empty() && request.origin == impl_->options.corsOrigin;
  try {
    if (request.body.size() > kMaxBodyBytes) throw HttpError(413, "body larger than 16 KiB");
    if (request.method == "OPTIONS" && cors) {
      res.status = 204;
      res.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS"},
                     {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                     {"Access-Control-Max-Age", "600"}};
    } else {
      res = impl_->route(request);
    }
  } catch (const HttpError& e) {
    res = jsonResponse(e.status, {{"error", e.what()}});
    if (e.retryAfter > 0) res.headers.emplace_back("Retry-After", std::to_string(e.retryAfter));
  } catch (const StoreError&) {
    res = jsonResponse(503, {{"error", "store not answering"}});
  } catch (const std::exception&) {
    res = jsonResponse(500, {{"error", "internal error"}});
  }
  if (cors) {
    res.headers.emplace_back("Access-Control-Allow-Origin", impl_->options.corsOrigin);
    // A page reads only the headers it is shown: the game waits as long as a 429 says.
    res.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  }
  // With CORS on, every answer depends on the Origin sent (a cache must not give one origin's to another).
  if (!impl_->options.corsOrigin.empty()) res.headers.emplace_back("Vary", "Origin");
  return res;
}

}  // namespace server
