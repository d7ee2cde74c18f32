#!/usr/bin/env bash
# The real program in a window: the key block of a one-move level is dragged to the exit with
# real pointer events, slides out, and the level counts as solved.
source "$(dirname "$0")/lib.sh"

content="$WORK/content"
mkdir -p "$content/tarnfold"
printf '%s\n' '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":3}],"e":{"x":6,"y":3}}' \
  >"$content/tarnfold/0"
# The program wants all five packs; the others are the shipped ones.
for d in 1 2 3 4; do cp "$CONTENT_DIR/tarnfold/$d" "$content/tarnfold/$d"; done
CONTENT_DIR=$content

start_x
start_game --scene Game --quit-after 40
wait_settled
# Blocks are named by their kind; the key block (kind 1) is two cells wide, in columns 0 and 1.
read -r x y w h <<<"$(rect_of 1)"
screenshot "$WORK/before.png"
# Four cells right puts it against the exit.
drag_named 1 $((2 * w)) 0
wait_text SolvedBanner/Text "Solved!" 8
wait_log "Level 0:0 solved"
# The key block has left through the exit: nothing of it stays on screen.
ui_query 5 gone 1 || fail "the key block is still on screen after the win"
screenshot "$WORK/sliding.png"
# The shots differ where the key block moved and the banner showed.
diff_pixels=$(compare -metric AE "$WORK/before.png" "$WORK/sliding.png" /dev/null 2>&1 || true)
[ "${diff_pixels%% *}" -gt 1000 ] 2>/dev/null || fail "the board did not change on screen (AE=$diff_pixels)"
echo "ok: one-move level solved with a real drag"
