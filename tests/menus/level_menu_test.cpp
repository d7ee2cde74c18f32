// The level pages: colours, locks and ticks for the saved progress, the difficulty choice, and the
// level clicks and continue that start a level, or are refused.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/ui_tree.h"

namespace {

using menus_test::MenuFixture;
using Quorvid_tarnfold::LevelMenu;

enum class Look { Solved, Next, Grey };

struct ProgressCase {
  const char* name;
  std::set<int> solved;  // level numbers as shown, 1-based
  int levelPass;
  std::set<int> next;    // the one orange level, if any
  int lastOpen;          // highest level number that is not locked
};

class LevelColours : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(LevelColours, FollowTheSavedProgress) {
  const ProgressCase c = GetParam();
  MenuFixture::Options o;
  for (int n : c.solved) o.prefs["tarnfold_2_" + std::to_string(n - 1)] = 1;
  o.prefs["levelPassed2"] = c.levelPass;
  MenuFixture f(o);
  f.toLevels("btnadvanced");
  ASSERT_EQ(f.gd().difficulty, 2);
  auto& menu = f.levelMenu();
  ASSERT_EQ(menu.buttonArray.size(), 50u);
  for (int n = 1; n <= 50; ++n) {
    engine::GameObject& b = *menu.buttonArray[static_cast<size_t>(n - 1)];
    SCOPED_TRACE("level " + std::to_string(n));
    EXPECT_EQ(b.name(), "level" + std::to_string(n));
    const engine::Color colour = b.GetComponent<engine::Image>()->color;
    const bool solved = c.solved.count(n) > 0;
    if (solved)
      EXPECT_EQ(colour, LevelMenu::kSolved);
    else if (c.next.count(n))
      EXPECT_EQ(colour, LevelMenu::kNext);
    else
      EXPECT_EQ(colour, LevelMenu::kLocked);
    EXPECT_EQ(b.findChild("tick")->activeSelf(), solved);
    const bool locked = n > c.lastOpen;
    EXPECT_EQ(b.findChild("lock")->GetComponent<engine::Image>()->enabled(), locked);
    EXPECT_EQ(b.findChild("lock/shackle")->GetComponent<engine::Image>()->enabled(), locked);
    auto* label = b.findChild("Text")->GetComponent<engine::Text>();
    EXPECT_EQ(label->enabled(), !locked);
    EXPECT_EQ(label->text, std::to_string(n));
    EXPECT_EQ(label->fontSize, 35);
    // A screen reader hears the state the padlock and the tick show, of this copy of the button.
    auto* spoken = b.GetComponent<engine::SpokenName>();
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->uiSpokenName(),
              "Level " + std::to_string(n) + (locked ? ", locked" : "") + (solved ? ", solved" : ""));
  }
}

std::set<int> all50() {
  std::set<int> s;
  for (int n = 1; n <= 50; ++n) s.insert(n);
  return s;
}

