#!/usr/bin/env bash
# scripts/install-deps with the package tools stubbed: which packages each mode asks for, that it
# asks apt-get to wait for the dpkg lock, that it waits (saying so) while another process holds a
# package lock, that it asks sudo when not root and says what to do when it cannot become root.
set -euo pipefail
script=$(realpath "${1:?usage: $0 SOURCE_DIR}")/scripts/install-deps
work=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH of its own: the stubs, and links to the few real tools the script uses (so that a real
# sudo elsewhere on the machine is not found).
bin=$work/bin
mkdir -p "$bin"
for tool in bash env grep awk stat sleep head cat uname; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
# dpkg-query: the packages named in $work/installed are installed.
cat >"$bin/dpkg-query" <<EOF
#!/bin/bash
grep -qx "\${!#}" "$work/installed" 2>/dev/null && printf 'install ok installed'
exit 0
EOF
# apt-get: records each call, one line of arguments.
cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "DEBIAN_FRONTEND=\$DEBIAN_FRONTEND \$*" >>"$work/apt.log"
EOF
# id -u: $FAKE_UID.
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "${FAKE_UID:-0}"
EOF
# sudo: records the call; -v succeeds unless FAKE_SUDO_REFUSES is set; else runs the command.
cat >"$bin/sudo" <<EOF
#!/bin/bash
echo "sudo \$*" >>"$work/sudo.log"
if [ "\$1" = -v ]; then [ -z "\${FAKE_SUDO_REFUSES:-}" ]; exit; fi
exec "\$@"
EOF
chmod +x "$bin"/*

# run [ARGS...]: the script with the stubs; output in $work/out.txt, exit status in $status.
run() {
  rm -f "$work/apt.log" "$work/sudo.log"
  status=0
  env -i PATH="$bin" HOME="$work" TARNFOLD_APT_LOCK_FILES="$work/lock" ${FAKE_UID:+FAKE_UID=$FAKE_UID} \
    ${FAKE_SUDO_REFUSES:+FAKE_SUDO_REFUSES=1} ${TIMEOUT:+TARNFOLD_APT_LOCK_TIMEOUT=$TIMEOUT} \
    bash "$script" "$@" >"$work/out.txt" 2>&1 || status=$?
}
install_line() { grep ' install ' "$work/apt.log" || fail "no apt-get install: $(cat "$work/out.txt")"; }
has() { case " $(install_line) " in *" $1 "*) return 0 ;; esac; return 1; }

# The packages each mode asks for: mode | wanted | not wanted.
cases=(
  "|libsdl2-dev libsdl2-mixer-dev libbox2d-dev cmake ninja-build fonts-dejavu-core fonts-noto-cjk libfontconfig-dev libcpp-httplib-dev libpq-dev libcurl4-openssl-dev|postgresql libgtest-dev libbenchmark-dev xvfb xdotool imagemagick help2man appstream emscripten"
  "--tests|libsdl2-dev libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick x11-utils desktop-file-utils appstream help2man postgresql libcpp-httplib-dev dpkg-dev lintian|emscripten"
  "--web|emscripten chromium vorbis-tools fonts-noto-cjk|libgtest-dev xvfb libsdl2-dev"
)
: >"$work/installed"
for c in "${cases[@]}"; do
  mode=${c%%|*}
  rest=${c#*|}
  run $mode
  [ "$status" -eq 0 ] || fail "install-deps $mode: exit $status: $(cat "$work/out.txt")"
  for p in ${rest%%|*}; do has "$p" || fail "install-deps $mode does not install $p: $(install_line)"; done
  for p in ${rest#*|}; do has "$p" && fail "install-deps $mode installs $p: $(install_line)"; done
  # Both apt-get calls wait for the dpkg lock and ask nothing.
  [ "$(grep -c -- '-o DPkg::Lock::Timeout=600 ' "$work/apt.log")" -eq 2 ] || fail "no lock wait: $(cat "$work/apt.log")"
  [ "$(grep -c '^DEBIAN_FRONTEND=noninteractive ' "$work/apt.log")" -eq 2 ] || fail "not noninteractive: $(cat "$work/apt.log")"
  grep -q ' update ' "$work/apt.log" || fail "no apt-get update: $(cat "$work/apt.log")"
done
[ ! -e "$work/sudo.log" ] || fail "root asked sudo: $(cat "$work/sudo.log")"
run bash-not-an-option
[ "$status" -eq 2 ] || fail "an unknown option gave exit $status"

# Everything present: nothing is run.
run --tests
install_line | sed 's/.*--no-install-recommends //' | tr ' ' '\n' >"$work/installed"
run --tests
{ [ "$status" -eq 0 ] && [ ! -e "$work/apt.log" ]; } || fail "with everything installed: exit $status, apt: $(cat "$work/apt.log")"
: >"$work/installed"

# Not root: sudo runs apt-get, after a line that says why.
FAKE_UID=1000 run
[ "$status" -eq 0 ] || fail "as a user: exit $status: $(cat "$work/out.txt")"
grep -q 'needs root; asking sudo' "$work/out.txt" || fail "no word about root: $(cat "$work/out.txt")"
[ "$(grep -c '^sudo env DEBIAN_FRONTEND=noninteractive apt-get ' "$work/sudo.log")" -eq 2 ] ||
  fail "apt-get not run through sudo: $(cat "$work/sudo.log")"

# Not root and sudo refuses, or no sudo at all: exit 1, nothing run, and what to do instead.
FAKE_UID=1000 FAKE_SUDO_REFUSES=1 run
{ [ "$status" -eq 1 ] && [ ! -e "$work/apt.log" ]; } || fail "sudo refused: exit $status, apt: $(cat "$work/apt.log" 2>/dev/null)"
grep -q 'sudo refused. Run this script as root, or install them yourself as root: apt-get install .*libsdl2-dev' \
  "$work/out.txt" || fail "sudo refused: no advice: $(cat "$work/out.txt")"
mv "$bin/sudo" "$work/sudo"
FAKE_UID=1000 run
mv "$work/sudo" "$bin/sudo"
{ [ "$status" -eq 1 ] && [ ! -e "$work/apt.log" ]; } || fail "no sudo: exit $status"
grep -q 'needs root, and sudo is not installed' "$work/out.txt" || fail "no sudo: no reason: $(cat "$work/out.txt")"
grep -q "run this script as root (su -c 'bash scripts/install-deps ')" "$work/out.txt" ||
  fail "no sudo: no advice: $(cat "$work/out.txt")"

# Another process holds the package lock (a POSIX lock, as dpkg and apt take): install-deps says
# so and waits; apt-get runs only once the lock is free.
: >"$work/lock"
python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close(); time.sleep(float(sys.argv[3]))' "$work/lock" "$work/locked" 2 &
holder=$!
for _ in $(seq 100); do [ -e "$work/locked" ] && break; sleep 0.05; done
start=$(date +%s.%N)
run
took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
[ "$status" -eq 0 ] || fail "behind a lock: exit $status: $(cat "$work/out.txt")"
grep -q "another package installation (process [0-9]*) holds the package lock; waiting" "$work/out.txt" ||
  fail "no word about the lock: $(cat "$work/out.txt")"
awk -v t="$took" 'BEGIN { exit !(t >= 1) }' || fail "did not wait for the lock (${took} s)"
wait "$holder"
holder=

# A lock that stays held past the timeout: exit 1 with what to do, apt-get never run.
python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close(); time.sleep(30)' "$work/lock" "$work/locked2" &
holder=$!
for _ in $(seq 100); do [ -e "$work/locked2" ] && break; sleep 0.05; done
TIMEOUT=1 run
{ [ "$status" -eq 1 ] && [ ! -e "$work/apt.log" ]; } || fail "lock past the timeout: exit $status"
grep -q 'still held (process [0-9]*) after 1 s; let that installation finish, then run this again' "$work/out.txt" ||
  fail "lock past the timeout: no advice: $(cat "$work/out.txt")"
echo "ok: install-deps"
