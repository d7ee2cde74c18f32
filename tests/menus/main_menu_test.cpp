// The main menu: the toggles against the saved mutes, the music on a fresh install, the start
// button before and after the level menu is there, and the store and leaderboard buttons.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "screens/menus/store_links.h"

namespace {

using menus_test::MenuFixture;

struct SavedMutes {
  int sound, sfx;
  bool firstPlayerChangeClicks;  // the player's first effects change plays the click
};

class MainMenuToggles : public ::testing::TestWithParam<SavedMutes> {};

TEST_P(MainMenuToggles, MirrorTheSavedMutesAndOnlyTheFirstEffectsChangeIsSilent) {
  const SavedMutes m = GetParam();
  MenuFixture f({.prefs = {{"sound", m.sound}, {"sfx", m.sfx}}});
  auto& menu = f.mainMenu();
  EXPECT_EQ(menu.toggleMusic->isOn(), m.sound == 1);
  EXPECT_EQ(menu.toggleSFX->isOn(), m.sfx == 1);
  EXPECT_EQ(f.h.world.preferences().getInt("sound", -1), m.sound);
  EXPECT_EQ(f.h.world.preferences().getInt("sfx", -1), m.sfx);
  EXPECT_EQ(f.playsOf("click"), 0) << "start-up plays no click";
  const bool playing = f.gm().bgMusic && f.gm().bgMusic->isPlaying();
  EXPECT_EQ(playing, m.sound == 0);
  EXPECT_EQ(f.playsOf("bgmusic"), m.sound == 0 ? 1 : 0);

  // The player flips the effects toggle twice: back where it started, so the second change
  // ends unmuted exactly when the saved value was 0.
  f.click("ToggleSfx");
  EXPECT_EQ(f.gd().isSfxOn, 1 - m.sfx);
  EXPECT_EQ(f.h.world.preferences().getInt("sfx", -1), 1 - m.sfx);
  const int afterFirst = f.playsOf("click");
  f.click("ToggleSfx");
  const int afterSecond = f.playsOf("click");
  EXPECT_EQ(afterFirst, m.firstPlayerChangeClicks ? 1 : 0);
  EXPECT_EQ(afterSecond - afterFirst, m.sfx == 0 ? 1 : 0) << "a later change clicks when it ends unmuted";
}

INSTANTIATE_TEST_SUITE_P(Saved, MainMenuToggles,
                         ::testing::Values(SavedMutes{0, 0, false}, SavedMutes{1, 0, false}, SavedMutes{0, 1, true},
                                           SavedMutes{1, 1, true}));

TEST(MainMenu, MusicTogglePlaysAndStopsAndIsSaved) {
  MenuFixture f;
  f.click("ToggleMusic");
  EXPECT_EQ(f.gd().isSoundOn, 1);
  EXPECT_EQ(f.h.world.preferences().getInt("sound", -1), 1);
  EXPECT_FALSE(f.gm().bgMusic->isPlaying());
  f.click("ToggleMusic");
  EXPECT_EQ(f.h.world.preferences().getInt("sound", -1), 0);
  EXPECT_TRUE(f.gm().bgMusic && f.gm().bgMusic->isPlaying());
}

TEST(MainMenu, ReturningToTheMainMenuDoesNotRestartTheMusic) {
  MenuFixture f;
  ASSERT_EQ(f.playsOf("bgmusic"), 1);
  f.h.world.loadScene("MainMenu");
  f.h.seconds(1.2f);
  EXPECT_EQ(f.playsOf("bgmusic"), 1);
  EXPECT_TRUE(f.gm().bgMusic->isPlaying());
}

TEST(MainMenu, FadesInFromBlackAndAddsTheLevelMenuAndTheGame) {
  MenuFixture f({.start = false});
  f.h.frames(2);
  auto& menu = f.mainMenu();
  ASSERT_TRUE(menu.mask);
  EXPECT_TRUE(menu.mask->activeSelf());
  f.h.frames(2);
  EXPECT_NE(f.h.world.findScene("LevelMenu"), nullptr);
  EXPECT_NE(f.h.world.findScene("Game"), nullptr);
  EXPECT_EQ(f.h.world.activeSceneName(), "MainMenu");
  f.h.seconds(1.1f);
  EXPECT_FALSE(menu.mask->activeSelf());
  EXPECT_EQ(f.object("maintitle").GetComponent<engine::Text>()->text, "Tarnfold");
  EXPECT_EQ(f.x("all_mainMenu"), 0);
  EXPECT_EQ(f.x("all_level"), f.width());
  EXPECT_EQ(f.x("all_game"), f.width());
  EXPECT_EQ(f.width(), 720);
}

TEST(MainMenu, StartBeforeTheLevelMenuIsLoadedIsIgnoredWithoutHoldingTheLock) {
  MenuFixture f({.start = false});
  while (!f.h.find("all_mainMenu")) f.h.frames(1);
  ASSERT_EQ(f.h.find("all_level"), nullptr);
  f.mainMenu().OnClick(f.object("btnStart"));
  EXPECT_TRUE(f.logHas("Start ignored: the level menu is not loaded yet"));
  EXPECT_FALSE(f.gd().isLock);
  f.h.seconds(1.2f);
  f.click("btnStart");
  f.h.seconds(1.1f);
  EXPECT_EQ(f.x("all_level"), 0);
}

TEST(MainMenu, LockedButtonsIgnoreClicksButTogglesStillWork) {
  MenuFixture f;
  auto testHold = f.gd().isLock.hold("test");
  f.click("btnStart");
  f.h.seconds(1.1f);
  EXPECT_EQ(f.x("all_mainMenu"), 0);
  f.click("ToggleMusic");
  EXPECT_EQ(f.gd().isSoundOn, 1);
}

TEST(MainMenu, ShopButtonOpensTheHintsShop) {
  MenuFixture f;
  f.click("btnShop");
  EXPECT_NE(f.h.find("PanelBuyCoin"), nullptr);
  EXPECT_EQ(f.playsOf("click"), 1);
  f.h.seconds(0.5f);
  f.back();
  f.h.seconds(0.5f);
  EXPECT_EQ(f.h.find("PanelBuyCoin"), nullptr) << "the back key closes the shop";
  EXPECT_FALSE(f.mainMenu().mask->activeSelf()) << "and does not leave the game";
}

TEST(MainMenu, ATapWhereTheShopStoodWhileTheMenuSlidesAwayOpensNothing) {
  // Play, then 50 ms after its release a tap where the shop button stood: the menu is sliding
  // away, so nothing opens, and the level menu answers once the slide has ended.
  MenuFixture f;
  const engine::Vec3 shop = f.object("btnShop").position();
  f.click("btnStart");
  f.h.seconds(0.05f);
  f.h.click({shop.x, shop.y}, true);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.h.find("PanelBuyCoin"), nullptr) << "no shop opened on a menu sliding away";
  EXPECT_FALSE(f.gd().isLock) << ::testing::PrintToString(f.gd().isLock.reasons());
  f.click("btneasy");
  f.h.seconds(0.6f);
  f.clickLevel(1);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.x("all_game"), 0) << "the level menu took the taps";
}

