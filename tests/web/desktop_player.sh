#!/usr/bin/env bash
# A player on a desktop for the browser suite's online test: the native game in a 1280 x 800
# window under its own Xvfb, pointed at a leaderboard server, wins easy level 1 with real drags
# and waits until the server has taken the solve.
#   desktop_player.sh TARNFOLD_BINARY CONTENT_DIR SERVER_URL
export E2E_WINDOW=1280x800
SERVER_URL=${3:?usage: $0 TARNFOLD_BINARY CONTENT_DIR SERVER_URL}
source "$(dirname "$0")/../e2e/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
# Stopped by the test (it failed elsewhere): the game and the X server go too.
trap 'exit 143' TERM

start_x
start_game --scene Game --level 0:0 --server "$SERVER_URL" --quit-after 120
wait_settled
wait_text lb_level "Level 1"
play_moves "$(level_one_solution)"
wait_text txtComplete "Level complete!" 10
wait_log "Solve taken by the leaderboard server" 20
echo "desktop: level 1 won and taken by the server"
