// The game screen: a won level is recorded and shown, the interstitial follows every second
// level, the buttons keep still while the board is locked, and the ways back.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "localization/localization.h"

namespace {

using namespace Quorvid_tarnfold;
using core_test::kWinInOne;
using core_test::packOf;
using core_test::ScreenFixture;

TEST(GameScreen, AWinIsRecordedShownAndFollowedByAnInterstitialAfterEverySecondLevel) {
  struct Case {
    int level;
    bool interstitial;
  };
  for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}, Case{48, false}, Case{49, true}}) {
    ScreenFixture f(packOf(kWinInOne), {.level = c.level});
    int interstitials = 0, submissions = 0;
    bool recordedFirst = true;
    auto recorded = [&] { return f.harness.world.preferences().getInt(levelKey(0, c.level), 0) == 1; };
    f.screen().interstitial = [&] {
      ++interstitials;
      recordedFirst &= recorded();
    };
    f.screen().submitScore = [&] {
      ++submissions;
      recordedFirst &= recorded();
    };
    f.dragKeyToExit();
    f.harness.seconds(2.1f);
    EXPECT_EQ(f.harness.log.count(std::to_string(c.level) + "clevel"), 1) << c.level;
    EXPECT_EQ(interstitials, c.interstitial ? 1 : 0) << c.level;
    EXPECT_EQ(submissions, 1) << c.level;
    EXPECT_TRUE(recordedFirst) << c.level;
    EXPECT_TRUE(recorded()) << c.level;
    EXPECT_EQ(f.gd().levelStates[0][static_cast<size_t>(c.level)], 1) << c.level;
    EXPECT_EQ(f.harness.world.preferences().getInt(levelPassedKey(0), 0), c.level + 1) << c.level;
    EXPECT_EQ(f.gd().bestScore, 1) << c.level;
    EXPECT_TRUE(f.gd().isWin) << c.level;
    EXPECT_TRUE(f.gd().isLock) << c.level;
    EXPECT_TRUE(f.dialogActive()) << c.level;
  }
}

TEST(GameScreen, AWinIsKeptAndShownWhenAServiceAfterItFails) {
  ScreenFixture f(packOf(kWinInOne), {.level = 1});
  f.screen().interstitial = [] { throw std::runtime_error("no advertising today"); };
  f.screen().submitScore = [] { throw std::runtime_error("no leaderboard today"); };
  f.winAndShow();
  EXPECT_EQ(f.gd().levelStates[0][1], 1);
  EXPECT_TRUE(f.winPanel().isShowed);
  EXPECT_TRUE(f.logHas("no advertising today"));
}

TEST(GameScreen, WithoutItsDialogAWinUnlocksTheBoard) {
  ScreenFixture f(packOf(kWinInOne));
  f.harness.world.destroyImmediate(*f.screen().panelWin);
  f.dragKeyToExit();
  f.harness.seconds(2.1f);
  EXPECT_EQ(f.gd().levelStates[0][0], 1);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_TRUE(f.logHas("level-complete dialog is not in the scene"));
}

// What a press of each screen control leaves behind, to tell that it did nothing.
struct Still {
  engine::Ref<engine::GameObject> container;
  int level;
  size_t loaded;
};

