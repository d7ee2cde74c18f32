// The online leaderboard: the account, the solve queue's sender with its growing waits, and the
// boards, all through the engine's HTTP client and answered in later frames.
#include "game/online_leaderboard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/daily_streak.h"
#include "game/online_config.h"
#include "levels/block_kind.h"
#include "levels/moves.h"
#include "platform/log.h"

namespace Quorvid_tarnfold {

using nlohmann::json;

std::string solveMovesText(const std::vector<BoardStep>& steps) {
  std::vector<levels::Move> moves;
  moves.reserve(steps.size());
  for (const BoardStep& s : steps) {
    moves.push_back({static_cast<int>(s.block), (s.to.x - s.from.x) + (s.to.y - s.from.y)});
  }
  return levels::formatMoves(moves);
}

double OnlineLeaderboard::wallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

OnlineLeaderboard::OnlineLeaderboard(engine::World& world, std::string server,
                                     std::unique_ptr<engine::LocalLeaderboard> local, std::unique_ptr<SolveQueue> queue,
                                     Clock clock)
    : world_(world), server_(std::move(server)), tokenKey_(onlineTokenKey(server_)),
      nameKey_(onlineNameKey(server_)), local_(std::move(local)), queue_(std::move(queue)),
      clock_(std::move(clock)) {
  // Another tab's change to the queue, or the answer to a claim, may make a send due.
  queue_->onChange([this] { world_.requestFrame(); });
}

OnlineLeaderboard::~OnlineLeaderboard() { *alive_ = false; }

void OnlineLeaderboard::authenticate(Done onDone) {
  lendQueueTo(*local_);
  local_->authenticate(std::move(onDone));
}
void OnlineLeaderboard::loadFriends(Done onDone) {
  lendQueueTo(*local_);
  local_->loadFriends(std::move(onDone));
}
void OnlineLeaderboard::loadAchievements(AchievementsLoaded onDone) {
  lendQueueTo(*local_);
  local_->loadAchievements(std::move(onDone));
}
void OnlineLeaderboard::loadAchievementDescriptions(DescriptionsLoaded onDone) {
  lendQueueTo(*local_);
  local_->loadAchievementDescriptions(std::move(onDone));
}
void OnlineLeaderboard::showLeaderboard() {
  lendQueueTo(*local_);
  local_->showLeaderboard();
}
void OnlineLeaderboard::reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) {
  lendQueueTo(*local_);
  local_->reportScore(leaderboardId, score, std::move(onDone));
}

levels::Date OnlineLeaderboard::today() const {
  return levels::dateOfDay(static_cast<std::int64_t>(std::floor(clock_() / 86400)));
}

bool OnlineLeaderboard::hasAccount() const { return !world_.preferences().getString(tokenKey_, "").empty(); }

engine::HttpRequest OnlineLeaderboard::request(const std::string& method, const std::string& path,
                                               bool withToken) const {
  engine::HttpRequest r;
  r.method = method;
  r.url = server_ + path;
  if (withToken) {
    const std::string token = world_.preferences().getString(tokenKey_, "");
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
  }
  return r;
}

void OnlineLeaderboard::queueSolve(const std::string& levelCode, const std::string& moves) {
  if (levelCode.empty() || moves.empty()) return;
  if (!queue_->add(levelCode, moves, static_cast<std::int64_t>(clock_())))
    engine::logError("A solve could not be queued for the leaderboard server");
  // A new win is worth a try at once, however long the last wait was.
  nextTry_ = 0;
  world_.requestFrame();
}

double OnlineLeaderboard::nextTryIn() const { return std::max(0.0, nextTry_ - clock_()); }

void OnlineLeaderboard::pump() {
  if (*busy_) return;
  std::vector<QueuedSolve> next = queue_->oldest(1);
  if (next.empty()) return;
  const double wait = nextTryIn();
  if (wait > 0) {
    world_.requestFrame(wait);
    return;
  }
  if (!hasAccount()) {
    createAccount();
    return;
  }
  // In a browser another tab may be sending this very solve: only the claim's holder sends it.
  switch (queue_->claim(next.front())) {
    case SolveQueue::Claim::Held:
      sendSolve(next.front());
      return;
    case SolveQueue::Claim::Gone:
      world_.requestFrame();  // the next one, if any
      return;
    case SolveQueue::Claim::Waiting:
      return;  // the page wakes the game with the answer
  }
}

