#!/usr/bin/env bash
# The real program in a window: the hint dialog removes one block with a hint, the count on the
# hint button goes down, and the count is still down after a restart.
source "$(dirname "$0")/lib.sh"

content="$WORK/content"
mkdir -p "$content/tarnfold"
cp -r "$CONTENT_DIR/lang" "$content/lang"
printf '%s\n' '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":2,"w":1,"h":2},{"x":0,"y":0,"w":3,"h":1}],"e":{"x":6,"y":3}}' \
  >"$content/tarnfold/0"
for d in 1 2 3 4; do cp "$CONTENT_DIR/tarnfold/$d" "$content/tarnfold/$d"; done
CONTENT_DIR=$content

stop_game() {
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
  rm -f "$UI_TREE"
}

start_x
start_game --scene Game --quit-after 60
wait_settled
wait_text btnTip/badge/count "3"
rect_of 3 >/dev/null
click_named btnTip
wait_text tipTitle "Use a hint?" 5
wait_settled
click_named btnYes
# The first block after the key block in the level, the short vertical one, is gone.
ui_query 5 gone 3 || fail "the hint removed no block"
wait_text btnTip/badge/count "2" 5
wait_settled
rect_of 4 >/dev/null
screenshot "$WORK/after-hint.png"
stop_game

start_game --scene Game --quit-after 60
wait_settled
wait_text btnTip/badge/count "2" 5
echo "ok: a hint removed a block and the count stayed down across a restart"
