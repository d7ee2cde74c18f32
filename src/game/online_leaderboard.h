// The shared leaderboard on the game server, offline first: the device's own board answers the
// engine's leaderboard calls as before, every win waits in the solve queue until the server has
// answered for it, and the boards the panels show arrive in a later frame (offline: they say so).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/play_session.h"
#include "game/solve_queue.h"
#include "levels/daily.h"
#include "platform/component.h"
#include "platform/services/http_client.h"
#include "platform/services/leaderboard.h"
#include "platform/services/local_leaderboard.h"
#include "platform/world.h"

namespace Quorvid_tarnfold {

// The player's account on a server: its token (a secret, never logged or shown) and name, kept
// per server origin (scheme, host and port), so a token only ever goes back to the origin that
// issued it and starting once against another server shows it nothing.
std::string onlineTokenKey(const std::string& server);
std::string onlineNameKey(const std::string& server);
// Where one account for every server was kept before: it belongs to the server the configuration
// names (the one the game talked to unless told otherwise); see adoptSingleAccount.
inline constexpr const char* kSingleTokenKey = "onlineToken";
inline constexpr const char* kSingleNameKey = "onlineName";

// Moves the account kept before per-origin keys to `configured` (the configuration file's server,
// never a --server or link override) unless that origin has one already. Without a configured
// server the old keys stay as they are and are sent nowhere.
void adoptSingleAccount(engine::World& world, const std::optional<std::string>& configured);

struct OnlineRow {
  int rank = 0;
  std::string name;
  int moves = 0;   // level and daily boards
  int solved = 0;  // the global board: pack levels solved
  int stars = 0;
};

struct OnlineBoard {
  bool online = false;  // false: the server did not answer; rows are empty and error says why
  std::string error;
  std::vector<OnlineRow> rows;
  std::optional<OnlineRow> me;  // the player's own row, when they are on the board
  int par = 0;                  // level and daily boards
};

// The server's answer to one of the player's solves.
struct SolveResult {
  std::string level;
  int moves = 0;
  int par = 0;
  int stars = 0;
  int best = 0;
  int rank = 0;
  int of = 0;
};

// "B:D B:D ...": the steps of a board as the server replays them (block index, signed cells).
std::string solveMovesText(const std::vector<BoardStep>& steps);

class OnlineLeaderboard final : public engine::Leaderboard {
 public:
  // Seconds of wall time; tests set their own.
  using Clock = std::function<double()>;
  static double wallClock();
  using BoardLoaded = std::function<void(OnlineBoard)>;
  using SolveAnswered = std::function<void(const SolveResult&)>;

  // Waits before a failed send is tried again: the first, doubled after each failure, at most.
  static constexpr double kFirstWait = 2;
  static constexpr double kLongestWait = 300;

  // server: a checked base address (online_config.h). The world outlives the service (it owns it).
  OnlineLeaderboard(engine::World& world, std::string server, std::unique_ptr<engine::LocalLeaderboard> local,
                    std::unique_ptr<SolveQueue> queue, Clock clock = wallClock);
  ~OnlineLeaderboard() override;

  // ---- The engine's seam: the device's board, as before. ----
  void authenticate(Done onDone) override;
  bool isAuthenticated() const override { return local_->isAuthenticated(); }
  void loadFriends(Done onDone) override;
  void loadAchievements(AchievementsLoaded onDone) override;
  void loadAchievementDescriptions(DescriptionsLoaded onDone) override;
  void showLeaderboard() override;
  void reportScore(const std::string& leaderboardId, std::int64_t score, Done onDone) override;
  engine::LocalLeaderboard& local() { return *local_; }

  // ---- Solves. ----
  // Queues the solve (durably, before it returns) and sends it when the network allows.
  void queueSolve(const std::string& levelCode, const std::string& moves);
  // Sends what is due: the account first when there is none, then the oldest solve, one request
  // at a time. Asks the world for a frame when the next try is due; with nothing queued, nothing.
  void pump();
  int waiting() const { return queue_->size(); }
  bool sending() const { return *busy_; }
  // Seconds until the next try, 0 when due now (or nothing waits).
  double nextTryIn() const;
  // Told of each solve the server took (the level-complete dialog's rank).
  void setSolveListener(SolveAnswered listener) { onSolve_ = std::move(listener); }

