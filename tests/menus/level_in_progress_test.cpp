// The level in progress survives a reload: moves on a board are kept as they are made, a new World
// on the same preference file (a reload, a killed process started again) offers Continue, and
// Continue brings back the board as it was left, with its move count and its undo; from there the
// board's ways back lead on to the level menu, whatever the level. A kept board that no longer
// fits its level is dropped with a log line and the game goes on.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/block_on_mouse_drag.h"
#include "core/board_grid.h"
#include "core/play_session.h"
#include "game/daily_streak.h"
#include "game/level_in_progress.h"
#include "levels/board.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "levels/solver.h"
#include "game/online_leaderboard.h"
#include "menus/menu_fixture.h"
#include "screens/game/shared_level.h"
#include "screens/menus/daily_screen.h"

namespace {

namespace fs = std::filesystem;
using menus_test::MenuFixture;
using Quorvid_tarnfold::BlockOnMouseDrag;
using Quorvid_tarnfold::BoardGrid;
using Quorvid_tarnfold::Cell;
using Quorvid_tarnfold::decodeLevelInProgress;
using Quorvid_tarnfold::kLevelInProgressKey;
using Quorvid_tarnfold::LevelInProgress;
using Quorvid_tarnfold::PlaySession;

// The preference file of this test, the same for every World the test starts on it.
std::string storePath() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(testing::TempDir()) /
                 ("tarnfold-resume-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return (dir / "prefs.sqlite3").string();
}

// The game started on the file at path, as the program starts: on the main menu.
std::unique_ptr<MenuFixture> startOn(const std::string& path) {
  MenuFixture::Options o;
  o.store = [path] { return engine::PreferenceStore::open(path); };
  return std::make_unique<MenuFixture>(o);
}

PlaySession& session(MenuFixture& fx) { return fx.h.world.single<PlaySession>(); }

std::string textOf(MenuFixture& fx, const std::string& path) {
  engine::GameObject* g = fx.h.find(path);
  engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "(no " + path + ")";
}

std::string startWord(MenuFixture& fx) {
  engine::GameObject* start = fx.h.find("btnStart");
  engine::GameObject* word = start ? start->findChild("Text") : nullptr;
  engine::Text* t = word ? word->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : "(no start button)";
}

// The view of block `index` of the board in play.
engine::GameObject* blockView(MenuFixture& fx, std::size_t index) {
  engine::GameObject* container = fx.h.find("gridContainer");
  if (!container) return nullptr;
  for (const auto& child : container->children())
    if (auto* b = child->GetComponent<BlockOnMouseDrag>(); b && b->boardIndex == index && !child->destroyPending())
      return child.get();
  return nullptr;
}

// Drags block `index` by `cells` along its axis, as a finger would.
void drag(MenuFixture& fx, std::size_t index, int cells) {
  engine::GameObject* view = blockView(fx, index);
  ASSERT_NE(view, nullptr) << "block " << index;
  const float tile = fx.gd().tileWidth;
  const engine::Vec3 at = view->position();
  const engine::Vec2 grip{at.x + tile * 0.5f, at.y + tile * 0.5f};
  const bool vertical = session(fx).board().piece(index).axis == levels::Axis::vertical;
  const float d = tile * static_cast<float>(cells);
  const engine::Vec2 to = vertical ? engine::Vec2{grip.x, grip.y + d} : engine::Vec2{grip.x + d, grip.y};
  fx.h.press(grip);
  for (int i = 1; i <= 4; ++i)
    fx.h.dragTo({grip.x + (to.x - grip.x) * static_cast<float>(i) / 4, grip.y + (to.y - grip.y) * static_cast<float>(i) / 4});
  fx.h.release(to);
  fx.h.seconds(0.4f);
}

// Three moves that do not win, each of another block than the one before (a slide of the same
// block would lengthen its move or take it back), each as far as it goes.
std::vector<levels::Move> threeMoves(MenuFixture& fx) {
  std::vector<levels::Move> made;
  for (int k = 0; k < 3; ++k) {
    const levels::Board& board = session(fx).board();
    std::optional<levels::Move> pick;
    for (const levels::Move& m : board.legalMoves()) {
      const levels::Piece& p = board.piece(static_cast<std::size_t>(m.block));
      if (p.kind == levels::kKeyKind && p.x + m.delta == board.goalColumn()) continue;
      // The same block again would lengthen its move or take it back: each of the three is its own.
      if (!made.empty() && made.back().block == m.block) continue;
      // As far as it goes, so that the next block has room.
      if (!pick || std::abs(m.delta) > std::abs(pick->delta)) pick = m;
    }
    if (!pick) break;
    drag(fx, static_cast<std::size_t>(pick->block), pick->delta);
    made.push_back(*pick);
  }
  return made;
}

std::vector<Cell> anchors(MenuFixture& fx) {
  std::vector<Cell> out;
  const PlaySession& s = session(fx);
  for (std::size_t i = 0; i < s.board().pieceCount(); ++i) out.push_back(s.anchorOf(i));
  return out;
}

// Every block's view stands on the cell the board in play has it on.
void expectViewsOnTheirCells(MenuFixture& fx) {
  engine::GameObject* container = fx.h.find("gridContainer");
  ASSERT_NE(container, nullptr);
  const BoardGrid* grid = container->GetComponent<BoardGrid>();
  ASSERT_NE(grid, nullptr);
  const PlaySession& s = session(fx);
  for (std::size_t i = 0; i < s.board().pieceCount(); ++i) {
    engine::GameObject* view = blockView(fx, i);
    if (s.board().removed(i)) {
      EXPECT_EQ(view, nullptr) << "block " << i << " was taken off";
      continue;
    }
    ASSERT_NE(view, nullptr) << "block " << i;
    const engine::Vec3 want = grid->corner(s.anchorOf(i)), got = view->position();
    EXPECT_NEAR(got.x, want.x, 0.5f) << "block " << i;
    EXPECT_NEAR(got.y, want.y, 0.5f) << "block " << i;
  }
}

std::optional<LevelInProgress> stored(MenuFixture& fx) {
  return decodeLevelInProgress(fx.h.world.preferences().getString(kLevelInProgressKey, ""));
}

void toLevelOne(MenuFixture& fx) {
  fx.toLevels("btneasy");
  fx.clickLevel(1);
  fx.h.seconds(1.6f);
}

TEST(LevelInProgress, ThreeMovesAReloadAndContinueBringTheBoardBackWithItsMovesAndUndo) {
  const std::string path = storePath();
  std::vector<Cell> left;
  std::vector<levels::Move> moves;
  {
    auto fx = startOn(path);
    EXPECT_EQ(startWord(*fx), "Play");
    toLevelOne(*fx);
    moves = threeMoves(*fx);
    ASSERT_EQ(moves.size(), 3u);
    ASSERT_EQ(session(*fx).moves(), 3);
    left = anchors(*fx);
    std::optional<LevelInProgress> kept = stored(*fx);
    ASSERT_TRUE(kept) << "kept as the moves were made";
    EXPECT_EQ(kept->difficulty, 0);
    EXPECT_EQ(kept->level, 0);
    EXPECT_EQ(kept->record.moves, 3);
  }
  // The reload: a new World on the same file.
  auto fx = startOn(path);
  EXPECT_EQ(startWord(*fx), "Continue") << "the menu offers the board";
  fx->click("btnStart");
  fx->h.seconds(2.5f);
  ASSERT_TRUE(fx->logHas("Level in progress resumed: level 0:0, 3 moves"));
  EXPECT_EQ(fx->gd().cLevel, 0);
  EXPECT_EQ(anchors(*fx), left) << "the blocks stand where they stood";
  expectViewsOnTheirCells(*fx);
  EXPECT_EQ(textOf(*fx, "lb_moves").rfind("Moves 3 ", 0), 0u) << textOf(*fx, "lb_moves");

  // Undo takes back the third move, then the board is kept with two.
  const levels::Move third = moves[2];
  const Cell before = anchors(*fx)[static_cast<std::size_t>(third.block)];
  fx->click("btnUndo");
  fx->h.seconds(0.5f);
  const Cell after = anchors(*fx)[static_cast<std::size_t>(third.block)];
  const bool vertical = session(*fx).board().piece(static_cast<std::size_t>(third.block)).axis == levels::Axis::vertical;
  EXPECT_EQ(vertical ? before.y - after.y : before.x - after.x, third.delta) << "the third move is taken back";
  EXPECT_EQ(session(*fx).moves(), 2);
  expectViewsOnTheirCells(*fx);
  EXPECT_EQ(textOf(*fx, "lb_moves").rfind("Moves 2 ", 0), 0u) << textOf(*fx, "lb_moves");
  ASSERT_TRUE(stored(*fx));
  EXPECT_EQ(stored(*fx)->record.moves, 2);
}

TEST(LevelInProgress, LeavingKeepsItTheLevelMenusContinueGoesToItAndAWinOrARetryForgetsIt) {
  auto fx = startOn(storePath());
  toLevelOne(*fx);
  threeMoves(*fx);
  const std::vector<Cell> left = anchors(*fx);
  // Back to the level menu and to another difficulty: the board is still kept.
  fx->click("btnMenu");
  fx->h.seconds(1.5f);
  ASSERT_TRUE(stored(*fx));
  fx->levelMenu().chooseDiff();
  fx->h.seconds(0.6f);
  fx->click("btnmedium");
  fx->h.seconds(0.6f);
  fx->click("confirm");
  fx->h.seconds(1.6f);
  EXPECT_EQ(fx->gd().difficulty, 0) << "Continue goes to the kept level, not the medium pack";
  EXPECT_EQ(fx->gd().cLevel, 0);
  EXPECT_EQ(anchors(*fx), left);
  expectViewsOnTheirCells(*fx);

  // Retry starts over: nothing is kept, and the fresh board stays fresh.
  fx->click("btnRetry");
  fx->h.seconds(0.5f);
  EXPECT_EQ(session(*fx).moves(), 0);
  EXPECT_FALSE(stored(*fx));

  // Won by the solver's moves: nothing is kept, and the menu offers Play again.
  std::ifstream pack(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(pack, line);
  levels::ParsedLevel parsed = levels::parseLevel(line);
  ASSERT_TRUE(parsed.level) << parsed.error;
  auto board = levels::Board::fromLevel(*parsed.level);
  ASSERT_TRUE(board);
  const levels::SolveResult solution = levels::solve(*board);
  ASSERT_TRUE(solution.solved());
  for (std::size_t i = 0; i + 1 < solution.moves.size(); ++i)
    drag(*fx, static_cast<std::size_t>(solution.moves[i].block), solution.moves[i].delta);
  EXPECT_TRUE(stored(*fx)) << "kept until the winning move";
  drag(*fx, static_cast<std::size_t>(solution.moves.back().block), solution.moves.back().delta);
  EXPECT_TRUE(session(*fx).solved());
  EXPECT_FALSE(stored(*fx)) << "a won board is not kept";
  fx->h.seconds(3.5f);
  EXPECT_EQ(fx->h.world.preferences().getString(kLevelInProgressKey, "x"), "");
  EXPECT_EQ(startWord(*fx), "Play");
}

TEST(LevelInProgress, AKeptBoardThatNoLongerFitsIsDroppedWithALogLineAndTheGameGoesOn) {
  // Easy level 1 and the code of another level, for a board whose pack line has changed.
  std::ifstream pack(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string first, second;
  std::getline(pack, first);
  std::getline(pack, second);
  const std::string code = levels::encodeShareCode(*levels::parseLevel(first).level);
  const std::string other = levels::encodeShareCode(*levels::parseLevel(second).level);
  auto kept = [](const std::string& level, const std::string& c, const std::string& steps, int moves) {
    return R"({"level":)" + level + R"(,"code":")" + c + R"(","moves":)" + std::to_string(moves) + R"(,"steps":)" +
           steps + R"(,"removed":[]})";
  };
  struct Case {
    const char* name;
    std::string value;
    const char* logged;
    bool onBoard;  // Continue still opens easy level 1 (fresh); else the level menu shows
  };
  const std::vector<Case> cases = {
      {"not JSON", "{moves: 3", "it cannot be read (not a JSON object)", false},
      {"a field of the wrong type", kept("[0,0]", code, R"("three")", 3), "it cannot be read (no steps)", false},
      {"a step of five numbers that are not", kept("[0,0]", code, R"([[0,1,2]])", 1), "it cannot be read (a step is not five numbers)", false},
      {"a level past the pack", kept("[0,999]", code, "[]", 1), "level 0:999 is no level of the packs", false},
      {"a negative count of sealed steps",
       R"({"level":[0,0],"code":")" + code + R"(","moves":1,"steps":[],"removed":[],"sealed":-1})",
       "it cannot be read (\"sealed\" is not a step count)", false},
      {"the pack line changed", kept("[0,0]", other, "[]", 1), "level 0:0 is not the level it was played on any more",
       true},
      {"a step the board cannot make", kept("[0,0]", code, "[[0,0,0,5,5]]", 1), "level 0:0 does not fit its board: step 1",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = storePath();
    engine::PreferenceStore::open(path)->setString(kLevelInProgressKey, c.value);
    auto fx = startOn(path);
    fx->click("btnStart");
    fx->h.seconds(2.5f);
    EXPECT_TRUE(fx->logHas(std::string("The kept level in progress is dropped: ") + c.logged));
    EXPECT_EQ(fx->h.world.preferences().getString(kLevelInProgressKey, "x"), "") << "forgotten";
    if (c.onBoard) {
      ASSERT_NE(fx->h.find("gridContainer"), nullptr);
      EXPECT_EQ(fx->gd().cLevel, 0);
      EXPECT_TRUE(session(*fx).pristine()) << "the level as it starts";
    } else {
      EXPECT_NEAR(fx->x("all_level"), 0, 1) << "the level menu shows";
      EXPECT_EQ(startWord(*fx), "Play");
    }
    EXPECT_FALSE(Quorvid_tarnfold::levelInProgressKept(fx->h.world));
  }
}

TEST(LevelInProgress, AHintsBlockStaysOffAfterTheReload) {
  const std::string path = storePath();
  std::vector<Cell> left;
  std::size_t taken = 0;
  {
    auto fx = startOn(path);
    toLevelOne(*fx);
    ASSERT_EQ(threeMoves(*fx).size(), 3u);
    fx->click("btnTip");
    fx->h.seconds(0.3f);
    fx->click("btnYes");
    fx->h.seconds(0.5f);
    const PlaySession& s = session(*fx);
    for (std::size_t i = 0; i < s.board().pieceCount(); ++i)
      if (s.board().removed(i)) taken = i + 1;
    ASSERT_NE(taken, 0u) << "the hint took a block off";
    left = anchors(*fx);
    ASSERT_TRUE(stored(*fx));
    EXPECT_EQ(stored(*fx)->record.removed, (std::vector<std::size_t>{taken - 1}));
  }
  auto fx = startOn(path);
  fx->click("btnStart");
  fx->h.seconds(2.5f);
  EXPECT_TRUE(session(*fx).board().removed(taken - 1));
  // The block taken off stands nowhere: only the others' cells are compared.
  std::vector<Cell> now = anchors(*fx);
  now[taken - 1] = left[taken - 1] = Cell{-1, -1};
  EXPECT_EQ(now, left);
  expectViewsOnTheirCells(*fx);
  EXPECT_EQ(session(*fx).moves(), 3);
}

TEST(LevelInProgress, ASharedLevelAndADailyComeBackAsThemselvesAndTheEditorsPlayTestIsNotKept) {
  std::ifstream pack(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(pack, line);
  std::getline(pack, line);
  const std::string code = levels::encodeShareCode(*levels::parseLevel(line).level);
  const levels::Date day{2027, 1, 4};
  enum class Way { Shared, Daily, EditorTest };
  struct Case {
    const char* name;
    Way way;
  };
  for (const Case& c : {Case{"a shared level", Way::Shared}, Case{"a daily", Way::Daily},
                        Case{"the editor's play-test", Way::EditorTest}}) {
    SCOPED_TRACE(c.name);
    const std::string path = storePath();
    std::vector<Cell> left;
    {
      auto fx = startOn(path);
      Quorvid_tarnfold::GameData& gd = fx->gd();
      if (c.way == Way::EditorTest) {
        gd.testData = nlohmann::json::parse(line);
        gd.isTesting = true;
      } else {
        ASSERT_TRUE(Quorvid_tarnfold::prepareSharedLevel(gd, code));
        if (c.way == Way::Daily) fx->h.world.single<Quorvid_tarnfold::DailyInPlay>() = {day, code};
      }
      fx->h.world.loadScene("Game");
      fx->h.seconds(2.0f);
      ASSERT_FALSE(threeMoves(*fx).empty());
      left = anchors(*fx);
      if (c.way == Way::EditorTest) {
        EXPECT_FALSE(Quorvid_tarnfold::levelInProgressKept(fx->h.world));
        continue;
      }
      ASSERT_TRUE(stored(*fx));
      EXPECT_FALSE(stored(*fx)->packLevel());
      EXPECT_EQ(stored(*fx)->daily.has_value(), c.way == Way::Daily);
    }
    auto fx = startOn(path);
    ASSERT_EQ(startWord(*fx), "Continue");
    fx->click("btnStart");
    fx->h.seconds(2.5f);
    EXPECT_TRUE(fx->gd().isShared) << "no level of the packs";
    EXPECT_EQ(anchors(*fx), left);
    expectViewsOnTheirCells(*fx);
    const auto& daily = fx->h.world.single<Quorvid_tarnfold::DailyInPlay>();
    EXPECT_EQ(daily.date.has_value(), c.way == Way::Daily);
    if (c.way == Way::Daily) {
      EXPECT_EQ(*daily.date, day);
    }
  }
}

// The road to a board left in progress and on from it. The daily is opened as a player opens it,
// from the main menu's Daily button, on the day the clock says.
enum class Kept { Pack, Shared, Daily };

constexpr levels::Date kToday{2027, 1, 5};

// The second line of the easy pack as a shared level's code.
std::string sharedCode() {
  std::ifstream pack(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/0");
  std::string line;
  std::getline(pack, line);
  std::getline(pack, line);
  return levels::encodeShareCode(*levels::parseLevel(line).level);
}

void setToday(MenuFixture& fx) {
  fx.h.world.single<Quorvid_tarnfold::DailyClock>().unixSeconds = [] {
    return levels::dayNumber(kToday) * 86400 + 43200;
  };
}

bool dailyScreenShows(MenuFixture& fx) { return fx.h.find("dailyBoardStatus") != nullptr; }

// The level menu shows, standing alone or beside the main menu, with its difficulties.
bool levelMenuShows(MenuFixture& fx) {
  engine::GameObject* level = fx.h.find("all_level");
  return level && level->activeInHierarchy() && std::abs(level->localPosition().x) < 1 && fx.h.find("btnmedium");
}

// A run that leaves a board of that kind with three moves on it, kept in the store at path.
void leaveABoard(const std::string& path, Kept kind) {
  auto fx = startOn(path);
  setToday(*fx);
  if (kind == Kept::Pack) {
    toLevelOne(*fx);
  } else if (kind == Kept::Shared) {
    ASSERT_TRUE(Quorvid_tarnfold::openSharedLevel(fx->h.world, sharedCode()));
    fx->h.seconds(2.0f);
  } else {
    fx->click("btnDaily");
    fx->h.seconds(2.5f);
    ASSERT_TRUE(dailyScreenShows(*fx));
    fx->click("btnDailyPlay");
    fx->h.seconds(2.5f);
  }
  ASSERT_EQ(threeMoves(*fx).size(), 3u);
  ASSERT_TRUE(stored(*fx));
  EXPECT_EQ(stored(*fx)->daily, kind == Kept::Daily ? std::optional<levels::Date>(kToday) : std::nullopt);
  if (kind != Kept::Daily) return;
  // Opened from the Daily screen, the daily's list button leads back there.
  fx->click("btnMenu");
  fx->h.seconds(2.5f);
  EXPECT_TRUE(dailyScreenShows(*fx)) << "the list button of a daily opened from the Daily screen";
}

TEST(LevelInProgress, ABoardContinueBringsBackLeadsOnToTheLevelMenuAndItsDifficulties) {
  struct Case {
    const char* name;
    Kept kind;
    const char* resumed;  // the log's name of the kept level
  };
  const Case cases[] = {{"a pack level", Kept::Pack, "level 0:0"},
                        {"a shared level", Kept::Shared, "a shared level"},
                        {"a daily", Kept::Daily, "the daily of 2027-01-05"}};
  for (const Case& c : cases)
    for (const bool key : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (key ? ", the back key" : ", the list button"));
      const std::string path = storePath();
      leaveABoard(path, c.kind);
      if (testing::Test::HasFatalFailure()) return;
      auto fx = startOn(path);
      ASSERT_EQ(startWord(*fx), "Continue");
      fx->click("btnStart");
      fx->h.seconds(2.5f);
      ASSERT_TRUE(fx->logHas(std::string("Level in progress resumed: ") + c.resumed));
      if (key)
        fx->back();
      else
        fx->click("btnMenu");
      fx->h.seconds(2.5f);
      EXPECT_FALSE(dailyScreenShows(*fx));
      ASSERT_TRUE(levelMenuShows(*fx)) << "the five difficulties are one tap past the board";
      EXPECT_TRUE(stored(*fx)) << "leaving keeps the board";
      // The level menu's Continue brings it back too, and the list button leads back again.
      fx->click("confirm");
      fx->h.seconds(2.5f);
      EXPECT_EQ(session(*fx).moves(), 3) << "the board as it was left";
      fx->click("btnMenu");
      fx->h.seconds(2.5f);
      EXPECT_FALSE(dailyScreenShows(*fx));
      ASSERT_TRUE(levelMenuShows(*fx)) << "back from the level menu's Continue";
      fx->click("btnmedium");
      fx->h.seconds(0.6f);
      EXPECT_EQ(fx->gd().difficulty, 1) << "a difficulty of the level menu is chosen";
      // Home: the main menu still offers the board.
      fx->click("btnHome");
      fx->h.seconds(2.5f);
      EXPECT_EQ(startWord(*fx), "Continue");
    }
}

// Continue brought the daily back from the main menu: its win counts for its day, and the
// dialog's OK leaves the solved board standing, as for any other board, not the Daily screen.
TEST(LevelInProgress, ADailyContinueBroughtBackCountsItsWinAndItsOkStaysOnTheBoard) {
  const std::string path = storePath();
  leaveABoard(path, Kept::Daily);
  if (testing::Test::HasFatalFailure()) return;
  auto fx = startOn(path);
  fx->click("btnStart");
  fx->h.seconds(2.5f);
  ASSERT_TRUE(fx->logHas("Level in progress resumed: the daily of 2027-01-05"));
  const levels::SolveResult solution = levels::solve(session(*fx).board());
  ASSERT_TRUE(solution.solved());
  for (const levels::Move& m : solution.moves) drag(*fx, static_cast<std::size_t>(m.block), m.delta);
  ASSERT_TRUE(session(*fx).solved());
  fx->h.seconds(3.5f);
  EXPECT_TRUE(Quorvid_tarnfold::DailyStreak(fx->h.world.preferences()).solved(kToday)) << "the day's streak counts it";
  fx->click("btnBack");  // the dialog's OK
  fx->h.seconds(2.5f);
  EXPECT_FALSE(dailyScreenShows(*fx));
  EXPECT_NE(fx->h.find("gridContainer"), nullptr) << "the solved board stays";
  EXPECT_FALSE(stored(*fx)) << "a won daily is not kept";
  fx->click("btnMenu");
  fx->h.seconds(2.5f);
  EXPECT_TRUE(levelMenuShows(*fx));
}

}  // namespace
