#!/usr/bin/env bash
# Private X servers started at the same moment: each script gets a display of its own (another
# helper's end-to-end script may start beside this one on a shared machine).
#   x_displays_test.sh TARNFOLD_BINARY CONTENT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'touch "$out/done"; wait; rm -rf "$out"' EXIT
for i in 1 2 3; do
  bash -c 'source "$1/lib.sh" "$2" "$3"
    while [ ! -e "$4/go" ]; do sleep 0.01; done
    start_x
    echo "$DISPLAY" >"$4/display$5"
    while [ ! -e "$4/done" ]; do sleep 0.05; done' _ "$here" "$1" "$2" "$out" "$i" &
done
touch "$out/go"
for _ in $(seq 200); do
  [ "$(ls "$out" | grep -c '^display')" = 3 ] && break
  sleep 0.1
done
displays=$(cat "$out"/display* 2>/dev/null | sort)
[ "$(echo "$displays" | sort -u | grep -c .)" = 3 ] || { echo "FAIL: three scripts got the displays: $displays" >&2; exit 1; }
echo "three displays: $(echo $displays)"
