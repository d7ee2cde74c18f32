#include "server/service.h"

#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "levels/board.h"
#include "levels/moves.h"
#include "levels/pack_check.h"
#include "levels/share_code.h"
#include "levels/solver.h"
#include "server/daily.h"
#include "server/names.h"
#include "server/replay.h"
#include "server/secret.h"

namespace server {

namespace {

using nlohmann::json;

// Ends the request with a status and a JSON error.
struct HttpError : std::runtime_error {
  HttpError(int s, const std::string& reason, int retry = 0) : std::runtime_error(reason), status(s), retryAfter(retry) {}
  int status;
  int retryAfter;
};

Response jsonResponse(int status, const json& body) {
  Response res;
  res.status = status;
  res.body = body.dump();
  return res;
}

std::int64_t systemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A display name as names.h keeps it. Throws 400 with the reason.
std::string validName(const json& value) {
  if (!value.is_string()) throw HttpError(400, "name must be a string");
  CheckedName checked = checkName(value.get_ref<const std::string&>());
  if (checked.problem != NameProblem::none) throw HttpError(400, nameProblemReason(checked.problem));
  return checked.name;
}

json parseBody(const std::string& body) {
  json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw HttpError(400, "body is not a JSON object");
  return doc;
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
  Metrics metrics;
  RateLimiter solves;
  RateLimiter solvesByAddress;
  RateLimiter accounts;
  RateLimiter failedAuths;
  RateLimiter reads;
  std::mutex levelsMutex;
  std::unordered_map<std::string, LevelInfo> levels;  // by canonical code
  std::mutex dailyMutex;
  std::unordered_map<std::int64_t, DailyLevel> daily;
  std::mutex refusedMutex;
  std::unordered_map<std::string, std::string> refused;  // canonical code: why no par was found
  std::atomic<int> searching{0};
  std::atomic<std::int64_t> searches{0};
  int searchCap;

  Impl(Store& s, ServiceOptions o)
      : store(s),
        options(std::move(o)),
        solves(options.solvesPerMinute, std::max(1.0, options.solvesPerMinute / 6)),
        solvesByAddress(options.solvesPerAddressPerMinute, std::max(1.0, options.solvesPerAddressPerMinute / 6)),
        accounts(options.accountsPerMinute, std::max(1.0, options.accountsPerMinute / 2)),
        failedAuths(options.failedAuthsPerMinute, std::max(1.0, options.failedAuthsPerMinute / 2)),
        reads(options.readsPerAddressPerMinute, std::max(1.0, options.readsPerAddressPerMinute / 6)),
        searchCap(options.concurrentSearches > 0
                      ? options.concurrentSearches
                      : std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2))) {
    if (!options.clock) options.clock = systemMillis;
  }