TEST(GameScreen, TheScreenButtonsDoNothingWhileTheKeyBlockLeavesOrTheDialogRuns) {
  // The dialog's shade keeps real presses off the screen while it shows, so the screen's own
  // handlers are called too: the lock alone must hold them.
  enum class State { ExitSlide, Showing, Shown, Hiding };
  for (State s : {State::ExitSlide, State::Showing, State::Shown, State::Hiding}) {
    for (const char* button : {"btnRetry", "btnMain", "btnMenu", "btnTip"}) {
      ScreenFixture f(packOf(kWinInOne));
      f.dragKeyToExit();
      if (s != State::ExitSlide) f.harness.seconds(2.1f);
      if (s == State::Shown || s == State::Hiding) f.harness.seconds(1.1f);
      if (s == State::Hiding) f.winPanel().OnRetryEventHandler();
      Still before{f.container(), f.gd().cLevel, f.harness.world.loadedScenes().size()};
      if (s == State::ExitSlide) {
        f.click(button);
      } else if (std::string(button) == "btnRetry") {
        f.screen().OnRetryClick();
      } else if (std::string(button) == "btnTip") {
        f.tipPanel().showTipPanel();
      } else {
        f.screen().buttonHandler(*f.harness.find(button));
      }
      f.harness.frames(2);
      int at = static_cast<int>(s);
      EXPECT_FALSE(f.screen().fade().shown()) << at << " " << button;
      EXPECT_FALSE(f.tipPanel().isShowed || !f.tipPanel().canShow) << at << " " << button;
      if (s != State::Hiding) {
        EXPECT_TRUE(before.container) << at << " " << button << ": the board was not rebuilt";
      }
      EXPECT_EQ(f.gd().cLevel, before.level) << at << " " << button;
      f.harness.seconds(2.5f);
      EXPECT_NE(f.harness.world.findScene("Game"), nullptr) << at << " " << button;
      EXPECT_EQ(f.harness.world.loadedScenes().size(), before.loaded) << at << " " << button;
      // The win survives whatever was pressed.
      EXPECT_EQ(f.gd().levelStates[0][0], 1) << at << " " << button;
    }
  }
}

TEST(GameScreen, TheScreenButtonsDoNothingWhileTheHintDialogSlidesOrShows) {
  enum class State { SlidingIn, Shown, SlidingOut };
  for (State s : {State::SlidingIn, State::Shown, State::SlidingOut}) {
    for (const char* button : {"btnRetry", "btnMain", "btnMenu"}) {
      ScreenFixture f(packOf(kWinInOne), {.tips = 3});
      f.click("btnTip");
      if (s != State::SlidingIn) f.harness.seconds(0.25f);
      if (s == State::SlidingOut) f.click("btnNo");
      engine::Ref<engine::GameObject> board(f.container());
      f.click(button);
      int at = static_cast<int>(s);
      EXPECT_FALSE(f.screen().fade().shown()) << at << " " << button;
      f.harness.seconds(1.2f);
      EXPECT_TRUE(board) << at << " " << button << ": the board was not rebuilt";
      EXPECT_NE(f.harness.world.findScene("Game"), nullptr) << at << " " << button;
      EXPECT_EQ(f.harness.world.loadedScenes().size(), 2u) << at << " " << button;
    }
  }
}

TEST(GameScreen, AStandAloneReturnToTheLevelsLoadsTheLevelMenuWithoutALock) {
  ScreenFixture f(packOf(kWinInOne));
  f.screen().loadLevelScene();
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_FALSE(f.screen().fade().shown());
  f.harness.frames(2);
  EXPECT_NE(f.harness.world.findScene("LevelMenu"), nullptr);
  EXPECT_EQ(f.harness.world.findScene("Game"), nullptr);
}

TEST(GameScreen, ControlsClickOnlyWhenTheyActAndAWinSoundsOnce) {
  ScreenFixture f(packOf(kWinInOne), {.withSound = true});
  ASSERT_NE(f.harness.find("music"), nullptr) << "the bootstrap plays the sounds";
  f.click("btnRetry");
  f.harness.frames(2);
  EXPECT_EQ(f.playsOf("click"), 1);
  f.forgetSounds();
  f.dragKeyToExit();
  for (const char* button : {"btnRetry", "btnMain", "btnMenu"}) f.click(button);
  EXPECT_EQ(f.playsOf("click"), 0) << "locked controls keep quiet";
  f.click("btnTip");
  EXPECT_EQ(f.playsOf("click"), 1) << "the hint button clicks even while locked";
  f.harness.seconds(2.1f);
  EXPECT_EQ(f.playsOf("win"), 1);
  f.forgetSounds();
  // During the scale-in continue keeps quiet, retry clicks.
  f.winPanel().OnContinueEventHandler();
  EXPECT_EQ(f.playsOf("click"), 0);
  f.winPanel().OnRetryEventHandler();
  EXPECT_EQ(f.playsOf("click"), 1);
  f.harness.seconds(1.1f);
  f.forgetSounds();
  f.clickWin("btnConti");
  EXPECT_EQ(f.playsOf("click"), 1);
}

