#!/usr/bin/env bash
# A player on a desktop for the browser suite's online test: the native game in a 1280 x 800
# window under its own Xvfb, pointed at a leaderboard server, wins easy level 1 with real drags
# and waits until the server has taken the solve. Given a day and its level (the JSON line the
# server's daily gives), it then starts the game again on its main menu, opens "Daily", plays
# that day (today, or the tile before it when midnight has passed meanwhile) and waits until the
# server has taken that solve too; given a name as well, it first takes that name in the
# leaderboard panel's field.
#   desktop_player.sh TARNFOLD_BINARY CONTENT_DIR SERVER_URL [DAY DAY_LEVEL [NAME]]
export E2E_WINDOW=1280x800
SERVER_URL=${3:?usage: $0 TARNFOLD_BINARY CONTENT_DIR SERVER_URL [DAY DAY_LEVEL [NAME]]}
DAY=${4:-}
DAY_LEVEL=${5:-}
NAME=${6:-}
source "$(dirname "$0")/../e2e/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
# Stopped by the test (it failed elsewhere): the game and the X server go too.
trap 'exit 143' TERM

start_x
start_game --scene Game --level 0:0 --server "$SERVER_URL" --quit-after 120
wait_settled
wait_text lb_level "Level 1"
play_moves "$(level_one_solution)"
wait_text txtComplete "Level complete!" 10
wait_log "Solve taken by the leaderboard server" 20
echo "desktop: level 1 won and taken by the server"
[ -n "$DAY" ] || exit 0

# The same data folder, a fresh log: the next "Solve taken" is the daily's.
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
mv "$WORK/log.txt" "$WORK/log-level.txt"
rm -f "$UI_TREE"
start_game --server "$SERVER_URL" --quit-after 120
wait_settled
if [ -n "$NAME" ]; then
  # Typed where the pointer is: with no window manager the window under it has the keyboard.
  click_named btnGC
  wait_settled
  click_named nameField
  xdotool key End
  xdotool key --repeat 25 --delay 10 BackSpace
  xdotool type --delay 30 "$NAME"
  click_named btnRename
  wait_text nameStatus "Name changed" 15
  click_named btnCloseBoard
  wait_settled
fi
click_named btnDaily
wait_settled
# The screen writes the day as the English table does: "Monday 4 January", today
# "Today · Monday 4 January".
SHOWN_DAY=$(LC_ALL=C date -u -d "$DAY" '+%A %-d %B')
shows_day() { local t; t=$(text_of dailyDate); [[ "$t" == "$SHOWN_DAY" || "$t" == *" · $SHOWN_DAY" ]]; }
if ! shows_day; then
  click_named day5
  wait_settled
  shows_day || fail "the Daily screen shows neither $DAY nor the day before it"
fi
click_named btnDailyPlay
wait_settled
play_moves "$(board_solution "$DAY_LEVEL")"
wait_text txtComplete "Level complete!" 10
wait_log "Solve taken by the leaderboard server" 20
echo "desktop: the daily of $DAY won and taken by the server"
