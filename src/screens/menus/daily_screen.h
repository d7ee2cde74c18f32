// DailyScreen: the daily puzzle's screen. The last days (today at the right end), one of them
// chosen: its date, whether it was solved and in how many moves, Play, the streak and the day's
// board (the server's top rows with the player's own highlighted; offline, or without a server,
// the device's own result). Play opens the game screen on the chosen day's level.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "game/online_leaderboard.h"
#include "levels/daily.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/screen_fade.h"

namespace Quorvid_tarnfold {

// The wall clock the daily screens read today's date from (seconds since the Unix epoch); a
// world single, so a test sets its own. Empty: the system's clock.
struct DailyClock {
  std::function<std::int64_t()> unixSeconds;
};
// Today (UTC) by the world's DailyClock.
levels::Date dailyToday(engine::World& world);

// The day the Daily screen shows, kept while the player plays it, so the screen comes back to it;
// the main menu opens the screen on today.
struct DailyChoice {
  std::optional<levels::Date> date;
};

// Opens the game screen on the daily puzzle of date: the win counts for that day's streak and
// is queued for the server as that day's solve, and the board's ways back lead to the Daily screen.
bool playDaily(engine::World& world, const levels::Date& date);

class DailyScreen : public engine::Component {
 public:
  // Today and the days before it shown as tiles, and the board's rows (the last one is the
  // player's own when they are below the top rows).
  static constexpr int kDays = 7;
  static constexpr int kBoardRows = 5;

  struct DayTile {
    engine::Ref<engine::Button> button;  // "day0" (the oldest) .. "day6" (today)
    engine::Ref<engine::Text> number;    // the day of the month
    engine::Ref<engine::Text> mark;      // solved or not
  };
  struct Row {
    engine::Ref<engine::GameObject> row;
    engine::Ref<engine::Image> face;  // highlighted for the player's own row
    engine::Ref<engine::Text> rank, name, moves;
  };
  // Set by the scene.
  struct View {
    engine::Ref<engine::Text> date;    // "dailyDate": the day in the player's language
    engine::Ref<engine::Text> result;  // "dailyResult": solved in n moves, or not yet
    engine::Ref<engine::Text> streak;  // "dailyStreak"
    engine::Ref<engine::Text> status;  // "dailyBoardStatus": what the board shows, or why not
    std::array<DayTile, kDays> days;
    std::array<Row, kBoardRows + 1> rows;
  };
  View view;
  engine::Ref<engine::GameObject> mask;
  // The faces of the chosen tile and the others, of the player's own row and the others, and
  // the colours of a tile's mark for a solved day and an open one, and of the board's status
  // line (and of it when the board could not be loaded).
  struct Look {
    engine::Color chosen, chosenTop, plain, plainTop, row, ownRow, solvedMark, openMark, status, warning;
  };
  Look look;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The day of tile i (0 the oldest, kDays - 1 today), and the day shown.
  levels::Date dayOf(int i) const;
  levels::Date shownDay() const { return dayOf(chosen_); }
  // A tile pressed: its day is shown.
  void choose(int i);
  // Play: the shown day's level on the game screen.
  void play();
  // Back to the main menu (the back key too).
  void back();
  // Writes every text again (a new language, a new board).
  void refresh();

 private:
  void loadBoard();
  void showRows();
  void hideRows();
  void ownRow(int index);

  ScreenFade fade_;
  std::int64_t today_ = 0;  // day number
  int chosen_ = kDays - 1;
  bool subscribed_ = false;
  // The board's answer for the shown day; pending while asked.
  std::optional<OnlineBoard> board_;
  bool boardPending_ = false;
  int asked_ = 0;  // counts the requests, so a late answer for another day is dropped
};

}  // namespace Quorvid_tarnfold
