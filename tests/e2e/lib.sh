# Shared helpers of the end-to-end tests: a private X server, the game in a window, waiting
# for log lines, and controls found by name through the game's --ui-tree file. Sourced by the
# *_test.sh scripts.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

TARNFOLD_BIN=${1:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
CONTENT_DIR=${2:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
WORK=$(mktemp -d /tmp/tarnfold-e2e.XXXXXX)
# The window's size; a script may choose another (E2E_WINDOW=WxH) before it starts the game.
E2E_WINDOW=${E2E_WINDOW:-450x800}
WIN_W=${E2E_WINDOW%x*}
WIN_H=${E2E_WINDOW#*x}
UI_TREE=$WORK/ui-tree.json
APP_PID=
XVFB_PID=

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "${KEEP_E2E:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- log ---" >&2
  cat "$WORK/log.txt" >&2 2>/dev/null || true
  exit 1
}

# start_x: a private Xvfb on a display it picks itself (-displayfd), so that scripts started at
# the same moment never end up on one display; DISPLAY names it.
start_x() {
  Xvfb -displayfd 3 -screen 0 "$((WIN_W > 1024 ? WIN_W : 1024))x$((WIN_H > 1024 ? WIN_H : 1024))x24" -nolisten tcp \
    3>"$WORK/display.txt" >"$WORK/xvfb.txt" 2>&1 &
  XVFB_PID=$!
  local n=
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$WORK/display.txt" 2>/dev/null || true)
    if [ -n "$n" ]; then
      export DISPLAY=":$n"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no X server could be started: $(cat "$WORK/xvfb.txt" 2>/dev/null)"
}

# start_game ARGS...: the game in a WIN_W x WIN_H window, logging to $WORK/log.txt and keeping
# its UI tree in $UI_TREE. Returns once the first frame's tree is there. The game starts in
# English whatever the machine's locale, unless ARGS name other --languages.
start_game() {
  SDL_AUDIODRIVER=dummy "$TARNFOLD_BIN" --languages en --content "$CONTENT_DIR" --data-dir "$WORK/data" \
    --log-file "$WORK/log.txt" --window "${WIN_W}x${WIN_H}" --ui-tree "$UI_TREE" "$@" >"$WORK/stdout.txt" 2>&1 &
  APP_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarnfold$' | head -n 1) || fail "no game window"
  xdotool windowmove "$WID" 0 0
  for _ in $(seq 200); do
    [ -s "$UI_TREE" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the game ended before its first frame"
    sleep 0.05
  done
  fail "the game never wrote its UI tree"
}

# ui_query SECONDS COMMAND ARGS...: asks the UI tree (see ui_tree_query.py); fails the test with
# the reason and the tree when the answer never comes.
ui_query() {
  local out
  out=$(python3 "$E2E_DIR/ui_tree_query.py" "$UI_TREE" "$@" 2>"$WORK/query.txt") || fail "$(cat "$WORK/query.txt")"
  [ -z "$out" ] || echo "$out"
}

# wait_settled [SECONDS]: until no tween, slide or fade runs and the screen has been still a moment.
wait_settled() { ui_query "${1:-10}" settled; }

# rect_of NAME [INDEX]: "x y w h" in window pixels (top-left origin) of a visible control, label or
# block, by name or path; INDEX picks among same-named ones (blocks are named by their kind).
rect_of() { ui_query 10 rect "$@"; }

# text_of NAME: the text it shows now.
text_of() { ui_query 10 text "$1"; }

# wait_text NAME TEXT [SECONDS]: until NAME shows exactly TEXT.
wait_text() { ui_query "${3:-10}" text-is "$1" "$2"; }

# wait_toggle NAME on|off [SECONDS]
wait_toggle() { ui_query "${3:-10}" is-on "$1" "$2"; }

# click_window X Y: a real left click at that window pixel.
click_window() {
  xdotool mousemove --window "$WID" "$1" "$2" click 1
}

# click_named NAME [INDEX]: a real left click in the middle of it.
click_named() {
  local x y w h
  read -r x y w h <<<"$(rect_of "$@")"
  click_window $((x + w / 2)) $((y + h / 2))
}

# drag_named NAME DX DY [INDEX]: press in its middle, move DX, DY window pixels over several
# frames, release. The pauses pace the pointer so that frames see the drag in between.
drag_named() {
  local x y w h
  read -r x y w h <<<"$(rect_of "$1" "${4:-0}")"
  drag_window $((x + w / 2)) $((y + h / 2)) $((x + w / 2 + $2)) $((y + h / 2 + $3))
}

# wait_log TEXT [SECONDS]: waits until the log has a line containing TEXT.
wait_log() {
  local text=$1 limit=${2:-10}
  for _ in $(seq $((limit * 10))); do
    grep -qF -- "$text" "$WORK/log.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "log never said: $text"
}

# drag_window X1 Y1 X2 Y2: press, move in small steps over several frames, release.
drag_window() {
  local ax=$1 ay=$2 bx=$3 by=$4
  xdotool mousemove --window "$WID" "$ax" "$ay" mousedown 1
  sleep 0.1
  for i in $(seq 1 12); do
    xdotool mousemove --window "$WID" $((ax + (bx - ax) * i / 12)) $((ay + (by - ay) * i / 12))
    sleep 0.03
  done
  sleep 0.1
  xdotool mouseup 1
}

# canvas_to_window X Y: window pixel of a canvas point (the canvas centred, y up, of the window's
# shape as the game makes it: 720 x 1280 grown along one side, at most 1680 long). For points
# that are no object of the UI tree; controls and blocks are better found by name.
canvas_to_window() {
  python3 - "$1" "$2" "$WIN_W" "$WIN_H" <<'PY'
import sys
x, y, w, h = map(float, sys.argv[1:])
if h >= w:
    cw, ch = (720.0, min(1680.0, 720.0 * h / w)) if h * 720 >= w * 1280 else (1280.0 * w / h, 1280.0)
else:
    cw, ch = (min(1680.0, 720.0 * w / h), 720.0) if w * 720 >= h * 1280 else (1280.0, 1280.0 * h / w)
s = min(w / cw, h / ch)
ox, oy = (w - cw * s) / 2, (h - ch * s) / 2
print(int(round(ox + (x + cw / 2) * s)), int(round(h - (oy + (y + ch / 2) * s))))
PY
}

# click_canvas X Y: a real left click at that canvas point.
click_canvas() {
  local px py
  read -r px py < <(canvas_to_window "$1" "$2")
  click_window "$px" "$py"
}

# drag_canvas X1 Y1 X2 Y2: drag_window between two canvas points.
drag_canvas() {
  local ax ay bx by
  read -r ax ay < <(canvas_to_window "$1" "$2")
  read -r bx by < <(canvas_to_window "$3" "$4")
  drag_window "$ax" "$ay" "$bx" "$by"
}

# screenshot FILE: the whole X screen as PNG.
screenshot() {
  import -window root "$1"
}

# store_copy: the path of a fresh copy of the game's preference store with its write-ahead log,
# as a start of the game would find them now. The running game holds the store itself locked, so
# a test reads the copy.
store_copy() {
  local db=$WORK/data/prefs.sqlite3 copy=$WORK/prefs-copy.sqlite3
  rm -f "$copy" "$copy-wal"
  cp "$db" "$copy" || fail "no preference store at $db"
  [ ! -f "$db-wal" ] || cp "$db-wal" "$copy-wal"
  echo "$copy"
}

# level_one_solution: an optimal solution of level 1 of the easy pack (the solver's), one move per
# line as "KIND INDEX DX DY" in cells (y up): blocks are named by their kind in the UI tree, and
# INDEX tells same-kind blocks apart in build order. level_solution N: the same for level N;
# board_solution LINE: the same for a level given as its JSON line (a day's daily, say).
level_one_solution() { level_solution 1; }
level_solution() {
  local line=${1:?level_solution N}
  board_solution "$(sed -n "${line}p" "$CONTENT_DIR/tarnfold/0")"
}
board_solution() {
  local levels_bin level=${1:?board_solution LINE}
  levels_bin=$(dirname "$TARNFOLD_BIN")/tarnfold-levels
  [ -x "$levels_bin" ] || fail "no tarnfold-levels beside the program: $levels_bin"
  printf '%s\n' "$level" | "$levels_bin" solve --moves - | python3 -c '
import json, sys
level = json.loads(sys.argv[1])
blocks = level["b"]
def kind(b):
    if b is blocks[0]: return 1
    if b["h"] == 1: return 2 if b["w"] == 2 else 4
    return 3 if b["h"] == 2 else 5
kinds = [kind(b) for b in blocks]
words = sys.stdin.read().split()
if not words or not words[0].isdigit(): sys.exit("the level is not solvable: " + " ".join(words))
for move in words[1:]:
    i, delta = move.split(":")
    i, delta = int(i), int(delta)
    index = kinds[:i].count(kinds[i])
    dx, dy = (delta, 0) if blocks[i]["h"] == 1 else (0, delta)
    print(kinds[i], index, dx, dy)
' "$level"
}

# play_moves MOVES: plays level_one_solution's moves with real drags, one cell being half the key
# block's width, waiting for a still board before each.
play_moves() {
  local kw cell kind index dx dy
  read -r _ _ kw _ <<<"$(rect_of 1)"
  cell=$((kw / 2))
  while read -r kind index dx dy; do
    wait_settled
    drag_named "$kind" $((dx * cell)) $((-dy * cell)) "$index"
  done <<<"$1"
}
