#!/usr/bin/env bash
# The tarnfold-levels command line: output formats, exit codes and repeatable generation.
set -euo pipefail
tool=${1:?usage: $0 TARNFOLD_LEVELS REFERENCE_FILE}
reference=${2:?usage: $0 TARNFOLD_LEVELS REFERENCE_FILE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# solve: one answer per non-empty line, in order, from standard input.
printf '%s\n' \
  '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}' \
  '' \
  '{"w":6,' \
  '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":0,"w":1,"h":3},{"x":3,"y":3,"w":1,"h":3}],"e":{"x":6,"y":3}}' \
  '{"w":6,"h":6,"b":[{"x":4,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}' \
  | "$tool" solve --moves - >"$work/solve.txt"
[ "$(sed -n 1p "$work/solve.txt")" = "1 0:+4" ] || fail "one-move level: $(sed -n 1p "$work/solve.txt")"
sed -n 2p "$work/solve.txt" | grep -q '^invalid: broken JSON' || fail "broken line not reported"
[ "$(sed -n 3p "$work/solve.txt")" = "unsolvable" ] || fail "walled-off key block"
[ "$(sed -n 4p "$work/solve.txt")" = "0" ] || fail "key block already at the exit"
[ "$(wc -l <"$work/solve.txt")" -eq 4 ] || fail "the empty line got an answer"

# solve on the reference puzzles gives their known optimal counts.
[ -s "$reference" ] || fail "reference puzzles missing or empty: $reference"
cut -d' ' -f2- "$reference" >"$work/ref.txt"
cut -d' ' -f1 "$reference" >"$work/expected.txt"
"$tool" solve "$work/ref.txt" >"$work/got.txt"
diff -u "$work/expected.txt" "$work/got.txt" || fail "reference counts differ"

# check: good packs pass; a duplicate across files and a bad line fail with FILE:LINE.
head -n 3 "$work/ref.txt" >"$work/a"
{ sed -n 2p "$work/ref.txt"; echo '{"w":6,"h":6,"b":[{"x":5,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}'; } >"$work/b"
"$tool" check "$work/a" >/dev/null || fail "a good pack failed the check"
if "$tool" check "$work/a" "$work/b" >"$work/check.txt"; then fail "check passed a bad pair of packs"; fi
grep -q "^$work/b:1: " "$work/check.txt" || fail "duplicate across files not reported: $(cat "$work/check.txt")"
grep -q "^$work/b:2: " "$work/check.txt" || fail "block outside the grid not reported: $(cat "$work/check.txt")"

# generate: levels within the band that pass the check (that a seed repeats whatever the thread
# count is, the generator's own tests check).
"$tool" generate --min-moves 3 --max-moves 8 --count 2 --seed 7 --rounds 1 --threads 2 --quiet >"$work/g1"
[ "$(wc -l <"$work/g1")" -eq 2 ] || fail "generate printed $(wc -l <"$work/g1") lines"
"$tool" solve "$work/g1" | while read -r n; do [ "$n" -ge 3 ] && [ "$n" -le 8 ] || fail "generated level of $n moves"; done
"$tool" check "$work/g1" >/dev/null || fail "generated levels fail the check"

# stats and usage errors.
"$tool" stats "$work/ref.txt" | grep -q "levels" || fail "stats printed nothing useful"
if "$tool" frobnicate 2>/dev/null; then fail "unknown subcommand accepted"; fi
echo "1 passed, 0 failed"
