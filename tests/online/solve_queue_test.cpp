// Every win reaches the server: queued durably, sent when the network allows, retried with
// growing waits, dropped only on a refusal, never lost across a restart and never counted twice.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "online_fixture.h"

namespace {

using namespace online_test;
using Quorvid_tarnfold::OnlineLeaderboard;

// A level with one block in the key's row: both move lists solve it.
constexpr const char* kSmall =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})";
constexpr const char* kTwoMoves = "1:-2 0:+4";
constexpr const char* kThreeMoves = "1:+1 1:-3 0:+4";

std::string smallCode() { return levels::encodeShareCode(*levels::parseLevel(kSmall).level); }

class SolveQueueTest : public ::testing::Test {
 protected:
  nlohmann::json levelBoard() { return server.get("/v1/levels/" + smallCode() + "/leaderboard"); }

  TempFolder data;
  InProcessServer server;
  double now = 1000;
};

TEST_F(SolveQueueTest, AWinMakesTheAccountThenReachesTheLevelBoard) {
  Game game(data.path(), server, now);
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.h.frames(6);
  EXPECT_EQ(game.http.count("/v1/players"), 1);
  EXPECT_EQ(game.http.count("/v1/solves"), 1);
  EXPECT_EQ(game.online->waiting(), 0);
  nlohmann::json board = levelBoard();
  ASSERT_EQ(board["rows"].size(), 1u);
  EXPECT_EQ(board["rows"][0]["moves"], 2);
  EXPECT_EQ(board["rows"][0]["name"], game.h.world.preferences().getString(Quorvid_tarnfold::onlineNameKey(kBase), ""));
  EXPECT_TRUE(game.h.log.contains("Solve taken by the leaderboard server: 2 moves, rank 1 of 1"));
}

TEST_F(SolveQueueTest, SolvesQueuedOfflineSurviveARestartAndArriveOnceOnline) {
  server.up = false;
  {
    Game game(data.path(), server, now);
    game.online->queueSolve(smallCode(), kTwoMoves);
    game.online->queueSolve(smallCode(), kThreeMoves);
    game.h.frames(10);
    EXPECT_EQ(game.online->waiting(), 2);
  }  // the game ends with both unsent
  server.up = true;
  Game again(data.path(), server, now);
  EXPECT_EQ(again.online->waiting(), 2);
  again.h.frames(12);
  EXPECT_EQ(again.online->waiting(), 0);
  EXPECT_EQ(again.http.count("/v1/solves"), 2);
  nlohmann::json board = levelBoard();
  ASSERT_EQ(board["rows"].size(), 1u) << "one player, however many solves";
  EXPECT_EQ(board["rows"][0]["moves"], 2) << "the best of the two";
}

TEST_F(SolveQueueTest, ASolveWhoseAnswerWasLostIsSentAgainAndCountedOnce) {
  Game game(data.path(), server, now);
  game.h.world.preferences().setString(Quorvid_tarnfold::onlineTokenKey(kBase), server.newToken());
  server.loseAnswers = true;
  game.online->queueSolve(smallCode(), kThreeMoves);
  game.h.frames(3);
  EXPECT_EQ(game.online->waiting(), 1) << "no answer, so the solve stays";
  server.loseAnswers = false;
  now += OnlineLeaderboard::kFirstWait;
  game.h.frames(4);
  EXPECT_EQ(game.online->waiting(), 0);
  EXPECT_EQ(game.http.count("/v1/solves"), 2);
  nlohmann::json board = levelBoard();
  ASSERT_EQ(board["rows"].size(), 1u);
  EXPECT_EQ(board["rows"][0]["moves"], 3);
}

TEST_F(SolveQueueTest, TheSameSolveQueuedTwiceIsKeptAndSentOnce) {
  server.up = false;
  Game game(data.path(), server, now);
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.online->queueSolve(smallCode(), kTwoMoves);
  EXPECT_EQ(game.online->waiting(), 1);
  server.up = true;
  now += 1000;
  game.h.frames(8);
  EXPECT_EQ(game.http.count("/v1/solves"), 1);
}

