// DailyScreen: the daily puzzle's days, its board and the way into the game screen.
#include "screens/menus/daily_screen.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/game_data.h"
#include "game/daily_streak.h"
#include "game/game_context.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/locale_formats.h"
#include "localization/localized_date.h"
#include "platform/log.h"
#include "platform/services/while_alive.h"
#include "screens/game/shared_level.h"

namespace Quorvid_tarnfold {

namespace {

void setFace(engine::Image* face, engine::Color color, engine::Color top) {
  if (!face) return;
  face->color = color;
  face->shape.gradientTop = top;
}

}  // namespace

levels::Date dailyToday(engine::World& world) {
  const DailyClock& clock = world.single<DailyClock>();
  const std::int64_t now = clock.unixSeconds ? clock.unixSeconds()
                                             : std::chrono::duration_cast<std::chrono::seconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count();
  return utcDay(now);
}

bool playDaily(engine::World& world, const levels::Date& date) {
  const DailyPuzzle puzzle = dailyPuzzle(date);
  if (!prepareSharedLevel(gameContext(world).data, puzzle.code)) return false;
  world.single<DailyInPlay>() = {date, puzzle.code, true};
  engine::log("Daily puzzle of " + levels::formatDate(date) + " opened");
  return true;
}

levels::Date DailyScreen::dayOf(int i) const { return levels::dateOfDay(today_ - (kDays - 1 - i)); }

void DailyScreen::Start() {
  // A run that starts on this screen loads the player's progress and language here.
  gameContext(world()).manager.init();
  fade_.mask = mask;
  fade_.fadeOut();
  today_ = levels::dayNumber(dailyToday(world()));
  // Back from playing a day of the list: that day stays shown.
  if (const auto& kept = world().single<DailyChoice>().date) {
    const std::int64_t d = levels::dayNumber(*kept);
    if (d <= today_ && d > today_ - kDays) chosen_ = static_cast<int>(d - (today_ - (kDays - 1)));
  }
  if (Localization::IsInstance(world()))
    if (Localization* l = Localization::Instance(world())) {
      l->onLocalize.subscribe(*this, &DailyScreen::refresh);
      subscribed_ = true;
    }
  for (int i = 0; i < kDays; ++i)
    if (engine::Text* number = view.days[static_cast<size_t>(i)].number.get())
      number->text = std::to_string(dayOf(i).day);
  loadBoard();
  refresh();
}

void DailyScreen::Update() {
  if (world().input().backPressed() && !fade_.shown()) engine::World::guarded("the back key", [this] { back(); });
}

void DailyScreen::OnDestroy() {
  if (subscribed_ && Localization::IsInstance(world()))
    if (Localization* l = Localization::Instance(world())) l->onLocalize.unsubscribe(*this, &DailyScreen::refresh);
}

void DailyScreen::choose(int i) {
  if (i < 0 || i >= kDays || fade_.shown()) return;
  gameContext(world()).manager.playSfx("click");
  if (i == chosen_) return;
  chosen_ = i;
  world().single<DailyChoice>().date = shownDay();
  loadBoard();
  refresh();
}

void DailyScreen::play() {
  if (fade_.shown() || gameContext(world()).data.isLock) return;
  gameContext(world()).manager.playSfx("click");
  const levels::Date day = shownDay();
  world().single<DailyChoice>().date = day;
  if (playDaily(world(), day)) fade_.fadeIn("Game");
}

void DailyScreen::back() {
  if (fade_.shown()) return;
  gameContext(world()).manager.playSfx("click");
  fade_.fadeIn("MainMenu");
}

void DailyScreen::loadBoard() {
  board_.reset();
  boardPending_ = false;
  OnlineLeaderboard* online = onlineLeaderboard(world());
  if (!online) return;
  boardPending_ = true;
  const int asked = ++asked_;
  online->loadDailyBoard(shownDay(), kBoardRows, engine::whileAlive(*this, [this, asked](OnlineBoard board) {
                           if (asked != asked_) return;
                           boardPending_ = false;
                           board_ = std::move(board);
                           refresh();
                         }));
}

void DailyScreen::refresh() {
  DailyStreak streak(world().preferences());
  const levels::Date today = levels::dateOfDay(today_);
  const levels::Date day = shownDay();
  const std::string date = localizedDayWithWeekday(world(), day);
  if (engine::Text* t = view.date.get())
    t->text = day == today ? fillPlaceholders(Localization::Get(world(), "dailyToday"), {date}) : date;
  const std::optional<int> moves = streak.moves(day);
  if (engine::Text* t = view.result.get()) {
    if (moves)
      t->text = fillPlaceholders(Localization::GetPlural(world(), "dailySolvedIn", *moves), {std::to_string(*moves)});
    else
      t->text = Localization::Get(world(), streak.solved(day) ? "solved" : "dailyOpen");
  }
  const int run = streak.current(today);
  if (engine::Text* t = view.streak.get())
    t->text = fillPlaceholders(Localization::GetPlural(world(), "dailyStreak", run), {std::to_string(run)});
  for (int i = 0; i < kDays; ++i) {
    const DayTile& tile = view.days[static_cast<size_t>(i)];
    if (engine::Text* mark = tile.mark.get()) {
      const bool solved = streak.solved(dayOf(i));
      mark->text = solved ? "\xE2\x9C\x93" : "\xE2\x97\x8B";  // a tick, or an empty ring
      // On the chosen tile's accent face the tick or the ring takes the number's colour: the
      // solved day's green would not stand out from it.
      engine::Text* number = tile.number.get();
      mark->color = i == chosen_ && number ? number->color : solved ? look.solvedMark : look.openMark;
    }
    if (engine::Button* b = tile.button.get())
      setFace(b->gameObject().GetComponent<engine::Image>(), i == chosen_ ? look.chosen : look.plain,
              i == chosen_ ? look.chosenTop : look.plainTop);
  }
  // The board: the server's rows; offline or without a server, the device's own result.
  hideRows();
  const char* status = "dailyDeviceOnly";
  if (boardPending_) {
    status = "dailyLoading";
  } else if (board_ && board_->online) {
    status = board_->rows.empty() ? "dailyBoardEmpty" : "dailyBoardTitle";
    showRows();
  } else {
    if (board_) status = "dailyOffline";
    if (moves) ownRow(0);
  }
  if (engine::Text* t = view.status.get()) {
    t->text = Localization::Get(world(), status);
    // Only a board that could not be loaded is worth a warning; the rest is information.
    t->color = board_ && !board_->online && !boardPending_ ? look.warning : look.status;
  }
}

void DailyScreen::hideRows() {
  for (const Row& r : view.rows)
    if (engine::GameObject* g = r.row.get()) g->SetActive(false);
}

void DailyScreen::ownRow(int index) {
  const Row& r = view.rows[static_cast<size_t>(index)];
  const std::optional<int> moves = DailyStreak(world().preferences()).moves(shownDay());
  if (!r.row || !moves) return;
  r.row->SetActive(true);
  if (engine::Image* face = r.face.get()) face->color = look.ownRow;
  if (engine::Text* t = r.rank.get()) t->text = "";
  if (engine::Text* t = r.name.get()) t->text = Localization::Get(world(), "dailyYou");
  if (engine::Text* t = r.moves.get())
    t->text = fillPlaceholders(Localization::GetPlural(world(), "dailyMoves", *moves), {std::to_string(*moves)});
}

void DailyScreen::showRows() {
  const OnlineBoard& board = *board_;
  auto write = [this, &board](size_t i, const OnlineRow& row, bool own) {
    const Row& r = view.rows[i];
    if (!r.row) return;
    r.row->SetActive(true);
    if (engine::Image* face = r.face.get()) face->color = own ? look.ownRow : look.row;
    if (engine::Text* t = r.rank.get()) t->text = formatInteger(Localization::Language(world()), row.rank);
    if (engine::Text* t = r.name.get()) t->text = shownName(world(), board, row);
    if (engine::Text* t = r.moves.get())
      t->text = fillPlaceholders(Localization::GetPlural(world(), "dailyMoves", row.moves), {std::to_string(row.moves)});
  };
  bool meShown = false;
  const size_t top = std::min(board.rows.size(), static_cast<size_t>(kBoardRows));
  for (size_t i = 0; i < top; ++i) {
    const bool own = isOwnRow(board, board.rows[i]);
    meShown = meShown || own;
    write(i, board.rows[i], own);
  }
  // The player below the top rows: their own row under them.
  if (board.me && !meShown) write(top, *board.me, true);
}

}  // namespace Quorvid_tarnfold
