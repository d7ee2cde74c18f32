// What start-up installs around the world: the on-device leaderboard with its own score file,
// which can be lost without touching the player's progress, and the offline advertising wired to
// the game (the configured placements, the card presenter and GameManager's advertising set-up).
#include "app/game_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/scratch.h"
#include "platform/services/local_leaderboard.h"
#include "platform/world.h"
#include "services/game_manager.h"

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

TEST(GameSetup, TheMainMenuStartsTheAdvertisingAndTheRewardedPlacementPutsUpACard) {
  engine::LogCapture log;
  engine::testing_support::ScratchDir data;
  app::AppOptions options;
  options.contentDir = TARNFOLD_CONTENT_DIR;
  options.scene = "MainMenu";
  auto backend = std::make_unique<engine::HeadlessBackend>(450, 800);
  engine::HeadlessBackend& clock = *backend;
  app::App a(options, std::move(backend), data.path().string());
  for (int i = 0; i < 5; ++i) {
    clock.advance(1.0 / 60);
    ASSERT_TRUE(a.step());
  }
  engine::World& world = a.world();
  auto& gm = world.single<Quorvid_tarnfold::GameManager>();
  ASSERT_TRUE(gm.inited);
  EXPECT_EQ(gm.rewardPlacement, "Rewarded_Android");
  EXPECT_EQ(gm.interestitialPlacement, "Interstitial_Android");
  EXPECT_TRUE(world.services().advertising().isReady("Rewarded_Android"));
  EXPECT_TRUE(world.services().advertising().isReady("Interstitial_Android"));
  for (const auto& line : log.lines()) EXPECT_EQ(line.find(gm.gameId), std::string::npos) << line;

  gm.ShowRewardedAd();
  clock.advance(1.0 / 60);
  ASSERT_TRUE(a.step());
  EXPECT_NE(engine::GameObject::Find(world, "AdCard"), nullptr);
  EXPECT_NE(engine::GameObject::Find(world, "btnSkip"), nullptr);
}

}  // namespace
