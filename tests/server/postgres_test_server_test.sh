#!/usr/bin/env bash
# The tests' PostgreSQL server starts and answers when its state folder lies below a folder only
# its owner may open (a checkout in root's home folder, a mktemp -d folder), and stop leaves
# nothing behind: neither the state folder nor the cluster's own folder. A start over the state
# of a run that never stopped replaces that server.
set -euo pipefail
script=${1:?usage: $0 postgres_test_server.sh}
work=$(mktemp -d)  # mode 700: closed to every other user
state=$work/checkout/build/tests/postgres
cleanup() { bash "$script" stop "$state" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$script" start "$state" || fail "start failed below the private folder $work"
if [ -e "$state/skip" ]; then
  echo "SKIP: $(cat "$state/skip")"
  exit 0
fi
psql=$(ls /usr/lib/postgresql/*/bin/psql | sort -V | tail -1)
answer() { "$psql" "$(cat "$state/conninfo")" -tAc 'select 40 + 2' 2>&1; }
[ "$(answer)" = 42 ] || fail "the server does not answer: $(answer)"
first=$(cat "$state/cluster")
case "$first" in "$work"/*) fail "the cluster $first lies inside the private folder" ;; esac

# An earlier run killed before its stop: the next start stops that server and removes its folder.
bash "$script" start "$state" || fail "a second start over the first one failed"
second=$(cat "$state/cluster")
[ ! -e "$first" ] || fail "the first cluster $first was left behind by the second start"
[ "$(answer)" = 42 ] || fail "the second server does not answer: $(answer)"

bash "$script" stop "$state" || fail "stop failed"
[ ! -e "$state" ] || fail "stop left the state folder $state"
[ ! -e "$second" ] || fail "stop left the cluster folder $second"
echo "PASS"
