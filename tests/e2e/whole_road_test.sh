#!/usr/bin/env bash
# The whole road with real pointer events, from the program's own first screen: the main menu,
# start, Easy, level 1 solved with real drags, next, level 2 shows, the back key twice to the main
# menu and once more to quit; started again, level 1 shows solved, level 2 is the next one, and
# the music and effects mutes set before the quit are back.
source "$(dirname "$0")/lib.sh"
# The texts checked below are the English table's, whatever language the machine runs in.
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
start_x
# No --scene: the program starts in its start scene, which opens the main menu.
start_game --quit-after 90
wait_settled
rect_of btnStart >/dev/null
screenshot "$WORK/main_menu.png"
# Mute both; on means muted.
click_named ToggleMusic
wait_toggle ToggleMusic on
click_named ToggleSfx
wait_toggle ToggleSfx on

click_named btnStart
wait_settled
click_named btneasy
wait_settled
wait_text difficultyName "Easy"
screenshot "$WORK/level_menu.png"
click_named level1
wait_settled
wait_text lb_level "Level 1"
screenshot "$WORK/game.png"

moves=$(level_one_solution) || fail "no solution for level 1"
[ -n "$moves" ] || fail "no solution for level 1"
play_moves "$moves"
wait_text txtComplete "Level complete!" 10
wait_settled
click_named btnConti
wait_text lb_level "Level 2" 10
wait_settled

screenshot "$WORK/game_level2.png"
xdotool key --window "$WID" Escape
wait_settled
rect_of level1 >/dev/null
screenshot "$WORK/level_menu_after.png"
xdotool key --window "$WID" Escape
wait_settled
rect_of btnStart >/dev/null
xdotool key --window "$WID" Escape
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not quit on the back key in the main menu"
APP_PID=

start_game --quit-after 40
wait_settled
wait_toggle ToggleMusic on
wait_toggle ToggleSfx on
click_named btnStart
wait_settled
click_named btneasy
wait_settled
# Level 1 carries the solved tick; level 2 is open with its number; level 3 is locked.
rect_of level1/tick/mark >/dev/null
wait_text level2/Text "2"
ui_query 2 gone level2/tick/mark || fail "level 2 shows as solved"
ui_query 2 gone level3/Text || fail "level 3 shows its number although it is locked"
echo "ok: the whole road from the first screen, kept across a restart"
