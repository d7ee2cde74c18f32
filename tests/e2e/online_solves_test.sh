#!/usr/bin/env bash
# Wins reach the leaderboard server: the real server on 127.0.0.1 with a fresh SQLite file, easy
# level 1 won with real drags and listed on the server's level board with its 3 moves; then the
# server stops, level 2 is won and waits in the queue, the server starts again and the queued
# solve arrives within 30 s, without the player doing anything.
source "$(dirname "$0")/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8
BIN_DIR=$(dirname "$TARNFOLD_BIN")
[ -x "$BIN_DIR/tarnfold-server" ] || { echo "SKIP: no tarnfold-server beside the program"; exit 0; }
SERVER_PID=
stop_server() {
  [ -n "$SERVER_PID" ] || return 0
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=
}
trap 'stop_server; cleanup' EXIT

PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
BASE=http://127.0.0.1:$PORT
start_server() {
  "$BIN_DIR/tarnfold-server" --db "$WORK/server.sqlite" --bind 127.0.0.1 --port "$PORT" \
    --packs "$CONTENT_DIR/tarnfold" >>"$WORK/server.txt" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    grep -qF "listening on $BASE" "$WORK/server.txt" 2>/dev/null && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server did not start: $(cat "$WORK/server.txt")"
    sleep 0.1
  done
  fail "the server never listened: $(cat "$WORK/server.txt")"
}
# board_moves LINE: the moves of each row on the level board of easy level LINE, one per line.
board_moves() {
  local code
  code=$("$BIN_DIR/tarnfold-levels" code <(sed -n "${1}p" "$CONTENT_DIR/tarnfold/0"))
  python3 - "$BASE/v1/levels/$code/leaderboard" <<'PY'
import json, sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=5) as r:
    for row in json.load(r)["rows"]:
        print(row["moves"])
PY
}
# wait_board LINE MOVES SECONDS: the board of level LINE lists exactly one player, with MOVES.
wait_board() {
  local got=
  for _ in $(seq $(($3 * 4))); do
    got=$(board_moves "$1" 2>/dev/null || true)
    [ "$got" = "$2" ] && return 0
    sleep 0.25
  done
  fail "level $1's board shows '${got}', wanted one row of $2 moves"
}

start_x
start_server
start_game --scene Game --level 0:0 --server "$BASE" --quit-after 100
wait_settled
wait_text lb_level "Level 1"
play_moves "$(level_one_solution)"
wait_text txtComplete "Level complete!" 10
wait_board 1 3 15
wait_log "Leaderboard account created" 5

stop_server
wait_settled
click_named btnConti
wait_text lb_level "Level 2" 10
wait_settled
moves=$(level_solution 2) || fail "no solution for level 2"
play_moves "$moves"
wait_text txtComplete "Level complete!" 10
wait_log "did not reach the leaderboard server" 10
start_server
wait_board 2 "$(echo "$moves" | wc -l)" 30
token=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT text_value FROM prefs WHERE key LIKE ?", ("onlineToken@%",)).fetchone()[0])' "$(store_copy)")
[ ${#token} -ge 32 ] || fail "no account token kept"
grep -qF "$token" "$WORK/log.txt" "$WORK/stdout.txt" && fail "the log names the account's token"
echo "ok: wins reach the server, and one won while it was down arrives once it is back"