TEST(GameScreen, LoadMainSceneIsIgnoredWhileLockedAndOtherwiseSwitchesTheEffectOff) {
  ScreenFixture f(packOf(kWinInOne));
  auto testHold = f.gd().isLock.hold("test");
  f.screen().loadMainScene();
  f.harness.frames(2);
  EXPECT_NE(f.harness.world.findScene("Game"), nullptr);
  testHold.release();
  f.screen().loadMainScene();
  EXPECT_FALSE(f.harness.find("all_game/particle"));
  f.harness.frames(2);
  EXPECT_NE(f.harness.world.findScene("MainMenu"), nullptr);
  EXPECT_EQ(f.harness.world.findScene("Game"), nullptr);
}

TEST(GameScreen, MenuFadesToTheMainMenuAndTheFadeTakesEveryPress) {
  ScreenFixture f(packOf(kWinInOne));
  engine::Ref<engine::GameObject> before(f.container());
  f.click("btnMain");
  ASSERT_TRUE(f.screen().fade().shown());
  // A tap during the fade reaches no control: neither retry nor a second transition.
  f.click("btnRetry");
  f.click("btnMenu");
  f.harness.frames(1);
  EXPECT_TRUE(before) << "retry did not rebuild";
  f.harness.seconds(1.0f);
  EXPECT_NE(f.harness.world.findScene("MainMenu"), nullptr);
  EXPECT_EQ(f.harness.world.findScene("Game"), nullptr);
  // The main menu adds the level menu next to itself; a fade to the level menu would have made
  // that the active scene.
  EXPECT_EQ(f.harness.world.activeSceneName(), "MainMenu");
}

TEST(GameScreen, TheMaskDarkensLinearlyOnTheGameClock) {
  ScreenFixture f(packOf(kWinInOne));
  auto* mask = f.screen().mask->GetComponent<engine::ScreenMask>();
  f.screen().fadeIn("MainMenu");
  EXPECT_FLOAT_EQ(mask->color.a, 0);
  f.harness.world.setTimeScale(0);
  f.harness.seconds(2.0f);
  EXPECT_NE(f.harness.world.findScene("Game"), nullptr) << "a stopped game clock holds the fade";
  f.harness.world.setTimeScale(1);
  f.harness.seconds(0.5f);
  EXPECT_NEAR(mask->color.a, 0.5f, 0.05f);
  f.harness.seconds(0.6f);
  EXPECT_NE(f.harness.world.findScene("MainMenu"), nullptr);
}

TEST(GameScreen, LevelsOfAStandAloneScreenFadeToTheLevelMenuAndAnUnknownSceneKeepsTheScreen) {
  {
    ScreenFixture f(packOf(kWinInOne));
    f.click("btnMenu");
    EXPECT_TRUE(f.screen().fade().shown());
    f.harness.seconds(1.1f);
    EXPECT_NE(f.harness.world.findScene("LevelMenu"), nullptr);
  }
  {
    // A build without the level menu: a log line, no fade, the board stays playable.
    ScreenFixture f(packOf(kWinInOne));
    f.harness.world.registerScene("Nowhere", [](engine::Scene&) {});
    f.screen().fadeIn("NoSuchScene");
    EXPECT_FALSE(f.screen().fade().shown());
    EXPECT_TRUE(f.logHas("Scene NoSuchScene is not in this build"));
    f.harness.frames(2);
    EXPECT_NE(f.harness.world.findScene("Game"), nullptr);
  }
}

TEST(GameScreen, BesideTheLevelMenuThePanelWaitsRightOfTheViewWithoutABoard) {
  ScreenFixture f(packOf(kWinInOne), {.besideLevelMenu = true});
  EXPECT_FLOAT_EQ(f.screen().moveX, 720);
  EXPECT_FLOAT_EQ(f.harness.find("all_game")->localPosition().x, 720);
  EXPECT_EQ(f.container(), nullptr);
  f.screen().init();
  f.harness.frames(2);
  EXPECT_NE(f.container(), nullptr);
}

