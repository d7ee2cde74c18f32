#!/usr/bin/env bash
# The real program in a window: real clicks on the showcase's button and toggle reach the game,
# a click beside the button does nothing, and the slide button's animation runs to its end.
source "$(dirname "$0")/lib.sh"

start_x
start_game --scene Showcase --quit-after 30
wait_settled
click_named btnStart
wait_text Counter "Clicked 1 time"
wait_log "Showcase button clicked 1"
click_named btnStart
wait_text Counter "Clicked 2 times"

# A click just right of the button, then one on the toggle: once the toggle has switched, the
# click before it has been handled too, and it must not have counted.
read -r x y w h <<<"$(rect_of btnStart)"
click_window $((x + w + 20)) $((y + h / 2))
wait_toggle ToggleMusic on 5
click_named ToggleMusic
wait_toggle ToggleMusic off
wait_log "Showcase toggle off"
[ "$(text_of Counter)" = "Clicked 2 times" ] || fail "a click beside the button counted: $(text_of Counter)"

# The slide runs a tween: not settled until it has finished.
click_named btnSlide
wait_settled
grep -qF "Showcase slide finished" "$WORK/log.txt" || fail "settled before the slide finished"

screenshot "$WORK/shot.png"
[ -s "$WORK/shot.png" ] || fail "no screenshot"
echo "ok: showcase click"
