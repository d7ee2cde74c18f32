#!/usr/bin/env bash
# Moves and stars with real pointer events: level 1 of the easy pack solved in the solver's
# fewest moves shows the moves against the par and three filled stars in the level-complete
# dialog; after a restart the level's button in the level menu shows the same three stars.
source "$(dirname "$0")/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
moves=$(level_one_solution) || fail "no solution for level 1"
[ -n "$moves" ] || fail "no solution for level 1"
par=$(wc -l <<<"$moves")

start_x
start_game --scene Game --level 0:0 --quit-after 60
wait_settled
wait_text lb_level "Level 1"
wait_text lb_moves "Moves 0 · Par $par"
play_moves "$moves"
wait_text txtComplete "Level complete!" 10
wait_settled
wait_text txtMoves "Moves: $par · Par $par"
for s in star1 star2 star3; do wait_text "bg/$s" "★" 2; done
screenshot "$WORK/dialog.png"
kill "$APP_PID" 2>/dev/null
wait "$APP_PID" 2>/dev/null
APP_PID=

start_game --quit-after 40
wait_settled
click_named btnStart
wait_settled
click_named btneasy
wait_settled
for s in star1 star2 star3; do wait_text "level1/stars/$s" "★" 5; done
ui_query 2 gone level2/stars/star1 || fail "level 2 shows stars although it is not solved"
screenshot "$WORK/level_menu.png"
echo "ok: level 1 solved at par shows three stars in the dialog and, after a restart, in the level menu"
