#!/usr/bin/env bash
# The game's window as a desktop sees it: its class is the application id, so a dock shows it as
# the desktop entry's (StartupWMClass), and it carries its own icon for the bars that read the
# window's.
#   desktop_window_test.sh TARNFOLD_BINARY CONTENT_DIR
source "$(dirname "$0")/lib.sh"
command -v xprop >/dev/null || { echo "SKIP: xprop is missing (Debian package x11-utils)"; exit 77; }
id=io.github.tarnfold.Tarnfold
entry=$(dirname "$0")/../../packaging/$id.desktop

start_x
# A class the environment names already is the player's choice; this run leaves it to the game.
unset SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
start_game

class=$(xprop -id "$WID" WM_CLASS) || fail "xprop cannot read the window"
[ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "window class: $class; wanted $id for both parts"
grep -qxF "StartupWMClass=$id" "$entry" || fail "the desktop entry's StartupWMClass is not $id"

# _NET_WM_ICON: width, height, then that many ARGB pixels.
icon=$(xprop -id "$WID" -notype 32c _NET_WM_ICON) || fail "xprop cannot read the window's icon"
read -r w h n <<<"$(echo "$icon" | python3 -c '
import sys
text = sys.stdin.read()
values = [v.strip() for v in text.split("=", 1)[1].split(",")] if "=" in text else []
print(values[0] if values else 0, values[1] if len(values) > 1 else 0, max(0, len(values) - 2))')"
[ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "the window has no icon: $(echo "$icon" | head -c 200)"
[ "$n" -eq $((w * h)) ] || fail "the window's icon is ${w}x${h} but holds $n pixels"
echo "window class $id, icon ${w}x${h}"
