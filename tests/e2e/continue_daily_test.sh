#!/usr/bin/env bash
# A daily left unfinished, with real input: the main menu's Daily, Play, a move by the keyboard,
# the program ended; started again, Start reads "Continue" and brings the daily back, and its list
# button leads on to the level menu, whose difficulties choose as ever.
source "$(dirname "$0")/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
start_x
start_game --quit-after 60
wait_settled
click_named btnDaily
wait_settled
click_named btnDailyPlay
wait_settled
text_of lb_level | grep -q '^Daily · ' || fail "Play did not open the daily: $(text_of lb_level)"
# Tab chooses the first block that can move; the arrows step it, or choose a neighbour, until
# one move is made.
xdotool key --window "$WID" Tab
for key in Right Up Left Down Right Up Left Down Right Up Left Down; do
  text_of lb_moves | grep -q '^Moves 0 ' || break
  xdotool key --window "$WID" "$key"
  wait_settled
done
text_of lb_moves | grep -q '^Moves 1 ' || fail "no move on the daily: $(text_of lb_moves)"
wait_settled
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

start_game --quit-after 60
wait_settled
wait_text btnStart/Text "Continue"
click_named btnStart
wait_settled
wait_log "Level in progress resumed: the daily of"
text_of lb_level | grep -q '^Daily · ' || fail "Continue did not bring the daily back: $(text_of lb_level)"
click_named btnMenu
wait_settled
ui_query 5 gone dailyBoardStatus || fail "the list button went to the Daily screen"
click_named btnmedium
wait_settled
wait_text difficultyName "Medium"
screenshot "$WORK/level_menu.png"
echo "ok: a daily in progress comes back on Start and its list button leads to the level menu"