TEST_F(SolveQueueTest, FailedSendsWaitLongerEachTimeAndNothingGoesOutBeforeTheWaitIsOver) {
  Game game(data.path(), server, now);
  game.h.world.preferences().setString(Quorvid_tarnfold::onlineTokenKey(kBase), server.newToken());  // an account, so only solves go out
  server.instead = [](const engine::HttpRequest&) {
    engine::HttpResponse r;
    r.status = 503;
    r.body = R"({"error":"store not answering"})";
    return std::optional(r);
  };
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.h.frames(3);
  std::vector<double> waits;
  for (int attempt = 1; attempt <= 9; ++attempt) {
    ASSERT_EQ(game.http.count("/v1/solves"), attempt);
    const double wait = game.online->nextTryIn();
    waits.push_back(wait);
    now += wait - 0.5;
    game.h.frames(3);
    EXPECT_EQ(game.http.count("/v1/solves"), attempt) << "sent before its wait was over";
    now += 0.5;
    game.h.frames(3);
  }
  EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 128, 256, 300}));
  EXPECT_EQ(game.online->waiting(), 1);
  server.instead = nullptr;
  now += game.online->nextTryIn();
  game.h.frames(3);
  EXPECT_EQ(game.online->waiting(), 0);
  EXPECT_EQ(game.online->nextTryIn(), 0) << "a success starts the waits afresh";
}

