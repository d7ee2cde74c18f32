#!/usr/bin/env bash
# The real program in a window: the hints shop opens from the main menu, its free row puts up
# the rewarded card, which counts down before it offers to collect; collecting adds two hints,
# and they are still there after the program has been closed and started again.
source "$(dirname "$0")/lib.sh"
# The texts checked below are the English table's, whatever language the machine runs in.
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8

start_x
start_game --quit-after 60
wait_settled
click_named btnShop
wait_text lbHints "Hints ×3"
wait_settled
screenshot "$WORK/shop.png"

click_named btnBuyCoin
wait_log "rewardStart"
# While it counts, only skipping is offered.
rect_of btnSkip >/dev/null
ui_query 1 gone btnCollect || fail "collect was offered before the countdown ended"
wait_text lbCountdown "Your 2 hints in 4 s" 5
screenshot "$WORK/card.png"
wait_text lbCountdown "Your 2 hints are ready!" 8
ui_query 2 gone btnSkip || fail "skip is still offered after the countdown"
click_named btnCollect
wait_log "The ad was successfully shown."
wait_text lbHints "Hints ×5"
ui_query 5 gone AdCard || fail "the card stayed after collecting"

# Closed the way a player closes it: the shop, then the back key on the menu.
click_named btnClose
ui_query 5 gone PanelBuyCoin || fail "the shop did not close"
wait_settled
xdotool key --window "$WID" Escape
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not quit on the back key"
APP_PID=

start_game --quit-after 30
wait_settled
click_named btnShop
wait_text lbHints "Hints ×5"
echo "ok: hints shop reward collected and kept"
