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
  | { if "$tool" solve --moves - >"$work/solve.txt"; then fail "solve exited 0 on bad lines"; fi; }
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

# Exit codes: 0 only when every line is fine, 1 for a bad line or file, 2 for usage.
good='{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}'
unsolvable='{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":3,"w":2,"h":1}],"e":{"x":6,"y":3}}'
# Free blocks on an open 20 x 20 board, and one in the key's row that it can never pass: the
# search meets its state limit long before it could show the level unsolvable.
huge='{"w":20,"h":20,"b":[{"x":0,"y":10,"w":2,"h":1},{"x":5,"y":0,"w":1,"h":3},{"x":7,"y":2,"w":1,"h":3},{"x":9,"y":8,"w":1,"h":3},{"x":11,"y":4,"w":1,"h":3},{"x":1,"y":1,"w":3,"h":1},{"x":3,"y":15,"w":3,"h":1},{"x":15,"y":10,"w":2,"h":1}],"e":{"x":20,"y":10}}'
printf '%s\n' "$good" >"$work/good"
printf '%s\n%s\n' "$good" '{"w":6,' >"$work/broken"
printf '%s\n%s\n' "$good" "$unsolvable" >"$work/unsolvable"
printf '%s\n' "$huge" >"$work/huge"
printf '%s\0%s\n' "$good" 'garbage' >"$work/nul"
mkdir "$work/folder"
# command, file, expected status, a pattern its output (stdout and stderr) must hold; "-" for none
while read -r cmd file want pattern; do
  set +e
  "$tool" "$cmd" "$work/$file" >"$work/out" 2>"$work/err"
  got=$?
  set -e
  [ "$got" -eq "$want" ] || fail "$cmd $file exited $got, not $want: $(cat "$work/out" "$work/err")"
  if [ "$pattern" = - ]; then
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "$cmd $file printed: $(cat "$work/out" "$work/err")"
  else
    cat "$work/out" "$work/err" | grep -q -- "$pattern" || fail "$cmd $file: no '$pattern' in: $(cat "$work/out" "$work/err")"
  fi
done <<'CASES'
solve good 0 ^1$
solve broken 1 ^invalid: broken JSON
solve unsolvable 1 ^unsolvable$
solve huge 1 ^unknown: gave up after 1000000 states$
solve nul 1 ^invalid: NUL byte at column 64$
solve folder 1 folder: is a directory
stats good 0 1 levels, min 1
stats broken 1 1 lines invalid
stats unsolvable 1 1 lines invalid
stats folder 1 folder: is a directory
check good 0 -
check huge 1 huge:1: unknown: gave up after 1000000 states$
check nul 1 nul:1: NUL byte at column 64$
check folder 1 folder: is a directory
code good 0 ^eyJ
code broken 1 ^invalid: broken JSON
code folder 1 folder: is a directory
CASES
# code: one share code per line, in order, each one the level it came from.
"$tool" code "$work/ref.txt" >"$work/codes.txt"
[ "$(wc -l <"$work/codes.txt")" -eq "$(grep -c . "$work/ref.txt")" ] || fail "code printed a line count unlike its input"
if grep -q '[^A-Za-z0-9_-]' "$work/codes.txt"; then fail "a code outside the URL-safe alphabet"; fi
[ "$(sort -u "$work/codes.txt" | wc -l)" -eq "$(wc -l <"$work/codes.txt")" ] || fail "two puzzles share a code"
set +e; "$tool" code 2>/dev/null; got=$?; set -e
[ "$got" -eq 2 ] || fail "code without input exited $got, not 2"
if "$tool" solve --frobnicate "$work/good" 2>/dev/null; then fail "unknown solve option accepted"; fi
set +e; "$tool" solve 2>/dev/null; got=$?; set -e
[ "$got" -eq 2 ] || fail "solve without input exited $got, not 2"

# The help documents the answers and the exit codes.
"$tool" --help >"$work/help"
for phrase in 'unknown: gave up after N states' 'Exit status:' '0  every line' '1  some line' '2  usage'; do
  grep -qF -- "$phrase" "$work/help" || fail "help does not mention '$phrase'"
done

# An endless input is cut off with a reason instead of being read without limit.
set +e; "$tool" solve /dev/zero >/dev/null 2>"$work/err"; got=$?; set -e
[ "$got" -eq 1 ] || fail "solve /dev/zero exited $got"
grep -q '/dev/zero: larger than 16 MiB' "$work/err" || fail "no size message for /dev/zero: $(cat "$work/err")"
# A line over the line limit is invalid without being parsed.
{ printf '{"w":6,"h":6,"b":['; head -c 70000 /dev/zero | tr '\0' ' '; printf '],"e":{"x":6,"y":3}}\n'; } >"$work/long"
"$tool" solve "$work/long" >"$work/out" || true
grep -q '^invalid: line longer than 65536 bytes$' "$work/out" || fail "long line not refused: $(cat "$work/out")"