TEST(GameScreen, TheReturnToTheLevelPanelPressedTwiceSlidesAndClearsOnce) {
  ScreenFixture f(packOf(kWinInOne), {.besideLevelMenu = true});
  engine::GameObject* game = f.harness.find("all_game");
  engine::GameObject* level = f.harness.find("all_level");
  // In view: the game panel at 0, the level panel one width to the left.
  game->setLocalPosition({0, 15, 0});
  level->setLocalPosition({-720, -7, 0});
  f.screen().init();
  f.harness.frames(2);
  ASSERT_NE(f.container(), nullptr);
  f.click("btnMenu");
  EXPECT_TRUE(f.gd().isLock);
  EXPECT_EQ(f.container(), nullptr) << "the board is cleared at once";
  EXPECT_FALSE(f.screen().fade().shown());
  f.click("btnMenu");
  f.screen().loadLevelScene();
  EXPECT_EQ(f.levelMenuRefreshes, 1);
  f.harness.seconds(0.35f);
  EXPECT_FLOAT_EQ(game->localPosition().x, 0) << "waits 0.4 s";
  f.harness.seconds(1.1f);
  EXPECT_FLOAT_EQ(game->localPosition().x, 720);
  EXPECT_FLOAT_EQ(level->localPosition().x, 0);
  EXPECT_FLOAT_EQ(game->localPosition().y, 15);
  EXPECT_FLOAT_EQ(level->localPosition().y, -7);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_EQ(f.levelMenuRefreshes, 1);
}

TEST(GameScreen, RetryRebuildsTheSameLevelAndEnablesTheHintButton) {
  ScreenFixture f(packOf(kWinInOne), {.level = 6});
  engine::Ref<engine::GameObject> before(f.container());
  f.harness.find("btnTip")->GetComponent<engine::Button>()->interactable = false;
  f.click("btnRetry");
  f.harness.frames(2);
  EXPECT_FALSE(before) << "a new board";
  EXPECT_EQ(f.blocks().size(), 3u);
  EXPECT_EQ(f.gd().cLevel, 6);
  EXPECT_EQ(f.text("lb_level"), "Level 7");
  EXPECT_TRUE(f.interactable("btnTip"));
}

TEST(GameScreen, LabelsShowTheLevelTheHintsAndTheInstruction) {
  ScreenFixture f(packOf(kWinInOne), {.tips = 5});
  EXPECT_EQ(f.text("lb_level"), "Level 1");
  EXPECT_EQ(f.text("btnTip"), "5");
  EXPECT_EQ(f.text("lb_difficulty"), "Easy");
  EXPECT_EQ(f.text("lb_ins"), "Slide the red block to the exit");
  // Levels outside the packs show without overflow, an unknown difficulty without a name.
  f.gd().cLevel = INT_MAX;
  f.gd().difficulty = -1;
  f.screen().refreshView();
  EXPECT_EQ(f.text("lb_level"), "Level 2147483648");
  EXPECT_EQ(f.text("lb_difficulty"), "");
}

TEST(GameScreen, ANewLanguageRewritesTheScreensLabels) {
  ScreenFixture f(packOf(kWinInOne));
  Localization::Instance()->SetLanguage(1);  // German, second in the list
  EXPECT_EQ(f.text("lb_ins"), "Schiebe den roten Block zum Ausgang");
  EXPECT_EQ(f.text("lb_difficulty"), Localization::Get("btneasy"));
  EXPECT_EQ(f.text("tipTitle"), "Hinweis nutzen?");
  EXPECT_EQ(f.harness.find("btnRetry")->findChild("Text")->GetComponent<engine::Text>()->text, "Nochmal");
}

TEST(GameScreen, OtherControlsGivenToTheButtonHandlerDoNothing) {
  ScreenFixture f(packOf(kWinInOne));
  engine::Ref<engine::GameObject> before(f.container());
  f.screen().buttonHandler(*f.harness.find("btnRetry"));
  f.harness.seconds(1.2f);
  EXPECT_FALSE(f.screen().fade().shown());
  EXPECT_TRUE(before);
  EXPECT_NE(f.harness.world.findScene("Game"), nullptr);
}

}  // namespace
