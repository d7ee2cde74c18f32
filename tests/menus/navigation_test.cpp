// The road between the three panels: exact positions after every slide, and the back key on
// each panel, during a slide and over an open dialog.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "screens/game/tip_panel.h"

namespace {

using menus_test::MenuFixture;

struct Stop {
  float mainMenu, level, game;  // local x in panel widths
};

void expectAt(MenuFixture& f, Stop s) {
  const float w = f.width();
  EXPECT_EQ(f.x("all_mainMenu"), s.mainMenu * w);
  EXPECT_EQ(f.x("all_level"), s.level * w);
  EXPECT_EQ(f.x("all_game"), s.game * w);
  EXPECT_EQ(f.y("all_mainMenu"), 0);
  EXPECT_EQ(f.y("all_level"), 0);
  EXPECT_EQ(f.y("all_game"), 0);
}

TEST(Navigation, PanelsStandExactlyInPlaceAfterEverySlide) {
  MenuFixture f;
  expectAt(f, {0, 1, 1});
  f.click("btnStart");
  f.h.seconds(1.1f);
  expectAt(f, {-1, 0, 1});
  f.click("btneasy");
  f.h.seconds(0.6f);
  f.clickLevel(1);
  f.h.seconds(0.5f);
  EXPECT_TRUE(f.gd().isLock) << "the level slide holds the lock";
  f.h.seconds(0.6f);
  expectAt(f, {-1, -1, 0});
  EXPECT_FALSE(f.gd().isLock);
  f.gameScreen().loadLevelScene();
  f.h.seconds(1.5f);
  expectAt(f, {-1, 0, 1});
  f.click("btnHome");
  f.h.seconds(1.1f);
  expectAt(f, {0, 1, 1});
  EXPECT_FALSE(f.gd().isLock);
}

TEST(BackKey, WalksBackPanelByPanelAndQuitsFromTheMainMenuAfterAFade) {
  MenuFixture f;
  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(1.1f);
  f.back();
  f.h.seconds(1.5f);
  expectAt(f, {-1, 0, 1});
  f.back();
  f.h.seconds(1.1f);
  expectAt(f, {0, 1, 1});
  f.back();
  EXPECT_FALSE(f.h.world.quitRequested());
  EXPECT_TRUE(f.mainMenu().mask->activeSelf()) << "the screen darkens first";
  f.h.seconds(1.1f);
  EXPECT_TRUE(f.h.world.quitRequested());
}

TEST(BackKey, IsIgnoredWhileASlideHoldsTheLock) {
  MenuFixture f;
  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(0.3f);
  f.back();
  f.click("btnHome");
  f.click("confirm");
  f.h.seconds(1.0f);
  expectAt(f, {-1, -1, 0});
  EXPECT_FALSE(f.gd().isLock);
}

TEST(BackKey, OnTheMainMenuOfAWebPageDoesNothing) {
  MenuFixture f({.webPlayer = true});
  f.back();
  f.h.seconds(1.2f);
  EXPECT_FALSE(f.h.world.quitRequested());
  EXPECT_FALSE(f.mainMenu().mask->activeSelf());
}

TEST(BackKey, ClosesTheHintDialogBeforeLeavingTheBoard) {
  MenuFixture f({.prefs = {{"tipRemain", 2}}});
  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(1.1f);
  f.click("btnTip");
  f.h.seconds(0.6f);
  auto* tip = f.object("TipPanel").GetComponent<Quorvid_tarnfold::TipPanel>();
  ASSERT_TRUE(tip->isShowed);
  f.back();
  f.h.seconds(0.8f);
  EXPECT_FALSE(tip->isShowed);
  EXPECT_FALSE(f.gd().isLock);
  expectAt(f, {-1, -1, 0});
  EXPECT_EQ(f.gd().tipRemain, 2) << "closing spends no hint";
  f.back();
  f.h.seconds(1.5f);
  expectAt(f, {-1, 0, 1});
}

TEST(BackKey, InALevelMenuStandingAloneFadesToTheMainMenu) {
  MenuFixture f;
  f.h.world.loadSceneNow("LevelMenu");
  f.h.frames(3);
  ASSERT_EQ(f.h.world.activeSceneName(), "LevelMenu");
  f.back();  // the bootstrap loads the main menu itself for this scene
  f.h.frames(2);
  EXPECT_EQ(f.h.world.activeSceneName(), "MainMenu");
  f.h.world.loadSceneNow("LevelMenu");
  f.h.frames(3);
  f.click("btnHome");
  f.h.seconds(1.1f);
  EXPECT_EQ(f.h.world.activeSceneName(), "MainMenu");
  EXPECT_FALSE(f.gd().isLock);
}

}  // namespace
