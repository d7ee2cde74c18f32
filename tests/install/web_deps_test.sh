#!/usr/bin/env bash
# scripts/web-deps with emscripten, CMake, make, apt-get and dpkg-source stubbed (each build step
# takes a moment and notes which library it builds): two runs at once on one cache build each
# library once, never two at the same time, and both print the prefix; two runs on separate
# caches fetch at the same time, each with a source list of its own; a built cache answers even
# while another run holds the lock; and the cache's key follows the recipe, not the rest of the
# script.
set -euo pipefail
script=$(realpath "${1:?usage: $0 SOURCE_DIR}")/scripts/web-deps
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bin=$work/bin
mkdir -p "$bin"
# A build step: notes the library (the source folder's name), fails the run if another step is
# building in the same source folder at this moment, and takes a moment so that runs overlap.
cat >"$bin/step" <<EOF
#!/bin/bash
name=\$(basename "\$1")
busy=$work/busy/\$(echo "\$1" | tr / _)
echo "\$name" >>"$work/builds.log"
mkdir -p "$work/busy"
if ! mkdir "\$busy" 2>/dev/null; then
  echo "\$name" >>"$work/overlaps.log"
  exit 1
fi
sleep 0.3
rmdir "\$busy"
EOF
# cmake: configure makes the build folder; --build is a step on the source folder above it.
cat >"$bin/cmake" <<EOF
#!/bin/bash
case "\$1" in
  --build) exec "$bin/step" "\$(dirname "\$2")" ;;
  --install) exit 0 ;;
esac
while [ \$# -gt 0 ]; do [ "\$1" = -B ] && mkdir -p "\$2"; shift; done
EOF
cat >"$bin/emcmake" <<'EOF'
#!/bin/bash
exec "$@"
EOF
# emcc: a version, or the object file it is asked for; emar: the archive.
cat >"$bin/emcc" <<'EOF'
#!/bin/bash
[ "$1" = -dumpversion ] && { echo 3.1.6; exit 0; }
while [ $# -gt 0 ]; do [ "$1" = -o ] && : >"$2"; shift; done
EOF
cat >"$bin/emar" <<'EOF'
#!/bin/bash
: >"$2"
EOF
# make (SQLite's amalgamation): a step, and the files it makes.
cat >"$bin/make" <<EOF
#!/bin/bash
"$bin/step" "\$(dirname "\$PWD")" || exit 1
: >sqlite3.c; : >sqlite3.h; : >sqlite3ext.h
EOF
# dpkg-source -x DSC DIR: a source folder with a configure script.
cat >"$bin/dpkg-source" <<'EOF'
#!/bin/bash
dir=${!#}
mkdir -p "$dir"
printf '#!/bin/bash\n' >"$dir/configure"
chmod +x "$dir/configure"
EOF
# apt-get, as apt behaves with the options it is given: update reads the deb-src entries of the
# source parts folder into the lists folder; source needs those lists and writes PKG_1.0.dsc.
# Each call is noted with its source parts folder.
cat >"$bin/apt-get" <<EOF
#!/bin/bash
parts=/etc/apt/sources.list.d lists=/var/lib/apt/lists action= pkgs=()
while [ \$# -gt 0 ]; do
  case "\$1" in
    -o) case "\$2" in
          Dir::Etc::SourceParts=*) parts=\${2#*=} ;;
          Dir::State::Lists=*) lists=\${2#*=} ;;
        esac; shift ;;
    -*) ;;
    update|source) action=\$1 ;;
    *) pkgs+=("\$1") ;;
  esac
  shift