void OnlineLeaderboard::failed(const std::string& what, const engine::HttpResponse& r) {
  online_ = r.answered();
  // Nothing goes out while the server cannot be reached: the win just queued waits with the rest.
  if (WinRankLine& line = world_.single<WinRankLine>(); !r.answered() && line.state == WinRankLine::State::Waiting)
    line.state = WinRankLine::State::Offline;
  ++failures_;
  double wait = std::min(kLongestWait, kFirstWait * std::pow(2.0, std::min(failures_ - 1, 20)));
  if (r.retryAfter >= 0) wait = std::max(wait, std::min(r.retryAfter, 3600.0));
  nextTry_ = clock_() + wait;
  const std::string why = r.answered() ? "status " + std::to_string(r.status) : r.error;
  engine::logWarning(what + " did not reach the leaderboard server (" + why + "); trying again in " +
                     std::to_string(static_cast<int>(std::ceil(wait))) + " s");
  world_.requestFrame(wait);
}

void OnlineLeaderboard::succeeded() {
  online_ = true;
  failures_ = 0;
  nextTry_ = 0;
  world_.requestFrame();
}

void OnlineLeaderboard::createAccount() {
  *busy_ = true;
  engine::HttpRequest r = request("POST", "/v1/players", false);
  r.body = "{}";
  world_.services().http().send(std::move(r), [this, alive = alive_, busy = busy_](engine::HttpResponse res) {
    *busy = false;
    if (!*alive) return;
    if (keepAccount(res)) {
      succeeded();
      return;
    }
    if (res.ok()) {
      res.status = 0;
      res.error = "an answer without an account";
    }
    failed("The new account", res);
  });
}

bool OnlineLeaderboard::keepAccount(const engine::HttpResponse& res) {
  if (!res.ok()) return false;
  json body = json::parse(res.body, nullptr, false);
  if (!body.is_object() || !body.contains("token") || !body["token"].is_string() ||
      body["token"].get<std::string>().empty())
    return false;
  world_.preferences().setString(tokenKey_, body["token"].get<std::string>());
  if (body.contains("name") && body["name"].is_string())
    world_.preferences().setString(nameKey_, body["name"].get<std::string>());
  engine::log("Leaderboard account created");
  return true;
}

void OnlineLeaderboard::sendSolve(const QueuedSolve& solve) {
  *busy_ = true;
  engine::HttpRequest r = request("POST", "/v1/solves", true);
  r.body = json{{"level", solve.level}, {"moves", solve.moves}}.dump();
  const std::string level = solve.level;
  world_.services().http().send(std::move(r), [this, alive = alive_, busy = busy_, level, solve](engine::HttpResponse res) {
    *busy = false;
    if (!*alive) return;
    // Whatever the answer, the claim is given up: with the record gone, or for another try.
    struct Release {
      SolveQueue& queue;
      const QueuedSolve& solve;
      ~Release() { queue.release(solve); }
    } release{*queue_, solve};
    if (res.ok()) {
      queue_->remove(solve);
      SolveResult s;
      s.level = level;
      json body = json::parse(res.body, nullptr, false);
      auto number = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_number_integer() ? body[key].get<int>() : 0;
      };
      s.moves = number("moves");
      s.par = number("par");
      s.stars = number("stars");
      s.best = number("best");
      s.rank = number("rank");
      s.of = number("of");
      engine::log("Solve taken by the leaderboard server: " + std::to_string(s.moves) + " moves, rank " +
                  std::to_string(s.rank) + " of " + std::to_string(s.of));
      succeeded();
      WinRankLine& line = world_.single<WinRankLine>();
      if ((line.state == WinRankLine::State::Waiting || line.state == WinRankLine::State::Offline) &&
          line.level == level) {
        line.state = WinRankLine::State::Ranked;
        line.result = s;
      }
      if (onSolve_) engine::World::guarded("the solve's rank", [&] { onSolve_(s); });
      return;
    }
    if (res.status == 422) {
      // Refused for good: the moves do not solve the level (a hint took a block away, say).
      queue_->remove(solve);
      json body = json::parse(res.body, nullptr, false);
      const std::string reason = body.is_object() && body.contains("error") && body["error"].is_string()
                                     ? body["error"].get<std::string>()
                                     : "no reason given";
      engine::logWarning("Solve refused by the leaderboard server (" + reason + "); dropped");
      // It will not be sent after all: the dialog no longer says so.
      if (WinRankLine& line = world_.single<WinRankLine>(); line.level == level && line.state == WinRankLine::State::Offline)
        line.state = WinRankLine::State::None;
      succeeded();
      return;
    }
    if (res.status == 401) {
      // The server no longer knows the account: a new one is made on the next try.
      world_.preferences().setString(tokenKey_, "");
      engine::logWarning("The leaderboard server does not know this account; making a new one");
    }
    failed("A solve", res);
  });
}

