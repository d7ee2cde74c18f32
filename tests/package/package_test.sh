#!/usr/bin/env bash
# Makes the two Debian packages of a build with CPack (as `--target package` does, into a folder of
# its own) and checks them: lintian finds no error and no warning in either; each holds its files
# where the Debian policies put them and none of the other's; the control fields (section,
# priority, maintainer, Depends from dpkg-shlibdeps, version = the changelog's); the programs are
# stripped (no symbols, no compiler notes); the server's unit starts the packaged server on the
# packaged packs; and the game unpacked into a root of its own runs on the content its package
# put there.
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD_DIR SOURCE_DIR}")
source=$(realpath "${2:?usage: $0 BUILD_DIR SOURCE_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; scripts/install-deps --tests installs it)"; }
need lintian lintian
need dpkg-shlibdeps dpkg-dev
need readelf binutils

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 30 "$work/cpack.log")"
game=$(ls "$work"/out/tarnfold_*.deb 2>/dev/null | head -n 1)
server=$(ls "$work"/out/tarnfold-server_*.deb 2>/dev/null | head -n 1)
[ -n "$game" ] || fail "no tarnfold_*.deb: $(ls "$work/out")"
has_server=0
[ ! -e "$build/tarnfold-server" ] || has_server=1
[ "$has_server" = 0 ] || [ -n "$server" ] || fail "no tarnfold-server_*.deb: $(ls "$work/out")"

# lintian: no error and no warning but those the packages' override files let pass, each with its
# reason (packaging/debian/lintian/). Its notes are printed for the log.
for deb in "$game" ${server:+"$server"}; do
  status=0
  lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  echo "lintian $(basename "$deb"):"
  sed 's/^/  /' "$work/lintian.txt"
  # Exit 2 counts the overridden warnings too; 1 is lintian failing to run at all.
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "lintian failed to run on $(basename "$deb") (exit $status)"
  if grep -qE '^[EW]: ' "$work/lintian.txt"; then fail "lintian reports errors or warnings in $(basename "$deb")"; fi
done

# The changelog's first entry names the packages' version.
changelog_version=$(sed -n '1s/^tarnfold (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog")
maintainer=$(sed -n 's/^TARNFOLD_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")

# check_control DEB PACKAGE DEPENDS...: the control fields, and that Depends names each library.
check_control() {
  local deb=$1 name=$2 f
  shift 2
  f() { dpkg-deb -f "$deb" "$1"; }
  [ "$(f Package)" = "$name" ] || fail "$deb: Package $(f Package)"
  [ "$(f Version)" = "$changelog_version" ] || fail "$name: Version $(f Version), the changelog says $changelog_version"
  [ "$(f Section)" = games ] || fail "$name: Section $(f Section)"
  [ "$(f Priority)" = optional ] || fail "$name: Priority $(f Priority)"
  [ "$(f Maintainer)" = "$maintainer" ] || fail "$name: Maintainer '$(f Maintainer)', the setting says '$maintainer'"
  for dep in libc6 "$@"; do
    case ", $(f Depends)" in *", $dep"[\ ,]*|*", $dep") ;; *) fail "$name: Depends lacks $dep: $(f Depends)" ;; esac
  done
}
check_control "$game" tarnfold libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 fonts-dejavu-core
[ "$has_server" = 0 ] || check_control "$server" tarnfold-server libsqlite3-0 libssl3

# What each package holds (paths as dpkg-deb lists them, without the leading ".").
dpkg-deb -c "$game" | awk '{ print substr($6, 2) }' >"$work/game.txt"
want_game=(
  /usr/games/tarnfold /usr/games/tarnfold-levels
  /usr/share/games/tarnfold/tarnfold/0 /usr/share/games/tarnfold/lang/en.txt
  /usr/share/applications/io.github.tarnfold.Tarnfold.desktop
  /usr/share/metainfo/io.github.tarnfold.tarnfold.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/io.github.tarnfold.Tarnfold.svg
  /usr/share/icons/hicolor/48x48/apps/io.github.tarnfold.Tarnfold.png
  /usr/share/man/man6/tarnfold.6.gz /usr/share/man/man6/tarnfold-levels.6.gz
  /usr/share/doc/tarnfold/copyright /usr/share/doc/tarnfold/changelog.Debian.gz
)
for p in "${want_game[@]}"; do grep -qxF "$p" "$work/game.txt" || fail "tarnfold lacks $p"; done
if [ "$has_server" = 1 ]; then
  dpkg-deb -c "$server" | awk '{ print substr($6, 2) }' >"$work/server.txt"
  want_server=(
    /usr/sbin/tarnfold-server /lib/systemd/system/tarnfold-server.service
    /usr/share/tarnfold-server/tarnfold/0 /usr/share/man/man8/tarnfold-server.8.gz
    /usr/share/doc/tarnfold-server/examples/nginx/tarnfold-server.conf
    /usr/share/doc/tarnfold-server/copyright /usr/share/doc/tarnfold-server/changelog.Debian.gz
  )
  for p in "${want_server[@]}"; do grep -qxF "$p" "$work/server.txt" || fail "tarnfold-server lacks $p"; done
  # Both install side by side: no file is in both.
  both=$(grep -v '/$' "$work/game.txt" | sort | comm -12 - <(grep -v '/$' "$work/server.txt" | sort))
  [ -z "$both" ] || fail "files in both packages: $both"
fi
# Nothing in /usr/local, no uncompressed manual page, no program outside the games and sbin folders.
grep -E '^/usr/local/|/man/man[0-9]/[^/]*\.[0-9]$|^/usr/bin/.' "$work/game.txt" ${server:+"$work/server.txt"} &&
  fail "files out of place (above)"

# Unpacked: stripped programs; the unit; the game on its packaged content.
root=$work/root
dpkg-deb -x "$game" "$root"
[ -z "$server" ] || dpkg-deb -x "$server" "$root"
for prog in "$root/usr/games/tarnfold" "$root/usr/games/tarnfold-levels" ${server:+"$root/usr/sbin/tarnfold-server"}; do
  readelf -S "$prog" | grep -qE '\.(symtab|debug_info|comment)\b' && fail "$prog is not stripped"
done
cmp -s "$root/usr/share/doc/tarnfold/copyright" "$build/packaging/copyright" ||
  fail "the packaged copyright file is not the one made from the third-party list"
zcat "$root/usr/share/doc/tarnfold/changelog.Debian.gz" | grep -qF -- " -- $maintainer  " ||
  fail "the changelog's entry is not signed by the maintainer setting"
if [ -n "$server" ]; then
  exec_start=$(sed -n 's/^ExecStart=//p' "$root/lib/systemd/system/tarnfold-server.service")
  [ "$exec_start" = "/usr/sbin/tarnfold-server --packs /usr/share/tarnfold-server/tarnfold" ] ||
    fail "the unit starts '$exec_start'"
fi
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
status=0
"$root/usr/games/tarnfold" --headless --verbose --quit-after 1 --data-dir "$work/data" >"$work/run.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the packaged game: exit $status: $(cat "$work/run.txt")"
grep -qF "content $(realpath "$root")/usr/share/games/tarnfold," "$work/run.txt" ||
  fail "the packaged game did not run on its packaged content: $(cat "$work/run.txt")"
echo "package: ok ($(basename "$game")${server:+, $(basename "$server")})"
