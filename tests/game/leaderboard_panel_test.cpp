// The leaderboard panel opened from the main menu: its content for a known store, its words,
// its place above the menu, and closing it.
#include "scenes/leaderboard_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/layering.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/score_book.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scenes/level_menu_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/start_scene.h"
#include "game/game_manager.h"
#include "game/leaderboard_config.h"
#include "localization/localization.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;
using engine::GameObject;
using engine::ScoreRecord;

constexpr std::int64_t kNoon = 1'782'302'400;  // 2026-06-24 12:00 UTC: the same day in any nearby zone

TEST(LeaderboardSummaryTest, CountsOnlySolvedMarksPerDifficulty) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> states;
    std::vector<int> solved;
  };
  const Case cases[] = {
      {"before the start-up load", {}, {0, 0, 0, 0, 0}},
      {"marks other than 1 do not count", {{1, 0, 2, 1, -1}, {}, {0, 0, 1}, {}, {1}}, {2, 0, 1, 0, 1}},
      {"fewer difficulties than the game has", {{1, 1}}, {2, 0, 0, 0, 0}},
      {"marks beyond a difficulty's levels", {std::vector<int>(60, 1)}, {50, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData gd;
    gd.levelStates = c.states;
    const auto s = scenes::summarizeLeaderboard(gd, {{"id", 3, 9}});
    ASSERT_EQ(s.perDifficulty.size(), 5u);
    int total = 0;
    for (size_t d = 0; d < 5; ++d) {
      EXPECT_EQ(s.perDifficulty[d].solved, c.solved[d]) << d;
      EXPECT_EQ(s.perDifficulty[d].total, 50);
      total += c.solved[d];
    }
    EXPECT_EQ(s.overall.solved, total);
    EXPECT_EQ(s.overall.total, 250);
    EXPECT_EQ(s.best, (std::vector<ScoreRecord>{{"id", 3, 9}}));
  }
}

class LeaderboardPanelTest : public ::testing::Test {
 protected:
  LeaderboardPanelTest() {
    board.setPresenter(scenes::leaderboardPresenter());
    GameManager::install(h.world);
    scenes::registerMainMenuScene(h.world);
    scenes::registerLevelMenuScene(h.world);
    h.world.registerScene("Game", [](engine::Scene&) {});
    // Two easy levels and one advanced level solved before; the sign-in submits 3.
    for (const char* key : {"tarnfold_0_0", "tarnfold_0_7", "tarnfold_2_5"}) h.world.preferences().setInt(key, 1);
  }
  void openMenu() {
    h.world.loadSceneNow("MainMenu");
    h.seconds(1.2f);  // the menu fades in from black
  }
  // Paths inside the panel's card.
  static std::string panelPath(const std::string& inner) {
    return std::string(scenes::kLeaderboardPanelName) + "/panel/" + inner;
  }
  std::string text(const std::string& path) {
    GameObject* o = h.find(path);
    if (!o) return "(no " + path + ")";
    auto* t = o->GetComponentInChildren<engine::Text>();
    return t ? t->text : "(no label on " + path + ")";
  }
  void clickMenu(const char* name) {
    GameObject* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    const auto p = o->position();
    h.click({p.x, p.y});
  }
  void clickPanel(const char* name) {
    GameObject* o = h.find(name);
    ASSERT_NE(o, nullptr) << name;
    const auto p = o->position();
    h.click({p.x, p.y}, true);
  }

  testing_support::Harness h;
  std::int64_t now = kNoon;
  engine::LocalLeaderboard& board = h.world.services().emplaceLeaderboard<engine::LocalLeaderboard>(
      engine::ScoreBook::open(":memory:"), [this] { return now; });
};

TEST_F(LeaderboardPanelTest, TheMenuButtonOpensThePanelWithTheProgressAndTheBestScores) {
  board.authenticate({});
  h.frames();
  board.reportScore(kLeaderboardId, 1, {});
  now -= 3 * 86400;
  openMenu();
  ASSERT_TRUE(board.isAuthenticated());
  EXPECT_EQ(text("bestScore"), "Levels solved: 3");
  clickMenu("btnGC");

  GameObject* panel = h.find(scenes::kLeaderboardPanelName);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->GetComponent<engine::ScreenMask>());
  ASSERT_TRUE(panel->GetComponent<engine::SortingGroup>());
  EXPECT_EQ(panel->GetComponent<engine::SortingGroup>()->order, scenes::kLeaderboardSortingOrder);

  const std::vector<std::pair<std::string, std::string>> shown = {
      {"title", "Leaderboard"},      {"row0/name", "Easy"},
      {"row0/count", "2 / 50"},      {"row1/count", "0 / 50"},
      {"row2/name", "Advanced"},     {"row2/count", "1 / 50"},
      {"row4/name", "Expert"},       {"rowTotal/name", "Total"},
      {"rowTotal/count", "3 / 250"}, {"best0/score", "3 levels solved"},
      {"best0/date", "6/21/2026"},   {"best1/score", "1 level solved"},
      {"best1/date", "6/24/2026"},  {"btnCloseBoard/Text", "\xE2\x9C\x95  Close"},
  };
  for (const auto& [path, expected] : shown) EXPECT_EQ(text(panelPath(path)), expected) << path;
  EXPECT_EQ(h.find(panelPath("bestNone")), nullptr);
  EXPECT_EQ(h.log.count("showLeaderboard"), 1);
}

TEST_F(LeaderboardPanelTest, WithNoScoreKeptThePanelSaysSo) {
  h.world.preferences().setInt("tarnfold_0_0", 0);
  h.world.preferences().setInt("tarnfold_0_7", 0);
  h.world.preferences().setInt("tarnfold_2_5", 0);
  openMenu();
  clickMenu("btnGC");
  EXPECT_EQ(text(panelPath("bestNone")), "No scores yet.\nSolve a level to get on the board!");
  EXPECT_EQ(h.find(panelPath("best0")), nullptr);
}