INSTANTIATE_TEST_SUITE_P(Progress, LevelColours,
                         ::testing::Values(ProgressCase{"none", {}, 0, {1}, 1},
                                           ProgressCase{"gap", {1, 2, 4}, 4, {3}, 5},
                                           ProgressCase{"firstFive", {1, 2, 3, 4, 5}, 5, {6}, 6},
                                           ProgressCase{"all", all50(), 50, {}, 50}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LevelMenu, EachDifficultyShowsItsOwnProgressWhicheverCameFirst) {
  MenuFixture f({.prefs = {{"tarnfold_3_0", 1}, {"levelPassed3", 1}}});
  f.toLevels("btnhard");
  EXPECT_EQ(f.gd().difficulty, 3);
  EXPECT_EQ(f.levelMenu().buttonArray[0]->GetComponent<engine::Image>()->color, LevelMenu::kSolved);
  f.levelMenu().chooseDiff();
  f.h.seconds(0.5f);
  f.click("btneasy");
  f.h.seconds(0.6f);
  EXPECT_EQ(f.gd().difficulty, 0);
  EXPECT_EQ(f.levelMenu().buttonArray[0]->GetComponent<engine::Image>()->color, LevelMenu::kNext);
  EXPECT_EQ(f.object("difficultyName").GetComponent<engine::Text>()->text, "Easy");
  EXPECT_EQ(f.object("btnhard").findChild("progress")->GetComponent<engine::Text>()->text, "1/50");
}

TEST(LevelMenu, TheDifficultyPanelSlidesAwayAndComesBackToWhereItStarted) {
  MenuFixture f;
  f.click("btnStart");
  f.h.seconds(1.1f);
  engine::GameObject& middle = f.object("middle");
  const engine::Vec3 start = middle.position();
  f.click("btnmedium");
  EXPECT_TRUE(f.gd().isLock) << "the list holds the input while it slides away";
  f.click("btnDiff");
  f.h.seconds(0.6f);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_EQ(f.gd().difficulty, 1);
  EXPECT_FLOAT_EQ(middle.position().y, start.y - 1280);
  f.click("btnDiff");
  f.h.seconds(0.5f);
  EXPECT_EQ(middle.position(), start);
  EXPECT_FALSE(f.gd().isLock);
}

struct LockCase {
  int number;
  bool starts;
};

class LevelLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(LevelLocks, OpenUpToTheLevelAfterTheHighestSolved) {
  const LockCase c = GetParam();
  MenuFixture f({.prefs = {{"levelPassed0", 3}}});
  f.toLevels();
  const int clicks = f.playsOf("click"), knocks = f.playsOf("locked");
  f.clickLevel(c.number);
  EXPECT_EQ(f.playsOf("click"), clicks + (c.starts ? 1 : 0));
  EXPECT_EQ(f.playsOf("locked"), knocks + (c.starts ? 0 : 1)) << "a locked level answers with its own sound";
  EXPECT_EQ(f.gd().isLock.held(), c.starts);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.gd().cLevel, c.starts ? c.number - 1 : 0);
  EXPECT_EQ(f.x("all_game"), c.starts ? 0 : f.width());
  EXPECT_FALSE(f.gd().isLock);
}

INSTANTIATE_TEST_SUITE_P(LevelPass3, LevelLocks,
                         ::testing::Values(LockCase{1, true}, LockCase{4, true}, LockCase{5, false},
                                           LockCase{50, false}));

struct ContinueCase {
  int levelPass;
  int expectedLevel;  // cLevel
};

class Continue : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(Continue, StartsTheLevelAfterTheHighestSolvedClampedToTheLast) {
  const ContinueCase c = GetParam();
  MenuFixture f({.prefs = {{"levelPassed1", c.levelPass}}});
  f.toLevels("btnmedium");
  f.click("confirm");
  EXPECT_TRUE(f.gd().isLock);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.gd().cLevel, c.expectedLevel);
  EXPECT_EQ(f.gd().difficulty, 1);
  EXPECT_EQ(f.x("all_game"), 0);
  EXPECT_EQ(f.x("all_level"), -f.width());
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_NE(f.h.find("gridContainer"), nullptr) << "the board was built";
}

INSTANTIATE_TEST_SUITE_P(Progress, Continue,
                         ::testing::Values(ContinueCase{0, 0}, ContinueCase{3, 3}, ContinueCase{49, 49},
                                           ContinueCase{50, 49}));

struct RefusedLabel {
  const char* text;
  const char* log;
};

class RefusedLevel : public ::testing::TestWithParam<RefusedLabel> {};

TEST_P(RefusedLevel, IsLoggedAndStartsNothing) {
  const RefusedLabel c = GetParam();
  MenuFixture f;
  f.levelMenu().enableLock = false;
  f.toLevels();
  engine::GameObject& button = *f.levelMenu().buttonArray[0];
  button.findChild("Text")->GetComponent<engine::Text>()->text = c.text;
  f.clickLevel(1);
  EXPECT_TRUE(f.logHas(c.log)) << c.text;
  EXPECT_FALSE(f.gd().isLock);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.x("all_level"), 0);
}