# Raw bytes that are not UTF-8, or are control characters, never reach a message.
printf '{"w":6,"h\xff":6}\n{"w":6,"\x1b[31m":6\n' >"$work/bytes"
"$tool" solve "$work/bytes" >"$work/out" || true
"$tool" check "$work/bytes" "$work/missing-$(printf '\xfe')" >>"$work/out" 2>&1 || true
if LC_ALL=C grep -q $'[\xfe\xff\x1b]' "$work/out"; then fail "raw bytes in messages: $(od -c "$work/out" | head)"; fi
grep -qF '\xFF' "$work/out" || fail "bad byte not shown as \\xFF: $(cat "$work/out")"
grep -qF 'missing-\xFE: cannot open' "$work/out" || fail "bad byte in a file name not escaped: $(cat "$work/out")"

# generate: each number is checked against its range, with the reason.
while read -r option value pattern; do
  set +e
  "$tool" generate --min-moves 3 --max-moves 5 --count 1 --seed 1 "$option" "$value" >"$work/out" 2>"$work/err"
  got=$?
  set -e
  [ "$got" -eq 2 ] || fail "generate $option $value exited $got, not 2"
  [ ! -s "$work/out" ] || fail "generate $option $value printed levels"
  grep -qF -- "$pattern" "$work/err" || fail "generate $option $value: no '$pattern' in: $(cat "$work/err")"
done <<'CASES'
--count 0 --count must be in 1..1000000, not 0
--count -3 --count must be in 1..1000000, not -3
--seed 18446744073709551616 --seed must be in 0..18446744073709551615
--seed 1e9 --seed takes a whole number
--seed +5 --seed takes a whole number
--size 9 --size must be in 5..8
--rounds 0 --rounds must be in 1..1000000
--min-moves x --min-moves takes a whole number
--count= --count takes a whole number
--rounds=0 --rounds must be in 1..1000000
--bogus 1 unknown option --bogus
stray 1 unexpected argument stray
CASES
set +e; "$tool" generate --min-moves 3 --max-moves 5 --count 1 --seed >/dev/null 2>"$work/err"; got=$?; set -e
[ "$got" -eq 2 ] && grep -qF -- "--seed needs a value" "$work/err" || fail "generate --seed without value: $got $(cat "$work/err")"

# --version; --option=VALUE is --option VALUE; solve's --moves may follow the files.
"$tool" --version | grep -qE '^tarnfold-levels [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version: $("$tool" --version 2>&1)"
"$tool" generate --min-moves=3 --max-moves=8 --count=2 --seed=7 --rounds=1 --threads=2 --quiet >"$work/g1eq"
cmp -s "$work/g1" "$work/g1eq" || fail "generate with --opt=VALUE gave other levels than with --opt VALUE"
"$tool" solve --moves "$work/g1" >"$work/m1"
"$tool" solve "$work/g1" --moves >"$work/m2"
cmp -s "$work/m1" "$work/m2" || fail "solve FILE --moves differs from solve --moves FILE"

# Any 64-bit seed works, and the same seed gives the same levels.
for run in 1 2; do
  "$tool" generate --min-moves 3 --max-moves 8 --count 2 --seed 18446744073709551615 --rounds 1 --threads 2 --quiet \
    >"$work/seed$run"
done
[ "$(wc -l <"$work/seed1")" -eq 2 ] || fail "largest seed gave $(wc -l <"$work/seed1") levels"
cmp -s "$work/seed1" "$work/seed2" || fail "the same seed gave different levels"
if cmp -s "$work/seed1" "$work/g1"; then fail "different seeds gave the same levels"; fi

# A band that cannot be filled: a non-zero exit and the reason on stderr.
set +e
"$tool" generate --min-moves 200 --max-moves 210 --count 1 --seed 3 --rounds 1 --threads 2 --quiet >"$work/out" 2>"$work/err"
got=$?
set -e
[ "$got" -eq 1 ] || fail "an impossible band exited $got, not 1"
grep -qF 'found only 0 of 1 levels with 200..210 moves in 1 rounds; none with 200..210 moves' "$work/err" ||
  fail "no clear message for an impossible band: $(cat "$work/err")"
echo "1 passed, 0 failed"