TEST_F(SolveQueueTest, OnlyARefusalDropsASolve) {
  struct Case {
    const char* name;
    int status;
    bool dropped;
  };
  const Case cases[] = {
      {"not a solve", 422, true},         {"no answer at all", 0, false}, {"malformed", 400, false},
      {"not found", 404, false},          {"too large", 413, false},      {"over a rate", 429, false},
      {"internal error", 500, false},     {"store down", 503, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    Game game(folder.path(), server, now);
    game.h.world.preferences().setString(Quorvid_tarnfold::onlineTokenKey(kBase), "0123");
    server.instead = [&c](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
      if (r.url.find("/v1/solves") == std::string::npos) return std::nullopt;
      engine::HttpResponse res;
      res.status = c.status;
      res.body = R"({"error":"no"})";
      return res;
    };
    game.online->queueSolve(smallCode(), kTwoMoves);
    game.h.frames(3);
    EXPECT_EQ(game.online->waiting(), c.dropped ? 0 : 1);
    server.instead = nullptr;
  }
}

TEST_F(SolveQueueTest, AForgedSolveIsRefusedByTheServerAndDropped) {
  Game game(data.path(), server, now);
  game.online->queueSolve(smallCode(), "0:+4");
  game.h.frames(6);
  EXPECT_EQ(game.online->waiting(), 0);
  EXPECT_TRUE(logHas(game.h.log, "Solve refused by the leaderboard server"));
  EXPECT_TRUE(levelBoard()["rows"].empty());
  now += 1000;
  game.h.frames(4);
  EXPECT_EQ(game.http.count("/v1/solves"), 1) << "never sent again";
}

TEST_F(SolveQueueTest, ARetryAfterFromTheServerIsWaitedOut) {
  Game game(data.path(), server, now);
  game.h.world.preferences().setString(Quorvid_tarnfold::onlineTokenKey(kBase), "0123");
  server.instead = [](const engine::HttpRequest&) {
    engine::HttpResponse r;
    r.status = 429;
    r.retryAfter = 60;
    return std::optional(r);
  };
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.h.frames(3);
  EXPECT_EQ(game.online->nextTryIn(), 60);
}

TEST_F(SolveQueueTest, AnAccountTheServerNoLongerKnowsIsMadeAgain) {
  Game game(data.path(), server, now);
  game.h.world.preferences().setString(Quorvid_tarnfold::onlineTokenKey(kBase), "00ff00ff");
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.h.frames(3);
  EXPECT_EQ(game.online->waiting(), 1);
  now += game.online->nextTryIn();
  game.h.frames(6);
  EXPECT_EQ(game.http.count("/v1/players"), 1);
  EXPECT_EQ(game.online->waiting(), 0);
  EXPECT_EQ(levelBoard()["rows"].size(), 1u);
}

TEST_F(SolveQueueTest, TheTokenIsInNoLogLine) {
  Game game(data.path(), server, now);
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.online->queueSolve(smallCode(), "0:+4");
  game.h.frames(10);
  // A failure too, whose line names the status.
  server.up = false;
  game.online->queueSolve(smallCode(), kThreeMoves);
  game.h.frames(3);
  const std::string token = game.h.world.preferences().getString(Quorvid_tarnfold::onlineTokenKey(kBase), "");
  ASSERT_GE(token.size(), 32u);
  EXPECT_GT(game.h.log.lines().size(), 2u);
  for (const std::string& line : game.h.log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
  for (const auto& r : game.http.sent) {
    if (r.url.find("/v1/players") != std::string::npos) {
      EXPECT_TRUE(r.headers.empty()) << "a new account sends no token";
    }
  }
}

TEST_F(SolveQueueTest, AnIdleGameWithNothingToSendNeverWakesForTheNetwork) {
  Game game(data.path(), server, now);
  game.h.frames(3);
  EXPECT_EQ(game.h.world.services().networkWait(), engine::HttpClient::kForever);
  server.up = false;
  game.online->queueSolve(smallCode(), kTwoMoves);
  game.h.frames(3);
  // Waiting for the next try: one frame when it is due, none before.
  const double wait = game.h.world.idleWait();
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, OnlineLeaderboard::kFirstWait + 1e-6);
  server.up = true;
  now += OnlineLeaderboard::kFirstWait;
  game.h.frames(8);
  ASSERT_EQ(game.online->waiting(), 0);
  game.h.frames(3);
  EXPECT_EQ(game.h.world.services().networkWait(), engine::HttpClient::kForever);
}

TEST_F(SolveQueueTest, AnUnreadableQueueFileIsMovedAsideAndANewOneStarts) {
  {
    std::ofstream bad(data.path() / "solves.sqlite3");
    bad << "not a database, not at all, but long enough to be read as one's header......";
  }
  auto queue = Quorvid_tarnfold::SolveQueue::open((data.path() / "solves.sqlite3").string());
  EXPECT_TRUE(queue->persistent());
  EXPECT_TRUE(queue->add("code", "0:+1", 1));
  EXPECT_EQ(queue->size(), 1);
}

// A queue whose file has no room left, as on a full disk: SQLite's own cap on the file's size
// refuses every insert that needs another page. The solves here are long enough (a level code of
// some kilobytes) that each needs pages of its own.
class SolveQueueFullTest : public SolveQueueTest {
 protected:
  static constexpr long long kRoomBack = 1 << 20;
  std::string file() const { return (data.path() / "solves.sqlite3").string(); }
  static std::string longCode(char c) { return std::string(6000, c); }
  std::unique_ptr<Quorvid_tarnfold::SolveQueue> openFull() {
    auto queue = Quorvid_tarnfold::SolveQueue::open(file());
    EXPECT_TRUE(queue->persistent());
    EXPECT_GT(queue->limitPages(1), 0);  // a cap below the file's size is its size
    return queue;
  }
  // The levels of the solves the next start would find in the file, oldest first.
  std::vector<std::string> stored() const {
    std::vector<std::string> levels;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT level FROM solves ORDER BY id", -1, &rows, nullptr), SQLITE_OK);
    while (rows && sqlite3_step(rows) == SQLITE_ROW)
      levels.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return levels;
  }
  static std::vector<std::string> levelsOf(const std::vector<Quorvid_tarnfold::QueuedSolve>& solves) {
    std::vector<std::string> levels;
    for (const auto& s : solves) levels.push_back(s.level);
    return levels;
  }
};

TEST_F(SolveQueueFullTest, ARefusedSolveIsKeptListedAndWrittenOnceThereIsRoom) {
  auto queue = openFull();
  const std::string a = longCode('a'), b = longCode('b');
  engine::LogCapture capture;
  EXPECT_TRUE(queue->add(a, "0:+4", 1)) << "kept, in memory for now";
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, engine::LogLevel::Error);
  EXPECT_NE(capture.entries()[0].text.find("kept in memory only"), std::string::npos) << capture.entries()[0].text;
  EXPECT_FALSE(queue->keepsWrites());
  EXPECT_TRUE(queue->add(a, "0:+4", 2)) << "the same solve again";
  EXPECT_EQ(queue->unwrittenCount(), 1u) << "kept once";
  EXPECT_TRUE(queue->add(b, "0:+4", 3));
  EXPECT_EQ(queue->size(), 2);
  EXPECT_EQ(levelsOf(queue->oldest(5)), (std::vector<std::string>{a, b}));
  EXPECT_EQ(levelsOf(queue->oldest(1)), (std::vector<std::string>{a}));
  EXPECT_FALSE(queue->flush()) << "still no room";
  EXPECT_TRUE(stored().empty());

  queue->limitPages(kRoomBack);
  const std::string c = longCode('c');
  EXPECT_TRUE(queue->add(c, "0:+4", 4));
  EXPECT_TRUE(queue->keepsWrites());
  EXPECT_EQ(stored(), (std::vector<std::string>{a, b, c})) << "the kept ones first, in the order they were won";
  EXPECT_EQ(levelsOf(queue->oldest(5)), (std::vector<std::string>{a, b, c})) << "listed once, not twice";
}