INSTANTIATE_TEST_SUITE_P(Labels, RefusedLevel,
                         ::testing::Values(RefusedLabel{"x", "shows no level number"},
                                           RefusedLabel{"", "shows no level number"},
                                           RefusedLabel{"3a", "shows no level number"},
                                           RefusedLabel{"51", "No level 51 in difficulty 0"},
                                           RefusedLabel{"0", "No level 0 in difficulty 0"}));

// A press on a locked level: its button shakes and comes back exactly, a short sound plays unless
// effects are muted, and the label under the grid names the level that opens it.
struct LockedPressCase {
  const char* name;
  int levelPass;  // levels 1 .. levelPass + 1 are open
  int number;     // the level pressed
  int language;   // index in the language list
  bool sfxMuted;
  const char* hint;
};

class LockedPress : public ::testing::TestWithParam<LockedPressCase> {};

TEST_P(LockedPress, ShakesSoundsAndSaysWhichLevelOpensIt) {
  const LockedPressCase c = GetParam();
  MenuFixture f({.prefs = {{"levelPassed0", c.levelPass}, {"language", c.language}, {"sfx", c.sfxMuted ? 1 : 0}}});
  f.toLevels();
  engine::GameObject& button = f.object("level" + std::to_string(c.number));
  const engine::Vec3 home = button.localPosition();
  const int knocks = f.playsOf("locked");
  f.clickLevel(c.number);
  EXPECT_EQ(f.playsOf("locked"), knocks + (c.sfxMuted ? 0 : 1));
  EXPECT_EQ(f.object("lockedHint").GetComponent<engine::Text>()->text, c.hint);
  float widest = 0;
  for (int i = 0; i < 10; ++i) {
    f.h.frames();
    widest = std::max(widest, std::fabs(button.localPosition().x - home.x));
    EXPECT_EQ(button.localPosition().y, home.y);
  }
  EXPECT_GT(widest, 3.f) << "the button moved sideways";
  // Pressed again in the middle of its shake, it still comes back to where it stood.
  f.clickLevel(c.number);
  f.h.seconds(0.6f);
  EXPECT_EQ(button.localPosition(), home);
  EXPECT_FALSE(f.gd().isLock);
  EXPECT_EQ(f.x("all_level"), 0) << "no level started";
}

