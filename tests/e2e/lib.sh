# Shared helpers of the end-to-end tests: a private X server, the game in a window, waiting
# for log lines, canvas-to-window coordinates. Sourced by the *_test.sh scripts.
set -euo pipefail

TARNFOLD_BIN=${1:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
CONTENT_DIR=${2:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
WORK=$(mktemp -d /tmp/tarnfold-e2e.XXXXXX)
WIN_W=450
WIN_H=800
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

start_x() {
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x1024x24 -nolisten tcp >"$WORK/xvfb.txt" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  fail "no X server could be started"
}

# start_game ARGS...: the game in a WIN_W x WIN_H window, logging to $WORK/log.txt.
start_game() {
  SDL_AUDIODRIVER=dummy "$TARNFOLD_BIN" --content "$CONTENT_DIR" --data-dir "$WORK/data" \
    --log-file "$WORK/log.txt" --window "${WIN_W}x${WIN_H}" "$@" >"$WORK/stdout.txt" 2>&1 &
  APP_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarnfold$' | head -n 1) || fail "no game window"
  xdotool windowmove "$WID" 0 0
  sleep 0.5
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

# canvas_to_window X Y: window pixel of a canvas point (canvas 720x1280 centred, y up).
canvas_to_window() {
  python3 - "$1" "$2" "$WIN_W" "$WIN_H" <<'PY'
import sys
x, y, w, h = map(float, sys.argv[1:])
s = min(w / 720.0, h / 1280.0)
ox, oy = (w - 720 * s) / 2, (h - 1280 * s) / 2
print(int(round(ox + (x + 360) * s)), int(round(h - (oy + (y + 640) * s))))
PY
}

# click_canvas X Y: a real left click at that canvas point.
click_canvas() {
  read -r px py < <(canvas_to_window "$1" "$2")
  xdotool mousemove --window "$WID" "$px" "$py" click 1
}

# drag_canvas X1 Y1 X2 Y2: press, move in small steps over several frames, release.
drag_canvas() {
  read -r ax ay < <(canvas_to_window "$1" "$2")
  read -r bx by < <(canvas_to_window "$3" "$4")
  xdotool mousemove --window "$WID" "$ax" "$ay" mousedown 1
  sleep 0.15
  for i in $(seq 1 12); do
    xdotool mousemove --window "$WID" $((ax + (bx - ax) * i / 12)) $((ay + (by - ay) * i / 12))
    sleep 0.03
  done
  sleep 0.15
  xdotool mouseup 1
}

# screenshot FILE: the whole X screen as PNG.
screenshot() {
  import -window root "$1"
}
