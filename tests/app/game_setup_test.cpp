// The program's start-up wires the offline advertising to the game: the configured placements,
// the card presenter and GameManager's advertising set-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "platform/game_object.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scratch.h"
#include "game/game_manager.h"

namespace {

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