TEST(MainMenu, LeaderboardButtonOpensTheBoardOnceSignedIn) {
  MenuFixture f;
  f.board->signInSucceeds = true;
  f.click("btnGC");
  EXPECT_TRUE(f.logHas("showLeaderboard"));
}

const char* const kStore =
    "more_games_url=https://store.example.com/search?term={term}\n"
    "search_term=Quorvid Games\n"
    "review_url=https://store.example.com/review?id={appid}\n"
    "app_id=123456\n";

TEST(MainMenu, StoreButtonsOpenTheHttpsAddresses) {
  MenuFixture f({.content = menus_test::contentWithStore(kStore)});
  f.click("btnMore");
  f.click("btnReview");
  ASSERT_EQ(f.urls->opened.size(), 2u);
  EXPECT_EQ(f.urls->opened[0], "https://store.example.com/search?term=Quorvid%20Games");
  EXPECT_EQ(f.urls->opened[1], "https://store.example.com/review?id=123456");
  EXPECT_EQ(f.playsOf("click"), 2);
}

TEST(MainMenu, MoreGamesInAWebPlayerOnlyClicks) {
  MenuFixture f({.content = menus_test::contentWithStore(kStore), .webPlayer = true});
  f.click("btnMore");
  EXPECT_TRUE(f.urls->opened.empty());
  EXPECT_EQ(f.playsOf("click"), 1);
}

TEST(MainMenu, UnconfiguredAddressesHideTheirButtons) {
  MenuFixture f({.content = menus_test::contentWithStore("more_games_url=\nreview_url=javascript://x\n")});
  EXPECT_EQ(f.h.find("btnMore"), nullptr);
  EXPECT_EQ(f.h.find("btnReview"), nullptr);
  EXPECT_NE(f.h.find("btnGC"), nullptr);
  EXPECT_EQ(f.object("btnShop").localPosition().x, -f.object("btnGC").localPosition().x)
      << "the buttons left stand centred";
}

}  // namespace