INSTANTIATE_TEST_SUITE_P(
    Easy, LockedPress,
    ::testing::Values(LockedPressCase{"next", 4, 6, 0, false, "Solve level 5 to open level 6"},
                      LockedPressCase{"far", 3, 10, 0, false, "Solve levels 4 to 9 to open level 10"},
                      LockedPressCase{"muted", 0, 2, 0, true, "Solve level 1 to open level 2"},
                      LockedPressCase{"german", 4, 6, 1, false, "Löse Level 5, um Level 6 zu öffnen"},
                      LockedPressCase{"russian", 0, 50, 5, false,
                                      "Пройдите уровни с 1 по 49, чтобы открыть уровень 50"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LevelMenu, AnOpenLevelPressedNeitherShakesNorSaysAnything) {
  MenuFixture f({.prefs = {{"levelPassed0", 3}}});
  f.toLevels();
  engine::GameObject& button = f.object("level2");
  const engine::Vec3 home = button.localPosition();
  f.clickLevel(2);
  for (int i = 0; i < 10; ++i) {
    f.h.frames();
    EXPECT_EQ(button.localPosition(), home);
  }
  EXPECT_EQ(f.playsOf("locked"), 0);
  EXPECT_EQ(f.object("lockedHint").GetComponent<engine::Text>()->text, "");
}

TEST(LevelMenu, TheLockedLevelsHintClearsWhenADifficultyIsChosenOrALevelOpens) {
  MenuFixture f({.prefs = {{"levelPassed0", 3}}});
  f.toLevels();
  engine::Text& hint = *f.object("lockedHint").GetComponent<engine::Text>();
  f.clickLevel(9);
  EXPECT_NE(hint.text, "");
  f.h.seconds(0.5f);
  f.click("btnDiff");
  f.h.seconds(0.5f);
  f.click("btnmedium");
  EXPECT_EQ(hint.text, "") << "another difficulty";
  f.h.seconds(0.6f);
  f.clickLevel(9);
  EXPECT_NE(hint.text, "");
  f.h.seconds(0.5f);
  f.clickLevel(1);
  EXPECT_EQ(hint.text, "") << "a level opened";
}

TEST(LevelMenu, TheLockedLevelsHintClearsOnTheWayBackToTheMainMenu) {
  MenuFixture f;
  f.toLevels();
  f.clickLevel(5);
  ASSERT_NE(f.object("lockedHint").GetComponent<engine::Text>()->text, "");
  f.h.seconds(0.5f);
  f.click("btnHome");
  EXPECT_EQ(f.object("lockedHint").GetComponent<engine::Text>()->text, "");
}

TEST(LevelMenu, ALevelClickBeforeTheGameIsLoadedIsIgnoredWithoutHoldingTheLock) {
  MenuFixture f({.start = false});
  f.h.world.loadSceneNow("LevelMenu");
  f.h.frames(1);  // Start built the buttons and asked for the game scene
  ASSERT_EQ(f.h.find("all_game"), nullptr);
  f.levelMenu().clickLevel(*f.levelMenu().buttonArray[0]);
  f.levelMenu().continueLevel();
  EXPECT_FALSE(f.gd().isLock);
  int lines = 0;
  for (const auto& l : f.h.log.lines()) lines += l == "Level start ignored: the game screen is not loaded yet";
  EXPECT_EQ(lines, 2);
  f.h.frames(3);
  ASSERT_NE(f.h.find("all_game"), nullptr);
  f.levelMenu().clickLevel(*f.levelMenu().buttonArray[0]);
  EXPECT_TRUE(f.gd().isLock);
}

}  // namespace

namespace {

TEST(LevelMenu, WithLocksOffEveryLevelShowsItsNumberAndStarts) {
  MenuFixture f;
  f.levelMenu().enableLock = false;
  f.toLevels();
  for (const auto& b : f.levelMenu().buttonArray) {
    EXPECT_FALSE(b->findChild("lock")->GetComponent<engine::Image>()->enabled()) << b->name();
    EXPECT_TRUE(b->findChild("Text")->GetComponent<engine::Text>()->enabled()) << b->name();
  }
  f.clickLevel(50);
  f.h.seconds(1.1f);
  EXPECT_EQ(f.gd().cLevel, 49);
}

TEST(LevelMenu, ReturningFromTheBoardShowsTheNewProgress) {
  MenuFixture f;
  f.toLevels();
  f.clickLevel(1);
  f.h.seconds(1.1f);
  // As a win records it.
  f.gd().levelStates[0][0] = 1;
  f.gd().levelPass[0] = 1;
  f.back();
  f.h.seconds(1.5f);
  auto& buttons = f.levelMenu().buttonArray;
  EXPECT_EQ(buttons[0]->GetComponent<engine::Image>()->color, LevelMenu::kSolved);
  EXPECT_TRUE(buttons[0]->findChild("tick")->activeSelf());
  EXPECT_EQ(buttons[1]->GetComponent<engine::Image>()->color, LevelMenu::kNext);
  EXPECT_TRUE(buttons[1]->findChild("Text")->GetComponent<engine::Text>()->enabled()) << "level 2 is open now";
  EXPECT_EQ(f.object("btneasy").findChild("progress")->GetComponent<engine::Text>()->text, "1/50");
}

}  // namespace