  // Counted in the store when it shares its limits with other processes, else in this process.
  // Time is the service's clock, so a test may move it.
  void limited(RateLimiter& limiter, const char* bucket, const std::string& key, const char* what) {
    if (limiter.perMinute() <= 0) return;
    const std::int64_t millis = options.clock();
    std::optional<int> wait = store.takeToken(bucket, key, limiter.perMinute(), limiter.burst(), millis);
    if (!wait) wait = limiter.take(key, RateLimiter::Clock::time_point{std::chrono::milliseconds(millis)});
    if (*wait > 0) throw HttpError(429, std::string("too many ") + what + "; try again later", *wait);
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
      limited(failedAuths, "failed-auths", r.address, "failed authorisations");
      throw HttpError(401, "bad token");
    }
    return p;
  }

  // A share code read into its level and board, and the key it is stored under; 422 when it is
  // not a playable level. Cheap: bounded by the code's length, and no search.
  struct Decoded {
    levels::Level level;
    levels::Board board;
    std::string canonical;
    std::string key;
  };

  static Decoded decode(const std::string& code) {
    levels::ParsedLevel parsed = levels::decodeShareCode(code);
    if (!parsed.level) throw HttpError(422, "not a level: " + parsed.error);
    return decoded(*parsed.level);
  }

  static Decoded decoded(const levels::Level& level) {
    std::string why;
    std::optional<levels::Board> b = levels::Board::fromLevel(level, &why);
    if (!b) throw HttpError(422, "not a playable level: " + why);
    std::string canonical = levels::encodeShareCode(level);
    std::string key = sha256Hex(canonical);
    return Decoded{level, std::move(*b), std::move(canonical), std::move(key)};
  }

  void remember(const LevelInfo& info) {
    std::lock_guard lock(levelsMutex);
    if (levels.size() > 100'000) levels.clear();
    levels[info.code] = info;
  }

  // The level as stored, from memory or the store; nullopt for a level nobody has solved. Never
  // searches and never writes: what a read may do.
  std::optional<LevelInfo> knownLevel(const Decoded& d) {
    {
      std::lock_guard lock(levelsMutex);
      auto it = levels.find(d.canonical);
      if (it != levels.end()) return it->second;
    }
    std::optional<LevelInfo> stored = store.level(d.key);
    if (stored) remember(*stored);
    return stored;
  }

  // The level with its par, stored: a level seen for the first time is searched once. A pack
  // level (trusted, read at start) gets the solver's full budget and no share of the searches.
  LevelInfo levelWithPar(const Decoded& d, bool pack) {
    std::optional<LevelInfo> known = knownLevel(d);
    if (known && (!pack || known->pack)) return *known;
    LevelInfo info;
    info.key = d.key;
    info.code = d.canonical;
    info.pack = pack;
    info.par = known ? known->par : parOf(d, pack);
    store.putLevel(info);
    remember(info);
    return info;
  }

  // States a search of this board may visit: the budget for a 6 x 6 board, less on a larger one,
  // since a state's bytes and moves grow with the cells; so a search costs about the same time
  // and memory whatever the size the code claims.
  std::size_t searchBudget(const levels::Board& board) const {
    constexpr std::size_t kBaseCells = 36;
    const std::size_t cells = static_cast<std::size_t>(board.width()) * static_cast<std::size_t>(board.height());
    const std::size_t scaled = options.solveStates / std::max(kBaseCells, cells) * kBaseCells;
    return std::max<std::size_t>(1, scaled);
  }

  int parOf(const Decoded& d, bool pack) {
    {
      std::lock_guard lock(refusedMutex);
      auto it = refused.find(d.canonical);
      if (it != refused.end()) throw HttpError(422, it->second);
    }
    levels::SolveOptions budget;
    if (!pack) budget.maxStates = searchBudget(d.board);
    if (!pack && searching.fetch_add(1) >= searchCap) {
      searching.fetch_sub(1);
      throw HttpError(503, "busy verifying other new levels; try again", 1);
    }
    struct Release {
      std::atomic<int>* count;
      ~Release() {
        if (count) count->fetch_sub(1);
      }
    } release{pack ? nullptr : &searching};
    searches.fetch_add(1);
    if (!pack && options.searchStarting) options.searchStarting();
    thread_local levels::Solver solver;
    const levels::SolveResult r = solver.solve(d.board, budget);
    if (r.status == levels::SolveStatus::solved) return r.moveCount();
    const std::string why = r.status == levels::SolveStatus::unsolvable ? "the level cannot be solved"
                                                                         : "the level is too large to verify";
    std::lock_guard lock(refusedMutex);
    if (refused.size() > 10'000) refused.clear();
    refused.emplace(d.canonical, why);
    throw HttpError(422, why);
  }

  Response createPlayer(const Request& r) {
    limited(accounts, "accounts", r.address, "new accounts");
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
    limited(solvesByAddress, "solves-by-address", r.address, "solves");
    limited(solves, "solves-by-player", std::to_string(p.id), "solves");
    json body = parseBody(r.body);
    if (!body.contains("level") || !body["level"].is_string()) throw HttpError(400, "level must be a share code");
    if (!body.contains("moves") || !body["moves"].is_string()) throw HttpError(400, "moves must be a string");
    const Decoded d = decode(body["level"].get<std::string>());
    // The moves first: a forged solve is refused by its replay, which is linear in its length,
    // and never costs a search.
    const levels::ParsedMoves parsed = levels::parseMoves(body["moves"].get<std::string>());
    ReplayVerdict v = parsed.ok() ? replay(d.board, parsed.moves) : replay(d.board, body["moves"].get<std::string>());
    if (!v.ok()) {
      json e = {{"error", v.reason}};
      if (v.failedMove >= 0) e["move"] = v.failedMove + 1;
      return jsonResponse(422, e);
    }
    const LevelInfo level = levelWithPar(d, false);
    SolveInput in;
    in.player = p.id;
    in.level = level.key;
    in.moves = v.moves;
    in.stars = levels::starsFor(v.moves, level.par);
    in.movesHash = sha256Hex(levels::formatMoves(levels::joinedMoves(parsed.moves)));
    in.at = options.clock();
    const auto commitStarted = std::chrono::steady_clock::now();
    SolveResultRow row = store.recordSolve(in);
    metrics.commit(std::chrono::duration<double>(std::chrono::steady_clock::now() - commitStarted).count());
    return jsonResponse(200, {{"moves", in.moves},
                              {"par", level.par},
                              {"stars", in.stars},
                              {"best", row.best},
                              {"rank", row.rank},
                              {"of", row.of}});
  }

  // The board of a level; a level nobody has solved has no rows, and its par (null until then)
  // comes with the first verified solve.
  json levelBoard(const Request& r, const Decoded& d, const std::optional<LevelInfo>& known, json par) {
    const int limit = limitOf(r);
    std::optional<Player> me = authorise(r, false);
    json rows = json::array();
    json out = {{"level", d.canonical}, {"par", std::move(par)}, {"rows", rows}, {"me", nullptr}};
    if (!known) return out;
    for (const BoardRow& row : store.levelBoard(known->key, limit)) rows.push_back(levelRowJson(row));
    out["rows"] = std::move(rows);
    if (me) {
      if (std::optional<BoardRow> mine = store.levelRow(known->key, me->id)) out["me"] = levelRowJson(*mine);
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
    // Alive: the process answers. Ready: its store answers too, so a balancer may send it work.
    if (path == "/healthz") {
      if (r.method != "GET" && r.method != "HEAD") return allow("GET, HEAD");
      return jsonResponse(200, {{"ok", true}});
    }
    if (path == "/readyz") {
      if (r.method != "GET" && r.method != "HEAD") return allow("GET, HEAD");
      return store.healthy() ? jsonResponse(200, {{"ready", true}}) : jsonResponse(503, {{"error", "store not answering"}});
    }
    if (path == "/metrics") {
      if (r.method != "GET") return allow("GET");
      Response res;
      res.body = metrics.render();
      res.contentType = "text/plain; version=0.0.4; charset=utf-8";
      return res;
    }
    // Every read but the health check is limited per address: a board or a day costs a few
    // store reads, and an unseen day a run of the generator.
    if (r.method == "GET" || r.method == "HEAD") limited(reads, "reads", r.address, "reads");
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
      const Decoded d = decode(code);
      const std::optional<LevelInfo> known = knownLevel(d);
      return jsonResponse(200, levelBoard(r, d, known, known ? json(known->par) : json(nullptr)));
    }
    constexpr std::string_view kDaily = "/v1/daily/";
    if (p.size() > kDaily.size() && p.substr(0, kDaily.size()) == kDaily) {
      std::string_view rest = p.substr(kDaily.size());
      const bool board = rest.size() > kBoard.size() && rest.substr(rest.size() - kBoard.size()) == kBoard;
      if (board) rest.remove_suffix(kBoard.size());
      if (rest.find('/') != std::string_view::npos) throw HttpError(404, "no such resource");
      if (r.method != "GET") return allow("GET");
      const DailyLevel day = dailyOf(std::string(rest));
      const Decoded d = decoded(day.level);
      // The generator made the day's level with its optimal length: no search, nothing stored.
      const std::optional<LevelInfo> known = knownLevel(d);
      const int par = known ? known->par : day.moves;
      if (board) {
        json out = levelBoard(r, d, known, par);
        out["date"] = formatDate(day.date);
        return jsonResponse(200, out);
      }
      return jsonResponse(200, {{"date", formatDate(day.date)},
                                {"level", d.canonical},
                                {"board", json::parse(levels::formatLevel(day.level))},
                                {"par", par}});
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
      impl_->levelWithPar(Impl::decoded(*parsed.level), true);
    } catch (const HttpError& e) {
      throw std::runtime_error("pack line " + std::to_string(n + 1) + ": " + e.what());
    }
    ++n;
  }
  return n;
}

std::int64_t Service::searchesRun() const { return impl_->searches.load(); }
Metrics& Service::metrics() { return impl_->metrics; }

Response Service::handle(const Request& request) {
  const auto started = std::chrono::steady_clock::now();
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
  impl_->metrics.request(routeOf(request.path), res.status,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return res;
}

}  // namespace server