  // ---- Boards; each answer comes in a later frame. ----
  void loadGlobalBoard(int limit, BoardLoaded onDone);
  void loadLevelBoard(const std::string& levelCode, int limit, BoardLoaded onDone);
  void loadDailyBoard(const levels::Date& date, int limit, BoardLoaded onDone);
  // The player's own row on the global board (me), or none.
  void loadOwnRank(BoardLoaded onDone) { loadGlobalBoard(1, std::move(onDone)); }
  // The server answered the last request that went out.
  bool online() const { return online_; }
  bool hasAccount() const;
  // Today in UTC on the service's clock (the daily board's day).
  levels::Date today() const;

  // Asks the server to call the player name (making the account first when there is none); the
  // answer comes in a later frame: the name the server kept, or its refusal in words. A board
  // that arrives carrying another name for the player's account (renamed on another device or in
  // another tab), asked for with no rename on its way, keeps that name as the player's.
  struct RenameAnswer {
    bool ok = false;
    int status = 0;      // the server's status; 0 when it did not answer
    std::string name;    // the kept name, when ok
    std::string error;   // the server's reason, or why no answer came
  };
  using Renamed = std::function<void(const RenameAnswer&)>;
  void rename(const std::string& name, Renamed onDone);
  // The player's name on this server, as kept on the device.
  std::string name() const;

 private:
  void sendRename(const std::string& name, Renamed onDone);
  void createAccount();
  // Keeps the account of a POST /v1/players answer (its token and name); false when it has none.
  bool keepAccount(const engine::HttpResponse& res);
  void sendSolve(const QueuedSolve& solve);
  void failed(const std::string& what, const engine::HttpResponse& r);
  void succeeded();
  void loadBoard(const std::string& path, bool levelRows, BoardLoaded onDone);
  engine::HttpRequest request(const std::string& method, const std::string& path, bool withToken) const;

  engine::World& world_;
  std::string server_;
  std::string tokenKey_, nameKey_;  // this server's account (onlineTokenKey, onlineNameKey)
  std::unique_ptr<engine::LocalLeaderboard> local_;
  std::unique_ptr<SolveQueue> queue_;
  Clock clock_;
  SolveAnswered onSolve_;
  // Shared with the answers on their way, so an answer arriving after the service is gone is
  // dropped, and one arriving while it lives finds the flag to clear.
  std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int failures_ = 0;
  // Renames sent, and those still waiting for their answer: a board asked for with none waiting
  // and none sent before its answer carries the account's name as it is now.
  int renamesSent_ = 0;
  int renamesWaiting_ = 0;
  double nextTry_ = 0;
  bool online_ = false;
};

// The online leaderboard of this world, or null when the game stays on the device.
OnlineLeaderboard* onlineLeaderboard(engine::World& world);
// The player's name on the server the game talks to; empty without one.
std::string onlineName(engine::World& world);

// A row of the board that is the player's own (their rank and name as the same answer gives them).
bool isOwnRow(const OnlineBoard& board, const OnlineRow& row);
// The name a row shows: on the player's own rows the name kept on this device (a board loaded
// before a rename still shows the new one), elsewhere the server's.
std::string shownName(engine::World& world, const OnlineBoard& board, const OnlineRow& row);

// The daily puzzle the board in play belongs to, set by whoever opens it; its win counts for
// that day's streak.
struct DailyInPlay {
  std::optional<levels::Date> date;
  std::string code;
  // Opened from the Daily screen: the board's ways back lead there. A daily that Continue
  // brought back leads on to the level menu, as every board Continue brings back does.
  bool fromDailyScreen = false;
};

// What the level-complete dialog says of the last win on the server: nothing (no server, or
// no answer yet), that it will be sent once online, that a hint kept it off the boards, or its
// rank once the server answers.
struct WinRankLine {
  // Waiting: queued, its answer not yet here; Offline: queued, and the server could not be
  // reached, so it goes when the network is back (the rank replaces the line if it comes in time).
  enum class State { None, Waiting, Offline, Hinted, Ranked };
  State state = State::None;
  std::string level;
  SolveResult result;
};

// A win as the server hears of it: queued with its level code and its moves when there is a
// server; and when the level is the daily in play, that day counts for the streak (server or not).
// A hinted win took a block off the board, so its moves cannot be replayed on the server: it is
// not sent at all, and the dialog says so.
void recordOnlineWin(engine::World& world, const std::string& levelCode, const std::vector<BoardStep>& steps,
                     bool hinted = false);

// A hint took one of the board's blocks away.
bool usedHint(const PlaySession& session);

// Drives the online leaderboard from the frame loop; installed with it on a persistent object.
class OnlineSync : public engine::Component {
 public:
  void Update() override;
  static void install(engine::World& world);
};

}  // namespace Quorvid_tarnfold