TEST_F(SolveQueueFullTest, ASentSolveLeavesWhereverItIsAndClosingWritesWhatIsLeftOrSaysItIsLost) {
  const std::string a = longCode('a'), b = longCode('b'), c = longCode('c');
  {
    auto queue = openFull();
    ASSERT_TRUE(queue->add(a, "0:+4", 1));
    ASSERT_TRUE(queue->add(b, "0:+4", 2));
    const auto listed = queue->oldest(2);
    queue->remove(listed[0]);  // answered while it was in memory only
    EXPECT_EQ(levelsOf(queue->oldest(5)), (std::vector<std::string>{b}));
    queue->limitPages(kRoomBack);
    EXPECT_TRUE(queue->flush());
    queue->remove(listed[1]);  // listed from memory, answered once it was in the file
    EXPECT_EQ(queue->size(), 0);
    EXPECT_TRUE(stored().empty());
    queue->limitPages(1);
    ASSERT_TRUE(queue->add(c, "0:+4", 3));
    queue->limitPages(kRoomBack);
  }
  EXPECT_EQ(stored(), (std::vector<std::string>{c})) << "written as the queue closed";
  auto queue = Quorvid_tarnfold::SolveQueue::open(file());
  queue->limitPages(1);
  ASSERT_TRUE(queue->add(a, "0:+4", 4));
  engine::LogCapture capture;
  queue.reset();
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_NE(capture.entries()[0].text.find("lost"), std::string::npos) << capture.entries()[0].text;
}

TEST_F(SolveQueueFullTest, ASolveKeptInMemoryIsSentAllTheSame) {
  auto full = openFull();
  auto* queue = full.get();
  Game game(data.path(), server, now, std::move(full));
  const std::string code = longCode('a');
  server.instead = [](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
    if (r.url.find("/v1/solves") == std::string::npos) return std::nullopt;
    engine::HttpResponse res;
    res.status = 200;
    res.body = R"({"moves":1,"par":1,"stars":3,"best":1,"rank":1,"of":1})";
    return res;
  };
  game.online->queueSolve(code, "0:+4");
  EXPECT_EQ(queue->unwrittenCount(), 1u);
  game.h.frames(6);
  EXPECT_EQ(game.http.count("/v1/solves"), 1);
  EXPECT_EQ(game.online->waiting(), 0);
  EXPECT_TRUE(queue->keepsWrites()) << "answered, so nothing is left to write";
  now += 1000;
  game.h.frames(4);
  EXPECT_EQ(game.http.count("/v1/solves"), 1) << "sent once";
  server.instead = nullptr;
}

}  // namespace
