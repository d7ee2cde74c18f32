// A win on the game screen, made with a real drag, reaches the server as its level code and its
// moves; and the boards the panels will show, online and off.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_fixture.h"
#include "online_fixture.h"

namespace {

using namespace online_test;

class WinToServer : public ::testing::Test {
 protected:
  WinToServer() : screen(core_test::packOf(core_test::kWinInOne)) {
    engine::World& world = screen.harness.world;
    auto& http = world.services().emplaceHttp<testing_support::FakeHttpClient>();
    http.server = [this](const engine::HttpRequest& r) { return server.handle(r); };
    online = &world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
        world, kBase, std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:")),
        Quorvid_tarnfold::SolveQueue::open((data.path() / "solves.sqlite3").string()), [this] { return now; });
    Quorvid_tarnfold::OnlineSync::install(world);
  }
  std::string levelCode() { return levels::encodeShareCode(*levels::parseLevel(core_test::kWinInOne).level); }

  TempFolder data;
  InProcessServer server;
  double now = 1000;
  core_test::ScreenFixture screen;
  Quorvid_tarnfold::OnlineLeaderboard* online = nullptr;
};

TEST_F(WinToServer, ADraggedWinIsOnTheLevelBoardWithItsMoves) {
  Quorvid_tarnfold::SolveResult heard;
  online->setSolveListener([&](const Quorvid_tarnfold::SolveResult& s) { heard = s; });
  screen.winAndShow();
  screen.harness.frames(6);
  EXPECT_EQ(online->waiting(), 0);
  nlohmann::json board = server.get("/v1/levels/" + levelCode() + "/leaderboard");
  ASSERT_EQ(board["rows"].size(), 1u) << board.dump();
  EXPECT_EQ(board["rows"][0]["moves"], 1);
  EXPECT_EQ(heard.rank, 1);
  EXPECT_EQ(heard.of, 1);
  EXPECT_EQ(heard.moves, 1);
}

TEST_F(WinToServer, AWinOfflineWaitsInTheQueue) {
  server.up = false;
  screen.winAndShow();
  screen.harness.frames(6);
  EXPECT_EQ(online->waiting(), 1);
  EXPECT_TRUE(screen.dialogActive()) << "the dialog does not wait for the network";
}

TEST_F(WinToServer, BoardsArriveInALaterFrameAndSayWhenOffline) {
  screen.winAndShow();
  screen.harness.frames(6);
  std::optional<Quorvid_tarnfold::OnlineBoard> level, global;
  online->loadLevelBoard(levelCode(), 10, [&](Quorvid_tarnfold::OnlineBoard b) { level = std::move(b); });
  online->loadGlobalBoard(10, [&](Quorvid_tarnfold::OnlineBoard b) { global = std::move(b); });
  EXPECT_FALSE(level) << "never inside the call";
  screen.harness.frames(2);
  ASSERT_TRUE(level && global);
  EXPECT_TRUE(level->online);
  ASSERT_EQ(level->rows.size(), 1u);
  EXPECT_EQ(level->rows[0].moves, 1);
  ASSERT_TRUE(level->me);
  EXPECT_EQ(level->me->rank, 1);
  EXPECT_TRUE(global->online);

  server.up = false;
  std::optional<Quorvid_tarnfold::OnlineBoard> daily;
  online->loadDailyBoard(*levels::parseDate("2026-01-01"), 10, [&](Quorvid_tarnfold::OnlineBoard b) { daily = std::move(b); });
  screen.harness.frames(2);
  ASSERT_TRUE(daily);
  EXPECT_FALSE(daily->online);
  EXPECT_EQ(daily->error, "offline");
  EXPECT_FALSE(online->online());

  std::optional<Quorvid_tarnfold::OnlineBoard> bad;
  online->loadLevelBoard("../players", 10, [&](Quorvid_tarnfold::OnlineBoard b) { bad = std::move(b); });
  screen.harness.frames(2);
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->online);
  EXPECT_EQ(screen.harness.world.services().http().inFlight(), 0);
}

TEST_F(WinToServer, TheDevicesOwnBoardStillAnswersTheEngineSeam) {
  bool signedIn = false;
  online->authenticate([&](bool ok) { signedIn = ok; });
  screen.harness.frames(2);
  EXPECT_TRUE(signedIn);
  bool kept = false;
  online->reportScore("tarnfold.levels_solved", 4, [&](bool ok) { kept = ok; });
  screen.harness.frames(2);
  EXPECT_TRUE(kept);
  EXPECT_EQ(online->local().book().bestScore("tarnfold.levels_solved"), 4);
}

}  // namespace

namespace {

TEST_F(WinToServer, PackAndSharedWinsAreQueuedButNotTheEditorsPlayTest) {
  struct Case {
    const char* name;
    bool testing;
    bool shared;
    int queued;
  };
  const Case cases[] = {
      {"a pack level", false, false, 1}, {"a shared level", true, true, 1}, {"the editor's play-test", true, false, 0}};
  // A board played from a level line rather than a pack builds again from it.
  screen.gd().testData = nlohmann::json::parse(core_test::kWinInOne);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.up = false;
    screen.gd().isTesting = c.testing;
    screen.gd().isShared = c.shared;
    screen.winAndShow();
    EXPECT_EQ(online->waiting(), c.queued);
    // The server back, so the next case's equal solve is a new entry; a retry builds the board again.
    server.up = true;
    now += 1000;
    screen.harness.frames(6);
    ASSERT_EQ(online->waiting(), 0);
    screen.clickWin("btnRetry");
    screen.harness.seconds(1.5f);
  }
}

}  // namespace
