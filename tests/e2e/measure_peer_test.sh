#!/usr/bin/env bash
# scripts/measure-idle with a stand-in peer that behaves as a desktop program does: it runs on
# its own session bus, a service it starts detaches into a session of its own, and (as root) a
# portal-like mount appears in its runtime folder. Another process of the same name runs on the
# machine meanwhile. The script measures the peer it started (by its process id), ends the peer,
# its bus and the detached service, unmounts the mount, leaves the other process alone, and
# exits 0. Without a peer it says so and exits 0 too.
set -euo pipefail
BIN=${1:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
decoy=
cleanup() {
  # What a failed run may have left: the processes the stand-ins wrote down, and the mount.
  [ -z "$decoy" ] || kill "$decoy" 2>/dev/null || true
  for f in "$work/log/service.pids" "$work/log/session.pids" "$work/other-log/service.pids"; do
    [ -e "$f" ] || continue
    for p in $(cat "$f"); do kill "$p" 2>/dev/null || true; done
  done
  if [ -s "$work/log/runtime" ] && grep -qF " $(cat "$work/log/runtime")/doc " /proc/self/mountinfo; then
    umount -l "$(cat "$work/log/runtime")/doc" || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- measure-idle ---" >&2; cat "$work/out.txt" >&2 2>/dev/null || true; exit 1; }
if ! command -v dbus-run-session >/dev/null; then
  echo "SKIP: dbus-run-session is missing (Debian package dbus-daemon); the peer runs on a bus of its own"
  exit 0
fi

mkdir -p "$work/peer" "$work/other" "$work/log"
# The stand-in peer, named as the real one.
cat >"$work/peer/gnome-klotski" <<'EOF'
#!/bin/bash
log=$FAKE_PEER_LOG
echo "$XDG_RUNTIME_DIR" >"$log/runtime"
# A service started for it that detaches: its parent exits, it leads a session of its own.
( setsid sleep 300 & echo $! >"$log/service.pids" )
# Its bus session: the session runner and what it started (the bus daemon, this program).
if [ -z "${FAKE_PEER_OTHER:-}" ]; then
  ps -o pid= --ppid "$PPID" | tr -d ' ' >"$log/session.pids"
  echo "$PPID" >>"$log/session.pids"
fi
if [ -z "${FAKE_PEER_OTHER:-}" ] && [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "$(id -u)" -eq 0 ] && mkdir -p "$XDG_RUNTIME_DIR/doc" &&
  mount -t tmpfs tarnfold-test-portal "$XDG_RUNTIME_DIR/doc" 2>/dev/null; then
  : >"$log/mounted"
fi
echo $$ >"$log/peer.pid"
while :; do sleep 0.5; done
EOF
cp "$work/peer/gnome-klotski" "$work/other/gnome-klotski"
chmod +x "$work/peer/gnome-klotski" "$work/other/gnome-klotski"

run() {  # run PEER: measure-idle on the main menu alone, briefly; the stand-in is installed
  status=0
  PATH="$work/peer:$PATH" FAKE_PEER_LOG=$work/log PEER=$1 SPAN=1 SETTLE=0 SCREENS=MainMenu MUSIC=off \
    timeout 100 bash "$ROOT/scripts/measure-idle" "$BIN" >"$work/out.txt" 2>&1 || status=$?
}

# No peer: skipped, and a clean exit.
run none
[ "$status" -eq 0 ] || fail "without a peer, exit status $status"
grep -q "the peer is skipped" "$work/out.txt" || fail "no word that the peer is skipped"

# The stand-in peer, found as installed, and another program of its name that started after it
# (the newest of that name on the machine).
(
  # The game is measured first: the peer starts some seconds later.
  for _ in $(seq 2000); do [ -s "$work/log/peer.pid" ] && break; sleep 0.05; done
  mkdir -p "$work/other-log"
  FAKE_PEER_LOG=$work/other-log FAKE_PEER_OTHER=1 XDG_RUNTIME_DIR=$work/other-log exec "$work/other/gnome-klotski"
) &
decoy=$!
run ""
[ "$status" -eq 0 ] || fail "exit status $status"
peer=$(cat "$work/log/peer.pid")
grep -q "^klotski  board  thread gnome-klotski *$peer " "$work/out.txt" ||
  fail "the peer it started ($peer) was not the one measured"
kill -0 "$decoy" 2>/dev/null || fail "the other program of the peer's name was ended"
for p in $peer $(cat "$work/log/service.pids" "$work/log/session.pids"); do
  if kill -0 "$p" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$p/stat" 2>/dev/null)" != Z ]; then
    fail "left running: $p $(tr '\0' ' ' <"/proc/$p/cmdline")"
  fi
done
runtime=$(cat "$work/log/runtime")
[ -n "$runtime" ] || fail "the peer had no runtime folder of its own"
if grep -qF " $runtime/" /proc/self/mountinfo; then fail "left mounted: $(grep -F " $runtime/" /proc/self/mountinfo)"; fi
[ ! -e "$runtime" ] || fail "its work folder $(dirname "$runtime") was not removed"
[ -e "$work/log/mounted" ] || echo "note: the mount was not tried (needs root and mount)"
echo PASS
