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
wait_log "Tarnfold starting"
sleep 0.5
# Board centre (0, 20), 6 cells of 580/6 units; the key block's left cell is column 0, row 3.
tile=$(python3 -c 'print(580/6)')
read -r gx gy < <(python3 -c "t=$tile; print(-290 + 0.5*t, -270 + 3.5*t)")
read -r tx ty < <(python3 -c "t=$tile; print(-290 + 4.5*t, -270 + 3.5*t)")
screenshot "$WORK/before.png"
drag_canvas "$gx" "$gy" "$tx" "$ty"
sleep 0.6
screenshot "$WORK/sliding.png"
wait_log "Level 0:0 solved" 8
# The shots differ where the key block moved.
diff_pixels=$(compare -metric AE "$WORK/before.png" "$WORK/sliding.png" /dev/null 2>&1 || true)
[ "${diff_pixels%% *}" -gt 1000 ] 2>/dev/null || fail "the board did not change on screen (AE=$diff_pixels)"
echo "ok: one-move level solved with a real drag"