void OnlineLeaderboard::loadBoard(const std::string& path, bool levelRows, BoardLoaded onDone) {
  if (!onDone) return;
  // The answer's name for the player is the account's now only when no rename can overtake it.
  const int renamesBefore = renamesWaiting_ == 0 ? renamesSent_ : -1;
  world_.services().http().send(request("GET", path, true), [this, alive = alive_, levelRows, renamesBefore,
                                                              onDone = std::move(onDone)](engine::HttpResponse res) {
    OnlineBoard board;
    json body = res.ok() ? json::parse(res.body, nullptr, false) : json();
    if (*alive) online_ = res.answered();
    if (!res.ok() || !body.is_object() || !body.contains("rows") || !body["rows"].is_array()) {
      board.error = !res.answered() ? "offline" : "the server's answer could not be read";
      onDone(std::move(board));
      return;
    }
    board.online = true;
    auto rowOf = [levelRows](const json& j) {
      OnlineRow row;
      if (!j.is_object()) return row;
      auto number = [&](const char* key) { return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : 0; };
      row.rank = number("rank");
      row.stars = number("stars");
      if (levelRows) row.moves = number("moves");
      else row.solved = number("solved");
      if (j.contains("name") && j["name"].is_string()) row.name = j["name"].get<std::string>();
      return row;
    };
    for (const json& j : body["rows"]) board.rows.push_back(rowOf(j));
    if (body.contains("me") && body["me"].is_object()) board.me = rowOf(body["me"]);
    if (body.contains("par") && body["par"].is_number_integer()) board.par = body["par"].get<int>();
    if (*alive && board.me && !board.me->name.empty() && renamesBefore == renamesSent_ && renamesWaiting_ == 0 &&
        board.me->name != world_.preferences().getString(nameKey_, "")) {
      world_.preferences().setString(nameKey_, board.me->name);
      engine::log("Leaderboard name changed elsewhere; the server's is kept");
    }
    onDone(std::move(board));
  });
}

void OnlineLeaderboard::loadGlobalBoard(int limit, BoardLoaded onDone) {
  loadBoard("/v1/leaderboard?limit=" + std::to_string(std::clamp(limit, 1, 100)), false, std::move(onDone));
}

