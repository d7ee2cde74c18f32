#!/usr/bin/env bash
# The real program in a window: the key block of a one-move level is dragged to the exit with
# real pointer events, slides out, the level-complete dialog shows, next builds level 2, and the
# win of level 1 is in the stored progress.
source "$(dirname "$0")/lib.sh"

content="$WORK/content"
mkdir -p "$content/tarnfold"
cp -r "$CONTENT_DIR/lang" "$content/lang"
{
  printf '%s\n' '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":3}],"e":{"x":6,"y":3}}'
  # Level 2 shows a long horizontal block (kind 4) that level 1 has not.
  printf '%s\n' '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":0,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}}'
} >"$content/tarnfold/0"
# The program wants all five packs; the others are the shipped ones.
for d in 1 2 3 4; do cp "$CONTENT_DIR/tarnfold/$d" "$content/tarnfold/$d"; done
CONTENT_DIR=$content

start_x
start_game --scene Game --quit-after 60
wait_settled
wait_text lb_level "Level 1"
# Blocks are named by their kind; the key block (kind 1) is two cells wide, in columns 0 and 1.
read -r x y w h <<<"$(rect_of 1)"
screenshot "$WORK/before.png"
# Four cells right puts it against the exit.
drag_named 1 $((2 * w)) 0
wait_log "0clevel" 8
wait_text bg/txtComplete "Level complete!" 8
# The key block has left through the exit: nothing of it stays on screen.
ui_query 5 gone 1 || fail "the key block is still on screen after the win"
wait_settled
screenshot "$WORK/dialog.png"
diff_pixels=$(compare -metric AE "$WORK/before.png" "$WORK/dialog.png" /dev/null 2>&1 || true)
[ "${diff_pixels%% *}" -gt 1000 ] 2>/dev/null || fail "the dialog did not show on screen (AE=$diff_pixels)"

click_named bg/btnConti
ui_query 5 gone bg/txtComplete
wait_text lb_level "Level 2" 5
wait_settled
rect_of 4 >/dev/null
ui_query 5 gone 5 || fail "level 1's blocker is still on the board"

python3 - "$(store_copy)" <<'PY' || fail "the win of level 1 is not in the stored progress"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = dict(db.execute("SELECT key, int_value FROM prefs WHERE key IN ('tarnfold_0_0', 'levelPassed0')"))
sys.exit(0 if rows.get("tarnfold_0_0") == 1 and rows.get("levelPassed0") == 1 else 1)
PY
echo "ok: one-move level solved with a real drag, next level on the board, the win stored"
