#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs from it: the programs,
# the content, a valid desktop entry and metainfo that name the installed program and icon, the
# icons at their sizes and the manual pages; then starts the installed game headless from another
# working folder and checks that it runs on its installed content.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
source=$(realpath "${2:?usage: $0 BUILD_DIR SOURCE_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; scripts/install-deps installs it)"; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream

# The program reports its folders with links resolved, so compare against the resolved prefix.
prefix=$(realpath "$work")/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"

id=io.github.tarnfold.Tarnfold
desktop=$prefix/share/applications/$id.desktop
# AppStream's component id, and the metainfo's name, are the id in lower case.
cid=$(echo "$id" | tr '[:upper:]' '[:lower:]')
metainfo=$prefix/share/metainfo/$cid.metainfo.xml
# The Debian games policy's places: programs in games/, data in share/games/tarnfold.
for f in games/tarnfold games/tarnfold-levels; do
  [ -x "$prefix/$f" ] || fail "$f not installed as a program"
done
for f in "$desktop" "$metainfo" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" \
  "$prefix/share/man/man6/tarnfold.6" "$prefix/share/man/man6/tarnfold-levels.6"; do
  [ -s "$f" ] || fail "${f#"$prefix"/} not installed"
done
# Every content file, no more and no fewer.
diff -r "$source/content" "$prefix/share/games/tarnfold" >"$work/diff.txt" || fail "installed content differs: $(cat "$work/diff.txt")"

desktop-file-validate "$desktop" >"$work/v.txt" 2>&1 || fail "desktop entry: $(cat "$work/v.txt")"
# Pedantic too: a note (an id in capitals, say) is a fault here as well.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/v.txt" 2>&1 || fail "metainfo: $(cat "$work/v.txt")"
! grep -qE '^[EWIP]: ' "$work/v.txt" || fail "metainfo: $(cat "$work/v.txt")"
# The installed tree as a software centre reads it: the metainfo's file name, its desktop entry, icons.
appstreamcli validate-tree --pedantic --no-net "$prefix" >"$work/v.txt" 2>&1 || fail "installed tree: $(cat "$work/v.txt")"

# The entry must start the installed program and show an icon that is installed, in the games menu.
key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ -x "$prefix/games/$(key Exec | cut -d' ' -f1)" ] || fail "Exec=$(key Exec) is not an installed program"
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), wanted $id"
for c in Game LogicGame; do
  case ";$(key Categories)" in *";$c;"*) ;; *) fail "Categories=$(key Categories) lacks $c" ;; esac
done
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $id.desktop"
# The entry, the icon and the window keep $id.
grep -qF "<id>$cid</id>" "$metainfo" || fail "metainfo id is not $cid"
grep -qF "StartupWMClass=$id" "$desktop" || fail "desktop entry: no StartupWMClass=$id, so a dock cannot match the window to it"
# What the game can be played with, and the screens it is laid out for.
for c in pointing keyboard touch; do
  grep -qF "<control>$c</control>" "$metainfo" || fail "metainfo does not list $c control"
done
grep -q "<display_length" "$metainfo" || fail "metainfo names no display size"

# Each PNG icon is in its size folder and is that size.
for size in 48 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || fail "icon ${size}x${size} not installed"
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") ||
    fail "icon $png is not a PNG"
  [ "$got" = "${size}x${size}" ] || fail "icon in ${size}x${size} is $got"
done

# The manual pages come from the --help texts: the options are in them.
grep -q 'headless' "$prefix/share/man/man6/tarnfold.6" || fail "tarnfold.6 lacks the options"
grep -q 'verbose' "$prefix/share/man/man6/tarnfold.6" || fail "tarnfold.6 lacks --verbose"
grep -q 'generate' "$prefix/share/man/man6/tarnfold-levels.6" || fail "tarnfold-levels.6 lacks the commands"

# The game server: its program, its man page (section 8) and a systemd unit that starts the
# installed program on the installed packs.
if [ -e "$build/tarnfold-server" ]; then
  [ -x "$prefix/sbin/tarnfold-server" ] || fail "sbin/tarnfold-server not installed as a program"
  "$prefix/sbin/tarnfold-server" --version | grep -qE '^tarnfold-server [0-9.]+$' || fail "installed server: no --version"
  grep -q 'postgres' "$prefix/share/man/man8/tarnfold-server.8" || fail "tarnfold-server.8 lacks the options"
  unit=$prefix/lib/systemd/system/tarnfold-server.service
  [ -s "$unit" ] || fail "lib/systemd/system/tarnfold-server.service not installed"
  exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
  read -r program _ packs_dir <<<"$exec_start"
  [ "$program" = "$prefix/sbin/tarnfold-server" ] || fail "the unit starts $program, not the installed server"
  [ -s "$packs_dir/0" ] || fail "the unit's packs folder $packs_dir holds no pack 0"
  [ -s "$prefix/share/doc/tarnfold-server/examples/nginx/tarnfold-server.conf" ] || fail "the nginx example is not installed"
  # Without --packs, started from elsewhere, the installed server takes the installed packs.
  mkdir -p "$work/server"
  (cd "$work/server" && exec timeout 20 "$prefix/sbin/tarnfold-server" --db s.sqlite --port 0 >out.txt 2>err.txt) &
  server=$!
  for _ in $(seq 100); do grep -q 'listening on' "$work/server/out.txt" 2>/dev/null && break; sleep 0.1; done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  grep -qF "pack levels from $prefix/share/tarnfold-server/tarnfold," "$work/server/out.txt" ||
    fail "the installed server without --packs: $(cat "$work/server/out.txt" "$work/server/err.txt")"
fi

# The installed game from an unrelated working folder: started by name through PATH (argv[0] is
# then only a name), by its full path, and with --content still overriding.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
# how it is started | the content folder it must report
runs=(
  "tarnfold|$prefix/share/games/tarnfold"
  "$prefix/games/tarnfold|$prefix/share/games/tarnfold"
  "tarnfold --content $source/content|$source/content"
)
for r in "${runs[@]}"; do
  cmd=${r%%|*}
  want=${r#*|}
  status=0
  # shellcheck disable=SC2086  # the command is split on purpose
  PATH="$prefix/games:$PATH" $cmd --headless --verbose --quit-after 1 --data-dir "$work/data" >"$work/run.txt" 2>&1 ||
    status=$?
  [ "$status" -eq 0 ] || fail "$cmd: exit $status: $(cat "$work/run.txt")"
  grep -qF "content $want," "$work/run.txt" || fail "$cmd: did not run on $want: $(cat "$work/run.txt")"
done
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into its working folder: $(ls -A "$work/elsewhere")"

"$prefix/games/tarnfold-levels" --help >"$work/help.txt" 2>&1 || fail "tarnfold-levels --help: $(cat "$work/help.txt")"
grep -q '^Usage:' "$work/help.txt" || fail "tarnfold-levels --help shows no usage: $(cat "$work/help.txt")"
echo "install: ok ($prefix)"
