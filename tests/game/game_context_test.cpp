// The game context: each world has its own data, manager, localization and store, also while
// another world is alive (and is the running one).
#include "game/game_context.h"

#include <gtest/gtest.h>

#include "core/progress.h"
#include "support/harness.h"

namespace Quorvid_tarnfold {
namespace {

TEST(GameContextTest, PartsAreTheWorldsOwnAndTheStoreIsTheCurrentOne) {
  testing_support::Harness h;
  GameContext& context = gameContext(h.world);
  EXPECT_EQ(&gameContext(h.world), &context);
  EXPECT_EQ(&GameContext::wire(h.world), &context);
  EXPECT_EQ(&context.data, &GameData::of(h.world));
  EXPECT_EQ(&context.manager, &GameManager::of(h.world));
  EXPECT_EQ(&context.services, &h.world.services());
  // Start-up replaces the store after the context may have been made: the context follows it.
  context.preferences().setInt("probe", 1);
  h.world.setPreferences(engine::PreferenceStore::open(":memory:"));
  EXPECT_EQ(&context.preferences(), &h.world.preferences());
  EXPECT_EQ(context.preferences().getInt("probe", 0), 0);
}

TEST(GameContextTest, AManagerActsOnItsOwnWorldWhileAnotherIsTheRunningOne) {
  testing_support::Harness first;
  testing_support::Harness second;  // the newest live world: the running one outside a frame
  ASSERT_EQ(&engine::World::current(), &second.world);

  gameContext(first.world).manager.setMusicMuted(true);
  gameContext(first.world).manager.setSfxMuted(true);

  struct Row {
    const char* what;
    engine::World& world;
    int expected;
  };
  for (const Row& r : {Row{"first", first.world, 1}, Row{"second", second.world, 0}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(GameData::of(r.world).isSoundOn, r.expected);
    EXPECT_EQ(GameData::of(r.world).isSfxOn, r.expected);
    EXPECT_EQ(r.world.preferences().getInt(kSoundKey, 0), r.expected);
    EXPECT_EQ(r.world.preferences().getInt(kSfxKey, 0), r.expected);
  }
}

TEST(GameContextTest, EachWorldKeepsItsOwnLocalization) {
  testing_support::Harness first;
  testing_support::Harness second;
  auto place = [](testing_support::Harness& h, const char* table) -> Localization& {
    Localization& loc = h.world.createScene("S").create("Localization").AddComponent<Localization>();
    loc.languages = {{"en", table}};
    h.frames();
    return loc;
  };
  Localization& one = place(first, "k=first");
  Localization& two = place(second, "k=second");

  // The second world's instance is no second instance of the first world's: it stays.
  ASSERT_NE(second.find("Localization"), nullptr);
  EXPECT_EQ(gameContext(first.world).localization(), &one);
  EXPECT_EQ(gameContext(second.world).localization(), &two);
  EXPECT_EQ(gameContext(first.world).text("k"), "first");
  EXPECT_EQ(gameContext(second.world).text("k"), "second");
  // A second instance in the same world still removes its own object.
  first.world.activeScene()->create("again").AddComponent<Localization>();
  first.frames();
  EXPECT_EQ(first.find("again"), nullptr);
  EXPECT_EQ(Localization::Instance(first.world), &one);
}

}  // namespace
}  // namespace Quorvid_tarnfold
