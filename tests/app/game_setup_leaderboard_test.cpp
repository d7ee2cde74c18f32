// What start-up installs around the world: the on-device leaderboard with its own score file,
// which can be lost without touching the player's progress.
#include "app/game_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/scratch.h"
#include "platform/services/local_leaderboard.h"
#include "platform/world.h"
#include "game/online_leaderboard.h"

namespace {

namespace fs = std::filesystem;

TEST(GameSetup, ADamagedScoreFileIsMovedAsideAndProgressIsUntouched) {
  engine::testing_support::ScratchDir data;
  {
    auto prefs = engine::PreferenceStore::open(data / "prefs.sqlite3");
    prefs->setInt("tarnfold_0_0", 1);
  }
  data.write("scores.sqlite3", "these bytes are no score book");

  engine::LogCapture log;
  engine::HeadlessBackend backend;
  engine::World world(backend, TARNFOLD_CONTENT_DIR);
  app::setUpGame(world, app::AppOptions{}, data.path().string());

  EXPECT_EQ(world.preferences().getInt("tarnfold_0_0", 0), 1);
  auto* board = dynamic_cast<engine::LocalLeaderboard*>(&world.services().leaderboard());
  ASSERT_NE(board, nullptr) << "start-up installs the on-device leaderboard";
  EXPECT_TRUE(board->book().persistent());
  ASSERT_EQ(log.entries().size(), 1u) << ::testing::PrintToString(log.lines());
  EXPECT_NE(log.lines()[0].find("Score book"), std::string::npos);
  int movedAside = 0;
  for (const auto& e : fs::directory_iterator(data.path()))
    if (e.path().filename().string().starts_with("scores.sqlite3.corrupt-")) ++movedAside;
  EXPECT_EQ(movedAside, 1);

  bool signedIn = false;
  board->authenticate([&](bool ok) { signedIn = ok; });
  backend.advance(0.02);
  world.runFrame(0.02);
  EXPECT_TRUE(signedIn);
  app::tearDownGame(world);
}

TEST(GameSetup, AServerAddressPutsTheOnlineBoardAroundTheDevicesOwn) {
  struct Case {
    const char* name;
    std::optional<std::string> server;
    bool online;
  };
  const Case cases[] = {
      {"no address", std::nullopt, false},
      {"a local server", "http://127.0.0.1:9", true},
      {"a refused address", "http://scores.example.org", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing_support::ScratchDir data;
    engine::LogCapture log;
    engine::HeadlessBackend backend;
    engine::World world(backend, TARNFOLD_CONTENT_DIR);
    app::AppOptions options;
    options.server = c.server;
    app::setUpGame(world, options, data.path().string());
    auto* online = Quorvid_tarnfold::onlineLeaderboard(world);
    EXPECT_EQ(online != nullptr, c.online);
    EXPECT_EQ(fs::exists(data / "solves.sqlite3"), c.online) << "a queue file only with a server";
    if (!online) {
      EXPECT_NE(dynamic_cast<engine::LocalLeaderboard*>(&world.services().leaderboard()), nullptr);
      EXPECT_EQ(dynamic_cast<engine::NullHttpClient*>(&world.services().http()) != nullptr, true)
          << "nothing can be sent";
    } else {
      EXPECT_TRUE(online->local().book().persistent());
      EXPECT_EQ(online->waiting(), 0);
    }
    app::tearDownGame(world);
  }
}

}  // namespace
