# The measuring peer of scripts/measure-idle and scripts/measure-memory: GNOME Klotski, measured
# beside the game when it is installed (it is no dependency of the game). Sourced after
# tests/e2e/lib.sh, whose WORK folder holds the peer's private home and runtime folder.
#
# The peer brings a desktop with it: its own session bus, and the services that bus starts
# (accessibility bus, portals, settings). All of it runs under one keeper (proc-watch.py keep),
# so stop_peer ends exactly what start_peer started, by process id, however a service detaches;
# and a portal's FUSE mount in the work folder is unmounted before that folder is removed.
#   PEER   the peer program (default: gnome-klotski when installed; PEER=none leaves it out)

PEER_KEEPER=
PEER_PID=

# find_peer: sets PEER_BIN to the program to measure, or fails when there is none.
find_peer() {
  PEER_BIN=
  case "${PEER:-}" in
    none) return 1 ;;
    "") PEER_BIN=$(command -v gnome-klotski || true)
        [ -n "$PEER_BIN" ] || { [ -x /usr/games/gnome-klotski ] && PEER_BIN=/usr/games/gnome-klotski; } || true ;;
    *) PEER_BIN=$PEER ;;
  esac
  [ -n "$PEER_BIN" ]
}

# start_peer: the peer on DISPLAY with a private home, runtime folder and session bus; PEER_PID
# is the peer program's own process (the one its bus session started), found by the id it
# wrote, never by name.
start_peer() {
  mkdir -p "$WORK/peer-home" "$WORK/peer-runtime"
  chmod 700 "$WORK/peer-runtime"
  rm -f "$WORK/peer.pid" "$WORK/peer-keeper.pid"
  HOME="$WORK/peer-home" XDG_CONFIG_HOME="$WORK/peer-home/.config" XDG_CACHE_HOME="$WORK/peer-home/.cache" \
    XDG_DATA_HOME="$WORK/peer-home/.local/share" XDG_RUNTIME_DIR="$WORK/peer-runtime" GSETTINGS_BACKEND=memory \
    SDL_AUDIODRIVER=dummy python3 "$ROOT/scripts/proc-watch.py" keep "$WORK/peer-keeper.pid" \
    dbus-run-session -- sh -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$WORK/peer.pid" "$PEER_BIN" \
    >"$WORK/peer.txt" 2>&1 &
  for _ in $(seq 100); do
    [ -s "$WORK/peer-keeper.pid" ] && [ -s "$WORK/peer.pid" ] && break
    sleep 0.1
  done
  PEER_KEEPER=$(cat "$WORK/peer-keeper.pid" 2>/dev/null || true)
  PEER_PID=$(cat "$WORK/peer.pid" 2>/dev/null || true)
  [ -n "$PEER_PID" ] && kill -0 "$PEER_PID" 2>/dev/null
}

# stop_peer: ends the peer and every process its session started, then unmounts whatever they
# left mounted in the work folder. Safe to call twice, and when nothing was started.
stop_peer() {
  if [ -n "$PEER_KEEPER" ]; then
    kill "$PEER_KEEPER" 2>/dev/null || true
    for _ in $(seq 100); do
      kill -0 "$PEER_KEEPER" 2>/dev/null || break
      sleep 0.1
    done
  fi
  PEER_KEEPER=
  PEER_PID=
  python3 "$ROOT/scripts/proc-watch.py" unmount "$WORK"
}