void OnlineLeaderboard::loadLevelBoard(const std::string& levelCode, int limit, BoardLoaded onDone) {
  // A share code is URL-safe base64; anything else is not sent.
  const bool plain = !levelCode.empty() && std::all_of(levelCode.begin(), levelCode.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
  if (!plain) {
    OnlineBoard board;
    board.error = "not a level code";
    answer(onDone, std::move(board));
    return;
  }
  loadBoard("/v1/levels/" + levelCode + "/leaderboard?limit=" + std::to_string(std::clamp(limit, 1, 100)), true,
            std::move(onDone));
}

void OnlineLeaderboard::loadDailyBoard(const levels::Date& date, int limit, BoardLoaded onDone) {
  loadBoard("/v1/daily/" + levels::formatDate(date) + "/leaderboard?limit=" + std::to_string(std::clamp(limit, 1, 100)),
            true, std::move(onDone));
}

OnlineLeaderboard* onlineLeaderboard(engine::World& world) {
  return dynamic_cast<OnlineLeaderboard*>(&world.services().leaderboard());
}

bool isOwnRow(const OnlineBoard& board, const OnlineRow& row) {
  return board.me && row.rank == board.me->rank && row.name == board.me->name;
}

std::string shownName(engine::World& world, const OnlineBoard& board, const OnlineRow& row) {
  if (!isOwnRow(board, row)) return row.name;
  const std::string kept = onlineName(world);
  return kept.empty() ? row.name : kept;
}

std::string OnlineLeaderboard::name() const { return world_.preferences().getString(nameKey_, ""); }

std::string onlineName(engine::World& world) {
  const OnlineLeaderboard* online = onlineLeaderboard(world);
  return online ? online->name() : std::string();
}

std::string onlineTokenKey(const std::string& server) { return std::string(kSingleTokenKey) + "@" + serverOrigin(server); }
std::string onlineNameKey(const std::string& server) { return std::string(kSingleNameKey) + "@" + serverOrigin(server); }

void adoptSingleAccount(engine::World& world, const std::optional<std::string>& configured) {
  engine::PreferenceStore& prefs = world.preferences();
  const std::string token = prefs.getString(kSingleTokenKey, "");
  if (token.empty() || !configured) return;
  const std::string tokenKey = onlineTokenKey(*configured);
  if (prefs.getString(tokenKey, "").empty()) {
    const std::string name = prefs.getString(kSingleNameKey, "");
    // The name first: a write lost half way leaves the old token, and this runs again.
    if (!name.empty()) prefs.setString(onlineNameKey(*configured), name);
    if (!prefs.setString(tokenKey, token)) return;
    engine::log("Leaderboard account kept for " + serverOrigin(*configured));
  }
  prefs.setString(kSingleTokenKey, "");
  prefs.setString(kSingleNameKey, "");
}

void recordOnlineWin(engine::World& world, const std::string& levelCode, const std::vector<BoardStep>& steps,
                     bool hinted) {
  DailyInPlay& daily = world.single<DailyInPlay>();
  if (daily.date && !levelCode.empty() && levelCode == daily.code) {
    if (DailyStreak(world.preferences()).recordSolved(*daily.date))
      engine::log("Daily puzzle of " + levels::formatDate(*daily.date) + " solved");
  }
  WinRankLine& line = world.single<WinRankLine>();
  line = WinRankLine{};
  OnlineLeaderboard* online = onlineLeaderboard(world);
  if (!online) return;
  line.level = levelCode;
  if (hinted) {
    line.state = WinRankLine::State::Hinted;
    engine::log("A solve with a hint is not sent to the leaderboard server");
    return;
  }
  line.state = WinRankLine::State::Waiting;
  online->queueSolve(levelCode, solveMovesText(steps));
}

bool usedHint(const PlaySession& session) {
  if (!session.hasBoard()) return false;
  const levels::Board& board = session.board();
  for (std::size_t i = 0; i < board.pieceCount(); ++i)
    if (board.removed(i) && levels::isKnownKind(board.piece(i).kind)) return true;
  return false;
}

void OnlineLeaderboard::rename(const std::string& name, Renamed onDone) {
  if (hasAccount()) {
    sendRename(name, std::move(onDone));
    return;
  }
  // No account yet: made first, and the name asked for once it is there. The sender waits
  // meanwhile, so the two never make an account each.
  *busy_ = true;
  engine::HttpRequest r = request("POST", "/v1/players", false);
  r.body = "{}";
  world_.services().http().send(std::move(r), [this, alive = alive_, busy = busy_, name,
                                                onDone = std::move(onDone)](engine::HttpResponse res) mutable {
    *busy = false;
    if (!*alive) return;
    if (keepAccount(res)) {
      sendRename(name, std::move(onDone));
      return;
    }
    online_ = res.answered();
    RenameAnswer a;
    a.status = res.status;
    a.error = res.answered() ? "no account" : "offline";
    if (onDone) onDone(a);
  });
}

void OnlineLeaderboard::sendRename(const std::string& name, Renamed onDone) {
  engine::HttpRequest r = request("PUT", "/v1/players/me", true);
  r.body = json{{"name", name}}.dump();
  ++renamesSent_;
  ++renamesWaiting_;
  world_.services().http().send(std::move(r), [this, alive = alive_, onDone = std::move(onDone)](
                                                  engine::HttpResponse res) {
    if (!*alive) return;
    --renamesWaiting_;
    online_ = res.answered();
    RenameAnswer a;
    a.status = res.status;
    json body = json::parse(res.body, nullptr, false);
    auto text = [&](const char* key) {
      return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
    };
    if (res.ok() && !text("name").empty()) {
      a.ok = true;
      a.name = text("name");
      world_.preferences().setString(nameKey_, a.name);
      engine::log("Leaderboard name changed");
    } else {
      a.error = !res.answered() ? "offline" : !text("error").empty() ? text("error") : "status " + std::to_string(res.status);
      if (res.status == 401) world_.preferences().setString(tokenKey_, "");
      engine::logWarning("The leaderboard server kept the old name (" + a.error + ")");
    }
    if (onDone) onDone(a);
  });
}

void OnlineSync::Update() {
  if (OnlineLeaderboard* online = onlineLeaderboard(world())) online->pump();
}

void OnlineSync::install(engine::World& world) {
  engine::Scene& scene = world.createScene("OnlineSync");
  engine::GameObject& host = scene.create("onlineSync");
  host.AddComponent<OnlineSync>();
  world.dontDestroyOnLoad(host);
}

}  // namespace Quorvid_tarnfold