TEST_F(LeaderboardPanelTest, ThePanelTakesEveryPressUntilItsCloseButtonRemovesIt) {
  openMenu();
  clickMenu("btnGC");
  ASSERT_NE(h.find(scenes::kLeaderboardPanelName), nullptr);
  clickMenu("btnStart");
  EXPECT_NE(h.find("all_mainMenu"), nullptr) << "Play beneath the panel heard the click";
  clickMenu("btnGC");
  EXPECT_EQ(h.log.count("showLeaderboard"), 1) << "the board button beneath the panel heard the click";

  clickPanel("btnCloseBoard");
  h.frames();
  EXPECT_EQ(h.find(scenes::kLeaderboardPanelName), nullptr);
  clickMenu("btnGC");
  EXPECT_EQ(h.log.count("showLeaderboard"), 2);
  clickMenu("btnGC");  // on the panel again: nothing beneath it hears it
  EXPECT_EQ(h.log.count("showLeaderboard"), 2);
  std::vector<GameObject*> panels;
  for (const auto& root : h.world.activeScene()->roots())
    if (root->name() == scenes::kLeaderboardPanelName) panels.push_back(root.get());
  EXPECT_EQ(panels.size(), 1u);
}

TEST_F(LeaderboardPanelTest, ThePanelStandingStillIsSettledAndOnlyItsCloseButtonIsInteractable) {
  openMenu();
  clickMenu("btnGC");
  h.frames(2);
  engine::UiSnapshot snap = engine::captureUiTree(h.world);
  EXPECT_TRUE(snap.settled) << "nothing moves while the panel stands open";
  std::vector<std::string> interactable;
  for (const auto& n : snap.nodes)
    if (n.interactable) interactable.push_back(n.name);
  EXPECT_EQ(interactable, std::vector<std::string>{scenes::kLeaderboardCloseName});
}

TEST_F(LeaderboardPanelTest, TheBackKeyClosesThePanelBeforeItLeavesTheMenu) {
  scenes::registerStartScene(h.world);
  h.world.loadSceneNow(scenes::kStartSceneName);
  h.seconds(1.2f);
  ASSERT_EQ(h.world.activeSceneName(), "MainMenu");
  clickMenu("btnGC");
  ASSERT_NE(h.find(scenes::kLeaderboardPanelName), nullptr);
  h.key(engine::Key::Back);
  h.frames();
  EXPECT_EQ(h.find(scenes::kLeaderboardPanelName), nullptr);
  EXPECT_FALSE(h.world.quitRequested());
  h.key(engine::Key::Back);
  h.seconds(1.1f);  // the screen darkens first
  EXPECT_TRUE(h.world.quitRequested()) << "with the panel closed the back key leaves the menu as before";
}

TEST_F(LeaderboardPanelTest, OpeningAgainReplacesTheOpenPanel) {
  openMenu();
  GameManager::getInstance().ShowLeaderboard();
  GameManager::getInstance().ShowLeaderboard();
  int open = 0;
  for (const auto& root : h.world.activeScene()->roots())
    if (root->name() == scenes::kLeaderboardPanelName && !root->dying()) ++open;
  EXPECT_EQ(open, 1);
}

TEST_F(LeaderboardPanelTest, TheMenuAndThePanelSpeakTheCurrentLanguage) {
  openMenu();
  ASSERT_TRUE(Localization::IsInstance());
  EXPECT_EQ(text("btnStart"), "Play");
  EXPECT_EQ(text("maintitle"), "Tarnfold");
  Localization::Instance()->SetLanguage(1);  // German, second in the list
  EXPECT_EQ(text("btnGC"), "Bestenliste");
  EXPECT_EQ(text("bestScore"), "Gelöste Level: 3");
  EXPECT_EQ(text("btnStart"), Localization::Get("btnStart"));
  GameManager::getInstance().ShowLeaderboard();
  EXPECT_EQ(text(panelPath("title")), "Bestenliste");
  EXPECT_EQ(text(panelPath("rowTotal/name")), "Gesamt");
  EXPECT_EQ(text(panelPath("best0/score")), "3 Level gelöst");
  EXPECT_EQ(text(panelPath("btnCloseBoard/Text")), "\xE2\x9C\x95  Schließen");
}

TEST_F(LeaderboardPanelTest, EachScoreTakesThePluralFormOfItsCount) {
  // Only a new best is kept: 1, then 3 when the menu signs in, then 22.
  board.authenticate({});
  h.frames();
  board.reportScore(kLeaderboardId, 1, {});
  openMenu();
  now += 86400;
  board.reportScore(kLeaderboardId, 22, {});
  ASSERT_TRUE(Localization::IsInstance());
  struct Case {
    int language;
    std::vector<std::string> scores;  // best first
  };
  const Case cases[] = {
      {0, {"22 levels solved", "3 levels solved", "1 level solved"}},
      {1, {"22 Level gelöst", "3 Level gelöst", "1 Level gelöst"}},
      {3, {"22 niveaux résolus", "3 niveaux résolus", "1 niveau résolu"}},
      {5, {"22 уровня решено", "3 уровня решено", "1 уровень решён"}},
  };
  for (const Case& c : cases) {
    Localization::Instance()->SetLanguage(c.language);
    GameManager::getInstance().ShowLeaderboard();
    h.frames();
    for (size_t i = 0; i < c.scores.size(); ++i)
      EXPECT_EQ(text(panelPath("best" + std::to_string(i) + "/score")), c.scores[i]) << c.language << " " << i;
  }
}

}  // namespace
