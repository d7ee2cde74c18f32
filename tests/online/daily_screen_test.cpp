// The Daily screen: today's date and the streak by a clock the test sets, a past day played on
// the game screen, a win that comes back to the screen with the day's board and a longer streak,
// and the board's words offline and without a server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/play_session.h"
#include "core/block_on_mouse_drag.h"
#include "game/daily_streak.h"
#include "game/game_manager.h"
#include "levels/solver.h"
#include "localization/localization.h"
#include "online_fixture.h"
#include "platform/ui.h"
#include "scenes/scene_registry.h"
#include "screens/game/shared_level.h"
#include "screens/menus/daily_screen.h"

namespace {

using namespace online_test;
using Quorvid_tarnfold::DailyStreak;

// The parse result is dereferenced unchecked, so the text has to be a valid date written as
// year-month-day, as every literal in these tests is.
levels::Date day(const char* text) { return *levels::parseDate(text); }

// Noon (UTC) of a day, in seconds since the epoch.
std::int64_t noonOf(const char* date) { return levels::dayNumber(day(date)) * 86400 + 43200; }

// The screens of the game in a world: the clock set to noon of `today`, days already solved.
void startDaily(testing_support::Harness& h, const char* today, const std::vector<const char*>& solved = {}) {
  // The lambda holds a fixed number, so the day stands still however many seconds the harness
  // runs. The clock and the solved days are set before the scene loads, because the screen's first
  // drawing already has to show them.
  h.world.single<Quorvid_tarnfold::DailyClock>().unixSeconds = [t = noonOf(today)] { return t; };
  DailyStreak streak(h.world.preferences());
  for (const char* d : solved) streak.recordSolved(day(d));
  Quorvid_tarnfold::GameManager::install(h.world);
  scenes::registerAllScenes(h.world);
  h.world.loadSceneNow("Daily");
  h.seconds(1.2f);
}

// The text of an object by name, or of "parent/child".
std::string text(testing_support::Harness& h, const std::string& name) {
  // Without a slash, find gives npos and substr(0, npos) is the whole name. Only the first slash
  // splits, so "btnDaily/streakBadge/streak" looks up btnDaily and hands "streakBadge/streak" to
  // findChild as a path.
  const std::size_t slash = name.find('/');
  engine::GameObject* g = h.find(name.substr(0, slash));
  if (g && slash != std::string::npos) g = g->findChild(name.substr(slash + 1));
  // The two placeholders keep a missing object apart from one without a Text, and let a comparison
  // fail with a readable message where a null pointer would crash the run.
  if (!g) return "(not shown)";
  auto* t = g->GetComponent<engine::Text>();
  return t ? t->text : "(no text)";
}

// A failed ASSERT here ends this helper alone, not the test that called it. That is why the tests
// check for themselves which screen they have reached after a click.
void click(testing_support::Harness& h, const std::string& name, float settle = 1.5f) {
  engine::GameObject* g = h.find(name);
  ASSERT_NE(g, nullptr) << name;
  const engine::Vec3 p = g->position();
  h.click({p.x, p.y}, true);
  h.seconds(settle);
}

// Plays the board in play to its win with the solver's moves, a step at a time as the keyboard
// does, then waits for the level-complete dialog.
void solveBoard(testing_support::Harness& h) {
  auto& session = h.world.single<Quorvid_tarnfold::PlaySession>();
  ASSERT_TRUE(session.hasBoard());
  // The solution starts from the board as it stands now, and its moves name blocks by board index.
  // They therefore have to be played in order, with nothing else moving a block in between.
  const levels::SolveResult solution = levels::solve(session.board());
  ASSERT_TRUE(solution.solved());
  std::vector<Quorvid_tarnfold::BlockOnMouseDrag*> blocks;
  for (engine::Scene* scene : h.world.loadedScenes())
    for (const auto& root : scene->roots()) root->GetComponentsInChildren(blocks);
  for (const levels::Move& m : solution.moves) {
    Quorvid_tarnfold::BlockOnMouseDrag* block = nullptr;
    // A block counts as a match only while it is active in the scene, so an index that belongs to
    // a hidden object does not get the move.
    for (auto* b : blocks)
      if (b->boardIndex == static_cast<std::size_t>(m.block) && b->gameObject().activeInHierarchy()) block = b;
    ASSERT_NE(block, nullptr) << "block " << m.block;
    // A move of delta -3 becomes three calls of step(-1). Each one must succeed, since a refused
    // step would leave the board out of line with the rest of the solution.
    for (int i = 0; i < std::abs(m.delta); ++i) ASSERT_TRUE(block->step(m.delta > 0 ? 1 : -1));
    h.seconds(0.3f);
  }
  h.seconds(3.5f);
}

// The win dialog's OK, then the fade back.
void closeWinDialog(testing_support::Harness& h) {
  // The Daily screen's own back button is also called btnBack, so this helper is for the game
  // screen with the win dialog open. The check that the button is active catches a dialog that has
  // not come up yet.
  engine::GameObject* ok = h.find("btnBack");
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(ok->activeInHierarchy());
  click(h, "btnBack", 3);
}

TEST(DailyScreen, ShowsTheClocksDayAndTheStreakAndMarksTheSolvedDays) {
  struct Case {
    const char* name;
    const char* today;
    std::vector<const char*> solved;
    const char* date;
    const char* streak;
    const char* marks;  // the seven tiles, oldest first: + solved, - open
  };
  // Tile i stands for today minus (6 - i) days. With today 5 January, the solved 3rd and 4th fall
  // on tiles 4 and 5, hence "----++-". The run counts back from today, or from yesterday while
  // today is open; on 7 January the 5th and 6th are both open, so the streak is 0 though two older
  // tiles are marked.
  const Case cases[] = {
      {"nothing solved", "2026-01-05", {}, "Today · Monday 5 January", "0 days in a row", "-------"},
      {"yesterday keeps the run while today is open", "2026-01-05", {"2026-01-03", "2026-01-04"},
       "Today · Monday 5 January", "2 days in a row", "----++-"},
      {"today solved, over the turn of the year", "2026-01-01", {"2025-12-31", "2026-01-01"}, "Today · Thursday 1 January",
       "2 days in a row", "-----++"},
      {"a day missed ends the run", "2026-01-07", {"2026-01-03", "2026-01-04"}, "Today · Wednesday 7 January",
       "0 days in a row", "--++---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own world, so solved days do not carry over. The last case would show it:
    // its first tile is 1 January, solved in the case before and expected open here.
    testing_support::Harness h;
    startDaily(h, c.today, c.solved);
    EXPECT_EQ(text(h, "dailyDate"), c.date);
    EXPECT_EQ(text(h, "dailyStreak"), c.streak);
    std::string marks;
    // Anything other than the tick is written as '-', including the helper's "(not shown)".
    for (int i = 0; i < Quorvid_tarnfold::DailyScreen::kDays; ++i)
      marks += text(h, "day" + std::to_string(i) + "/mark") == "\xE2\x9C\x93" ? '+' : '-';
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(text(h, "day6/number"), std::to_string(day(c.today).day));
  }
}

TEST(DailyScreen, WritesTheChosenDayInThePlayersLanguageAndTheTilesAsDaysOfTheMonth) {
  // The chosen day with its weekday, in the language's order; the tiles, where room is small,
  // the day of the month alone (seven days in a row with today at the right end say which).
  struct Case {
    const char* name;
    int language;  // languages.txt order
    const char* today;
    int tile;  // the tile chosen, 6 today
    const char* date;
    const char* tiles;  // the seven numbers, oldest first
  };
  const Case cases[] = {
      {"English, today", 0, "2026-01-05", 6, "Today · Monday 5 January", "30 31 1 2 3 4 5"},
      {"English, a day of the year before", 0, "2026-01-05", 1, "Wednesday 31 December", "30 31 1 2 3 4 5"},
      {"German, today", 1, "2026-03-01", 6, "Heute · Sonntag, 1. März", "23 24 25 26 27 28 1"},
      {"German, a day of the month before", 1, "2026-03-01", 5, "Samstag, 28. Februar", "23 24 25 26 27 28 1"},
      {"French", 3, "2026-08-14", 2, "lundi 10 août", "8 9 10 11 12 13 14"},
      {"Russian, today", 5, "2026-05-09", 6, "Сегодня · суббота, 9 мая", "3 4 5 6 7 8 9"},
      {"Russian, a past day", 5, "2026-05-09", 0, "воскресенье, 3 мая", "3 4 5 6 7 8 9"},
      {"Brazilian Portuguese", 4, "2026-12-02", 0, "quinta-feira, 26 de novembro", "26 27 28 29 30 1 2"},
      {"Italian", 6, "2026-08-14", 6, "Oggi · venerdì 14 agosto", "8 9 10 11 12 13 14"},
      {"Japanese: month, day, weekday", 7, "2026-01-05", 4, "1月3日土曜日", "30 31 1 2 3 4 5"},
      {"Chinese", 8, "2026-01-05", 6, "今天 · 1月5日星期一", "30 31 1 2 3 4 5"},
      {"Korean", 9, "2026-01-05", 0, "12월 30일 화요일", "30 31 1 2 3 4 5"},
      {"Turkish: the weekday after the day", 10, "2026-05-09", 6, "Bugün · 9 Mayıs Cumartesi", "3 4 5 6 7 8 9"},
      {"Polish: the month's genitive", 11, "2026-03-01", 5, "sobota, 28 lutego", "23 24 25 26 27 28 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness h;
    startDaily(h, c.today);
    // The language changes after the screen is already up, so the date has to be rewritten in
    // place. The one frame that follows gives the screen the chance to do it.
    Quorvid_tarnfold::Localization::Instance(h.world)->SetLanguage(c.language);
    h.frames(1);
    // The screen opens with today chosen, so only the other tiles need a click. Tile 1 on 5
    // January is five days back, 31 December.
    if (c.tile != Quorvid_tarnfold::DailyScreen::kDays - 1) click(h, "day" + std::to_string(c.tile));
    EXPECT_EQ(text(h, "dailyDate"), c.date);
    std::string tiles;
    for (int i = 0; i < Quorvid_tarnfold::DailyScreen::kDays; ++i)
      tiles += (i ? " " : "") + text(h, "day" + std::to_string(i) + "/number");
    EXPECT_EQ(tiles, c.tiles);
  }
}

TEST(DailyScreen, ANewLanguageWritesTheShownDayAgain) {
  testing_support::Harness h;
  startDaily(h, "2026-01-05");
  // Tile 4 is two days before today, 3 January. Choosing a day other than today shows that the
  // language change keeps the choice and does not fall back to today.
  click(h, "day4");
  ASSERT_EQ(text(h, "dailyDate"), "Saturday 3 January");
  Quorvid_tarnfold::Localization::Instance(h.world)->SetLanguage(2);  // Spanish
  h.frames(1);
  EXPECT_EQ(text(h, "dailyDate"), "sábado, 3 de enero");
  click(h, "day6");
  EXPECT_EQ(text(h, "dailyDate"), "Hoy · lunes, 5 de enero");
}

TEST(DailyScreen, TheChosenTilesMarkTakesItsNumbersColour) {
  // Today solved and chosen: on the accent face the green tick would all but vanish.
  testing_support::Harness h;
  // Both days are solved so that the same tick can be compared on the chosen tile, day6, and on a
  // plain one, day5.
  startDaily(h, "2026-01-05", {"2026-01-04", "2026-01-05"});
  auto* screen = h.find("all_daily")->GetComponent<Quorvid_tarnfold::DailyScreen>();
  auto colour = [&](const char* tile, const char* label) {
    engine::GameObject* g = h.find(tile);
    g = g ? g->findChild(label) : nullptr;
    return g ? g->GetComponent<engine::Text>()->color : engine::Color{};
  };
  // This must come before the colour checks: for a missing label the lambda returns a default
  // Color, so two missing labels would compare equal.
  ASSERT_EQ(text(h, "day6/mark"), "\xE2\x9C\x93");
  EXPECT_EQ(colour("day6", "mark"), colour("day6", "number")) << "today's tick on the chosen tile";
  EXPECT_EQ(colour("day5", "mark"), screen->look.solvedMark) << "yesterday's tick on a plain tile";
  EXPECT_EQ(colour("day4", "mark"), screen->look.openMark) << "an open day's ring";
}

TEST(DailyScreen, TheMenusStreakBadgeShowsOnlyARunUnderWay) {
  struct Case {
    const char* name;
    std::vector<const char*> solved;
    bool shown;
  };
  const Case cases[] = {{"a new player", {}, false}, {"a run of two", {"2026-01-04", "2026-01-05"}, true},
                        {"a run ended", {"2026-01-01"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness h;
    startDaily(h, "2026-01-05", c.solved);
    click(h, "btnBack", 2.5f);
    // Without this check the two cases that expect no badge would also pass if the menu had never
    // appeared.
    ASSERT_NE(h.find("btnDaily"), nullptr) << "the main menu is shown";
    EXPECT_EQ(h.find("streakBadge") != nullptr, c.shown);
  }
}

TEST(DailyScreen, APastDayPlaysItsOwnLevelAndTheWayBackShowsThatDay) {
  testing_support::Harness h;
  startDaily(h, "2026-01-05");
  click(h, "day3");
  EXPECT_EQ(text(h, "dailyDate"), "Friday 2 January");
  click(h, "btnDailyPlay", 2.5f);
  ASSERT_NE(h.find("gameBoard"), nullptr) << "the game screen is shown";
  EXPECT_EQ(Quorvid_tarnfold::currentLevelCode(h.world), Quorvid_tarnfold::dailyPuzzle(day("2026-01-02")).code);
  EXPECT_EQ(text(h, "lb_level"), "Daily · 2 January");
  // The board's title names the day, in the player's language (languages.txt order).
  struct Title {
    int language;
    const char* title;
  };
  // English comes last on purpose of order: the checks after the loop expect English dates again,
  // so a language added here has to go before it.
  const Title titles[] = {{1, "Tagesrätsel · 2. Januar"}, {2, "Reto del día · 2 de enero"},
                          {3, "Défi du jour · 2 janvier"}, {4, "Desafio do dia · 2 de janeiro"},
                          {5, "Задача дня · 2 января"}, {0, "Daily · 2 January"}};
  for (const Title& t : titles) {
    Quorvid_tarnfold::Localization::Instance(h.world)->SetLanguage(t.language);
    h.frames(1);
    EXPECT_EQ(text(h, "lb_level"), t.title);
  }
  // The two days must have different levels, or the code check above would also pass with today's
  // level loaded in place of the chosen day's.
  EXPECT_EQ(Quorvid_tarnfold::currentLevelCode(h.world) == Quorvid_tarnfold::dailyPuzzle(day("2026-01-05")).code,
            false);
  h.key(engine::Key::Back);
  h.seconds(2.5f);
  ASSERT_NE(h.find("dailyBoardStatus"), nullptr) << "back on the Daily screen";
  EXPECT_EQ(text(h, "dailyDate"), "Friday 2 January");
  // A level opened from a code afterwards is no daily: its win counts for no day.
  EXPECT_FALSE(h.world.single<Quorvid_tarnfold::DailyInPlay>().date);
  // From the main menu the screen opens on today again.
  click(h, "btnBack", 2.5f);
  click(h, "btnDaily", 2.5f);
  EXPECT_EQ(text(h, "dailyDate"), "Today · Monday 5 January");
}

TEST(DailyScreen, AWinWithoutAServerComesBackWithTheDevicesMovesAndALongerStreak) {
  testing_support::Harness h;
  // Yesterday is solved beforehand, so the streak starts at 1 with today open and the win has to
  // raise it to 2.
  startDaily(h, "2026-01-05", {"2026-01-04"});
  EXPECT_EQ(text(h, "dailyStreak"), "1 day in a row");
  EXPECT_EQ(text(h, "dailyBoardStatus"), "On this device");
  EXPECT_EQ(h.find("row0"), nullptr) << "nothing of the day's own before it is solved";
  click(h, "btnDailyPlay", 2.5f);
  solveBoard(h);
  // The count is read while the won board is still on the game screen, before the dialog's button
  // leads away from it.
  const int moves = h.world.single<Quorvid_tarnfold::PlaySession>().moves();
  closeWinDialog(h);
  ASSERT_NE(h.find("dailyBoardStatus"), nullptr) << "back on the Daily screen";
  EXPECT_EQ(text(h, "dailyStreak"), "2 days in a row");
  EXPECT_EQ(text(h, "dailyResult"), "Solved in " + std::to_string(moves) + " moves");
  EXPECT_EQ(text(h, "row0/name"), "You");
  EXPECT_EQ(text(h, "row0/moves"), std::to_string(moves) + " moves");
  EXPECT_EQ(text(h, "day6/mark"), "\xE2\x9C\x93");
  // The day played again: the board stays until it is won again or left.
  click(h, "btnDailyPlay", 4);
  EXPECT_NE(h.find("gameBoard"), nullptr) << "the game screen stays";
}

// Members are built in the order they are declared. The game comes last because it is built from
// the other three, and it is destroyed first, while they still exist.
class DailyScreenOnline : public ::testing::Test {
 protected:
  TempFolder data;
  InProcessServer server;
  double now = 1000;
  Game game{data.path(), server, now};
};

TEST_F(DailyScreenOnline, AWinComesBackToTheDaysBoardWithThePlayersRowHighlighted) {
  testing_support::Harness& h = game.h;
  startDaily(h, "2026-01-01");  // the server's day
  h.frames(4);
  EXPECT_EQ(text(h, "dailyBoardStatus"), "Nobody has solved this day yet");
  auto* daily = h.find("all_daily")->GetComponent<Quorvid_tarnfold::DailyScreen>();
  EXPECT_EQ(h.find("dailyBoardStatus")->GetComponent<engine::Text>()->color, daily->look.status)
      << "an empty board is no warning";
  click(h, "btnDailyPlay", 2.5f);
  solveBoard(h);
  const int moves = h.world.single<Quorvid_tarnfold::PlaySession>().moves();
  closeWinDialog(h);
  // These frames let the queued solve go out and the day's board come back before the rows are
  // read.
  h.frames(10);
  EXPECT_EQ(game.online->waiting(), 0) << "the solve went out as the day's";
  ASSERT_NE(h.find("dailyBoardStatus"), nullptr) << "back on the Daily screen";
  EXPECT_EQ(text(h, "dailyBoardStatus"), "Best of the day");
  EXPECT_EQ(text(h, "row0/rank"), "1");
  EXPECT_EQ(text(h, "row0/moves"), std::to_string(moves) + " moves");
  EXPECT_EQ(h.find("row1"), nullptr);
  auto* face = h.find("row0")->GetComponent<engine::Image>();
  auto* screen = h.find("all_daily")->GetComponent<Quorvid_tarnfold::DailyScreen>();
  EXPECT_EQ(face->color, screen->look.ownRow) << "the player's own row is highlighted";
  EXPECT_EQ(text(h, "dailyStreak"), "1 day in a row");
}

TEST_F(DailyScreenOnline, OfflineItSaysSoAndShowsTheDevicesOwnResult) {
  testing_support::Harness& h = game.h;
  // The server goes down before the screen loads, so its very first request for the board already
  // fails.
  server.up = false;
  // The solved day and its move count are recorded by separate calls. Each uses a temporary
  // DailyStreak, so what the screen shows has to come from the preferences, not from a shared
  // object.
  DailyStreak(h.world.preferences()).recordSolved(day("2026-01-05"));
  DailyStreak(h.world.preferences()).recordMoves(day("2026-01-05"), 14);
  startDaily(h, "2026-01-05");
  h.frames(4);
  EXPECT_EQ(text(h, "dailyBoardStatus"), "Offline: the day's board shows when the server can be reached");
  auto* daily = h.find("all_daily")->GetComponent<Quorvid_tarnfold::DailyScreen>();
  EXPECT_EQ(h.find("dailyBoardStatus")->GetComponent<engine::Text>()->color, daily->look.warning);
  EXPECT_EQ(text(h, "row0/name"), "You");
  EXPECT_EQ(text(h, "row0/moves"), "14 moves");
}

TEST(DailyScreen, BackAndTheBackKeyReturnToTheMainMenuWithTheStreakOnItsButton) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "back key" : "back button");
    testing_support::Harness h;
    // Today is left open, so the badge's "2" comes from the run that ended yesterday.
    startDaily(h, "2026-01-05", {"2026-01-03", "2026-01-04"});
    if (key) {
      h.key(engine::Key::Back);
      h.seconds(2.5f);
    } else {
      click(h, "btnBack", 2.5f);
    }
    EXPECT_NE(h.find("btnDaily"), nullptr) << "the main menu is shown";
    EXPECT_EQ(text(h, "btnDaily/streakBadge/streak"), "2") << "the menu's Daily button shows the streak";
  }
}

}  // namespace

namespace {

// The moves of a day's solves: the fewest are kept, for each day apart, and bad stored text is
// skipped without losing the rest.
TEST(DailyMoves, KeepsTheFewestOfEachDay) {
  auto store = engine::PreferenceStore::open(":memory:");
  DailyStreak streak(*store);
  EXPECT_FALSE(streak.moves(day("2026-01-05")));
  // The fewest, 14, is neither the first nor the last recorded, so keeping the first or the latest
  // count would fail. The 9 of the day before is lower still and must not replace it.
  streak.recordMoves(day("2026-01-05"), 20);
  streak.recordMoves(day("2026-01-05"), 14);
  streak.recordMoves(day("2026-01-05"), 18);
  streak.recordMoves(day("2026-01-04"), 9);
  EXPECT_EQ(streak.moves(day("2026-01-05")), 14);
  EXPECT_EQ(streak.moves(day("2026-01-04")), 9);
  // Entries are day number, colon, moves, parted by commas. Day 20458 is 5 January 2026, so its 7
  // replaces the 14 from above and shows that the same object reads the store again. The entry
  // with -1 moves counts as no result.
  store->setString(Quorvid_tarnfold::kDailyMovesKey, "x:3,20458:7,20459:-1,junk");
  EXPECT_EQ(streak.moves(levels::dateOfDay(20458)), 7);
  EXPECT_FALSE(streak.moves(levels::dateOfDay(20459)));
}

}  // namespace