done
echo "\$action \$parts" >>"$work/apt.log"
case "\$action" in
  update)
    sleep 0.3
    if grep -qs '^Types: deb-src' "\$parts"/*.sources; then : >"\$lists/Sources"; else rm -f "\$lists/Sources"; fi ;;
  source)
    [ -e "\$lists/Sources" ] || { echo "E: You must put some 'deb-src' URIs in your sources.list" >&2; exit 100; }
    for p in "\${pkgs[@]}"; do printf 'Version: 1.0\n' >"\${p}_1.0.dsc"; done ;;
esac
EOF
chmod +x "$bin"/*

# start NAME CACHE: a run in the background on CACHE; its output in $work/NAME.{out,err}.
declare -A pids
start() {
  PATH="$bin:$PATH" TARNFOLD_WEB_CACHE="$2" TARNFOLD_WEB_JOBS=2 \
    bash "${3:-$script}" >"$work/$1.out" 2>"$work/$1.err" &
  pids[$1]=$!
}
finish() {
  wait "${pids[$1]}" || fail "run $1 failed: $(cat "$work/$1.err")"
}
libraries=(box2d freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf sqlite3)

# Two runs at once on one empty cache: the sources are fetched once, each library is built once
# and never by both at the same time, one run says it waits, and both print the same prefix.
cache=$work/cache-shared
start a "$cache"
sleep 0.1
start b "$cache"
finish a
finish b
[ ! -e "$work/overlaps.log" ] || fail "two runs built at the same time: $(sort -u "$work/overlaps.log" | tr '\n' ' ')"
[ "$(sort "$work/builds.log" | tr '\n' ' ')" = "$(printf '%s-1.0 ' "${libraries[@]}")" ] ||
  fail "each library once, got: $(sort "$work/builds.log" | tr '\n' ' ')"
[ "$(grep -c '^source ' "$work/apt.log")" = 1 ] || fail "sources fetched more than once: $(cat "$work/apt.log")"
grep -qh "waiting for another web-deps run" "$work/a.err" "$work/b.err" || fail "neither run said it waits for the other"
prefix=$(cat "$work/a.out")
[ "$(cat "$work/b.out")" = "$prefix" ] || fail "the runs name different prefixes: $prefix, $(cat "$work/b.out")"
case "$prefix" in "$cache"/emscripten-3.1.6-*) ;; *) fail "prefix $prefix" ;; esac
for p in "${libraries[@]}"; do
  [ -e "$prefix/stamps/$p=1.0" ] || fail "no stamp for $p in $prefix"
done
# apt was given a folder of the run's own, and it is gone afterwards.
grep -q "^update $cache/apt\.[^/]*/sources$" "$work/apt.log" || fail "apt's source list is not the run's own: $(cat "$work/apt.log")"
leftover=$(find "$cache" -maxdepth 1 -name 'apt.*')
[ -z "$leftover" ] || fail "left behind: $leftover"

# Two runs at once on two caches: both fetch at the same time, each from its own source list.
rm -f "$work/apt.log"
start c "$work/cache-c"
start d "$work/cache-d"
finish c
finish d
[ "$(grep '^update ' "$work/apt.log" | sort -u | wc -l)" = 2 ] || fail "the runs shared a source list: $(cat "$work/apt.log")"

# A built cache answers at once and calls nothing, even while a run holds its lock.
rm -f "$work/apt.log" "$work/builds.log"
exec 8>>"$cache/lock"
flock -n 8 || fail "the lock of $cache is still held after both runs ended"
PATH="$bin:$PATH" TARNFOLD_WEB_CACHE="$cache" timeout 5 bash "$script" >"$work/warm.out" 2>"$work/warm.err" ||
  fail "a built cache waited or failed: $(cat "$work/warm.err")"
[ "$(cat "$work/warm.out")" = "$prefix" ] || fail "warm run: $(cat "$work/warm.out")"
[ ! -e "$work/apt.log" ] && [ ! -e "$work/builds.log" ] || fail "a built cache fetched or built again"
exec 8>&-

# The key: a change outside the recipe (a comment, the locking) keeps the prefix; a changed build
# flag gives a new one.
prefix_of() {
  PATH="$bin:$PATH" TARNFOLD_WEB_CACHE="$work/cache-key" TARNFOLD_WEB_JOBS=2 bash "$1" 2>"$work/key.err" ||
    fail "$1: $(cat "$work/key.err")"
}
cp "$script" "$work/outside"
printf '# a note\n' >>"$work/outside"
sed 's/^exec 9>>"$cache\/lock"$/exec 9>>"$cache\/lock" # the lock/' "$script" >"$work/lock-changed"
sed 's/^common_cflags="-Oz"$/common_cflags="-Os"/' "$script" >"$work/inside"
cmp -s "$script" "$work/lock-changed" && fail "the lock line was not found to change"
cmp -s "$script" "$work/inside" && fail "the flags line was not found to change"
base=$(prefix_of "$script")
[ "$(prefix_of "$work/outside")" = "$base" ] || fail "a comment outside the recipe changed the key"
[ "$(prefix_of "$work/lock-changed")" = "$base" ] || fail "a change to the locking changed the key"
[ "$(prefix_of "$work/inside")" != "$base" ] || fail "a changed build flag kept the key"
echo PASS
