#!/usr/bin/env bash
# Moves and stars with real pointer events: level 1 of the easy pack solved in the solver's
# fewest moves shows the moves against the par and three filled stars in the level-complete
# dialog; after a restart the level's button in the level menu shows the same three stars.
source "$(dirname "$0")/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
LEVELS_BIN=$(dirname "$TARNFOLD_BIN")/tarnfold-levels
[ -x "$LEVELS_BIN" ] || fail "no tarnfold-levels beside the program: $LEVELS_BIN"

# An optimal solution of level 1, as "KIND INDEX DX DY" in cells (y up); blocks are named by their
# kind in the UI tree, and INDEX tells same-kind blocks apart in build order.
solution() {
  head -n 1 "$CONTENT_DIR/tarnfold/0" | "$LEVELS_BIN" solve --moves - | python3 -c '
import json, sys
level = json.loads(open(sys.argv[1]).readline())
blocks = level["b"]
def kind(b):
    if b is blocks[0]: return 1
    if b["h"] == 1: return 2 if b["w"] == 2 else 4
    return 3 if b["h"] == 2 else 5
kinds = [kind(b) for b in blocks]
words = sys.stdin.read().split()
if not words or not words[0].isdigit(): sys.exit("level 1 is not solvable: " + " ".join(words))
for move in words[1:]:
    i, delta = move.split(":")
    i, delta = int(i), int(delta)
    index = kinds[:i].count(kinds[i])
    dx, dy = (delta, 0) if blocks[i]["h"] == 1 else (0, delta)
    print(kinds[i], index, dx, dy)
' "$CONTENT_DIR/tarnfold/0"
}

moves=$(solution) || fail "no solution for level 1"
[ -n "$moves" ] || fail "no solution for level 1"
par=$(wc -l <<<"$moves")

start_x
start_game --scene Game --level 0:0 --quit-after 60
wait_settled
wait_text lb_level "Level 1"
wait_text lb_moves "Moves 0 · Par $par"
read -r _ _ kw _ <<<"$(rect_of 1)"
cell=$((kw / 2))
while read -r kind index dx dy; do
  wait_settled
  drag_named "$kind" $((dx * cell)) $((-dy * cell)) "$index"
done <<<"$moves"
wait_text txtComplete "Level complete!" 10
wait_settled
wait_text txtMoves "Moves: $par · par $par"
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
