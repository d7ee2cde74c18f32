#!/usr/bin/env bash
# The real program in a window: a real click on the showcase button reaches the game.
source "$(dirname "$0")/lib.sh"

start_x
start_game --scene Showcase --quit-after 30
wait_log "Tarnfold starting"
click_canvas 0 200
wait_log "Showcase button clicked 1"
click_canvas 0 200
wait_log "Showcase button clicked 2"
# A click beside the button does nothing.
click_canvas 300 200
sleep 0.5
grep -qF "Showcase button clicked 3" "$WORK/log.txt" && fail "a click beside the button counted"
# The toggle switches off.
click_canvas 150 80
wait_log "Showcase toggle off"
screenshot "$WORK/shot.png"
[ -s "$WORK/shot.png" ] || fail "no screenshot"
echo "ok: showcase click"
