#!/usr/bin/env bash
# The tarnfold command line: options it refuses before starting (exit 2, with a clear reason),
# and that good ones still start and stop cleanly. Runs the program headless, but for the runs
# that look for a display.
set -euo pipefail
bin=${1:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
content=${2:?usage: $0 TARNFOLD_BINARY CONTENT_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() {
  "$bin" --headless --data-dir "$work/data" --quit-after 0.2 "$@" >"$work/out.txt" 2>&1
}

# A content folder with only some of the packs.
mkdir -p "$work/partial/tarnfold"
cp "$content/tarnfold/0" "$content/tarnfold/2" "$work/partial/tarnfold/"

# refused: arguments | what the message must say
refused=(
  "--content $content --level 0:50|pack 0 has 50 levels (0 to 49)"
  "--content $content --level 4:2147483647|pack 4 has 50 levels"
  "--content $content --level 0:2147483648|--level wants D:L"
  "--content $content --level 5:0|--level wants D:L"
  "--content $work/nowhere|content folder $work/nowhere does not exist"
  "--content $work/partial|lacks the level packs tarnfold/1, tarnfold/3, tarnfold/4"
  "--content $content --quit-after nan|--quit-after wants a finite number"
  "--content $content --quit-after inf|--quit-after wants a finite number"
  "--content $content --quit-after -inf|--quit-after wants a finite number"
  "--content $content --quit-after 1e999|--quit-after wants a finite number"
  "--content $content --log-file $work/no/such/folder/x.log|--log-file: folder $work/no/such/folder does not exist"
  "--content=$content --level=0:50|pack 0 has 50 levels (0 to 49)"
  "--content $content --window=1x1|--window wants WxH"
  "--content $content --quit-after|--quit-after needs a value"
  "--content $content --verbose=yes|unknown option --verbose=yes"
  "--content $content stray|unexpected argument stray"
)
for c in "${refused[@]}"; do
  args=${c%%|*}
  want=${c#*|}
  status=0
  # shellcheck disable=SC2086  # the arguments are split on purpose
  run $args || status=$?
  [ "$status" -eq 2 ] || fail "$args: exit $status, wanted 2: $(cat "$work/out.txt")"
  grep -qF -- "$want" "$work/out.txt" || fail "$args: message lacks '$want': $(cat "$work/out.txt")"
done
[ ! -e "$work/no" ] || fail "a refused --log-file still created its folders"
[ ! -e "$work/data" ] || fail "a refused start still created the data folder"

# accepted: the last level of a pack, a log file in an existing folder, a whole --quit-after.
run --content "$content" --level 4:49 --log-file "$work/ok.log" --quit-after 1 || fail "good options refused: $(cat "$work/out.txt")"
grep -qF "Tarnfold stopped" "$work/ok.log" || fail "the log file does not show a clean stop"
grep -qiE "error" "$work/ok.log" && fail "errors on a good start: $(cat "$work/ok.log")"

# The console shows warnings and errors only; the log file keeps every line; --verbose shows them
# all on the console too.
run --content "$content" --open 'not-a-level-code!' --log-file "$work/quiet.log" --quit-after 1 || fail "a quiet run failed"
grep -qF "Tarnfold starting" "$work/quiet.log" || fail "the log file lacks the start: $(cat "$work/quiet.log")"
grep -qF "bestScore is:" "$work/quiet.log" || fail "the log file lacks a diagnostic line: $(cat "$work/quiet.log")"
grep -qF "error: Level code refused" "$work/out.txt" || fail "an error was not shown on the console: $(cat "$work/out.txt")"
grep -vE '^(warning|error): ' "$work/out.txt" && fail "the console shows more than warnings and errors"
run --content "$content" --verbose --log-file "$work/verbose.log" --quit-after 1 || fail "--verbose refused: $(cat "$work/out.txt")"
grep -qF "Tarnfold starting" "$work/out.txt" || fail "--verbose: the console lacks the start: $(cat "$work/out.txt")"
grep -qF "bestScore is:" "$work/out.txt" || fail "--verbose: the console lacks a diagnostic line: $(cat "$work/out.txt")"
"$bin" --help | grep -qF -- "--verbose" || fail "--help does not list --verbose"
"$bin" --version | grep -qE '^tarnfold [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version: $("$bin" --version 2>&1)"
# --reduce-motion asks for reduced motion for the run, whatever the stored setting.
run --content "$content" --reduce-motion --log-file "$work/motion.log" --quit-after 1 || fail "--reduce-motion refused: $(cat "$work/out.txt")"
grep -qF "Reduced motion: asked for by the command line" "$work/motion.log" || fail "--reduce-motion was not taken: $(cat "$work/motion.log")"
"$bin" --help | grep -qF -- "--reduce-motion" || fail "--help does not list --reduce-motion"
# --speak sends the announcements to spd-say; without it on PATH the game runs on, silent.
PATH=/nonexistent-dir:/usr/bin:/bin run --content "$content" --speak --log-file "$work/speak.log" --quit-after 1 || fail "--speak refused: $(cat "$work/out.txt")"
grep -qF "Announcements: spoken through spd-say" "$work/speak.log" || fail "--speak was not taken: $(cat "$work/speak.log")"
# --option=VALUE is --option VALUE.
run --content="$content" --level=4:49 --log-file="$work/eq.log" --quit-after=1 || fail "--opt=VALUE refused: $(cat "$work/out.txt")"
grep -qF "Tarnfold stopped" "$work/eq.log" || fail "--log-file=FILE was not used"

# A share code: a good one starts on its level at once, a broken one says why and the game starts
# as usual (exit 0); neither is echoed back.
code=$(python3 -c 'import base64,sys; print(base64.urlsafe_b64encode(sys.argv[1].encode()).decode().rstrip("="))' \
  '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}}')
run --content "$content" --level-code "$code" --log-file "$work/code.log" --quit-after 1 || fail "a good code refused: $(cat "$work/out.txt")"
grep -qF "Level code opened" "$work/code.log" || fail "the code's level was not opened: $(cat "$work/code.log")"
grep -qiE "error" "$work/code.log" && fail "errors on a good code: $(cat "$work/code.log")"
run --content "$content" --open 'not-a-level-code!' --log-file "$work/bad.log" --quit-after 1 || fail "a broken code stopped the game"
grep -qF "Level code refused: Not a level code" "$work/bad.log" || fail "no reason for a broken code: $(cat "$work/bad.log")"
grep -qF "not-a-level-code" "$work/bad.log" && fail "the broken code was echoed into the log"

# The leaderboard server: a refused address says why and the game stays on the device; a local one
# that does not answer costs nothing but a queued solve; without one nothing is said at all.
grep -qF "Leaderboard server" "$work/ok.log" && fail "a game without a server named one: $(cat "$work/ok.log")"
run --content "$content" --server http://scores.example.org --log-file "$work/server.log" --quit-after 1 ||
  fail "a refused server address stopped the game"
grep -qF "Leaderboard server refused (--server): plain http is used only for 127.0.0.1 or localhost" "$work/server.log" ||
  fail "no reason for a refused server: $(cat "$work/server.log")"
run --content "$content" --server http://127.0.0.1:9 --log-file "$work/local.log" --quit-after 1 ||
  fail "a local server address stopped the game: $(cat "$work/out.txt")"
grep -qF "Leaderboard server: http://127.0.0.1:9" "$work/local.log" || fail "the local server was not taken: $(cat "$work/local.log")"
[ -f "$work/data/solves.sqlite3" ] || fail "no solve queue beside the progress"
"$bin" --help | grep -qF -- "--server URL" || fail "--help does not list --server"
# No display to reach: the game says so on the console and stops with an error, rather than run in
# a window nobody sees; a run that asks SDL for its off-screen driver by name still gets it.
# environment | exit wanted (0 or "fail") | what stderr must say
displays=(
  "DISPLAY=:99999|fail|No display to show a window on (DISPLAY=:99999, WAYLAND_DISPLAY unset)"
  "DISPLAY=:99999 SDL_VIDEODRIVER=offscreen|0|"
)
for c in "${displays[@]}"; do
  IFS='|' read -r environment want message <<<"$c"
  status=0
  # shellcheck disable=SC2086  # the assignments are split on purpose
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $environment SDL_AUDIODRIVER=dummy "$bin" --content "$content" \
    --data-dir "$work/display-data" --quit-after 0.2 >"$work/out.txt" 2>"$work/err.txt" || status=$?
  if [ "$want" = fail ]; then
    [ "$status" -ne 0 ] || fail "$environment: exit 0 without a window anyone could see"
  else
    [ "$status" -eq "$want" ] || fail "$environment: exit $status, wanted $want: $(cat "$work/err.txt")"
  fi
  [ -z "$message" ] || grep -qF -- "$message" "$work/err.txt" || fail "$environment: stderr lacks '$message': $(cat "$work/err.txt")"
done

# The folders of a run given none: the log in the XDG state folder (never the data folder), the
# configuration from the player's folder over the content's. HOME and the XDG variables point
# into the scratch folder so the run leaves nothing in the real home.
# XDG_STATE_HOME (empty: unset) | where the log must be, under $work/home
for c in "|home/.local/state/tarnfold/tarnfold.log" "$work/home/state|home/state/tarnfold/tarnfold.log"; do
  state=${c%%|*}
  want=$work/${c#*|}
  rm -rf "$work/home"
  mkdir -p "$work/home/.config/tarnfold"
  printf 'server=http://127.0.0.1:9\n' >"$work/home/.config/tarnfold/leaderboard.txt"
  status=0
  env -u TARNFOLD_DATA_DIR -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    ${state:+XDG_STATE_HOME=$state} "$bin" --headless --content "$content" --quit-after 0.5 >"$work/out.txt" 2>&1 ||
    status=$?
  [ "$status" -eq 0 ] || fail "a run in its own home: exit $status: $(cat "$work/out.txt")"
  [ -s "$want" ] || fail "no log at $want: $(find "$work/home" -name '*.log*')"
  grep -qF "log $want" "$want" || fail "the log does not name where it is: $(head -n 3 "$want")"
  [ -z "$(find "$work/home/data" -name 'tarnfold.log*')" ] || fail "the log still went to the data folder"
  [ -f "$work/home/data/tarnfold/prefs.sqlite3" ] || fail "the progress left the data folder"
  grep -qF "Leaderboard server: http://127.0.0.1:9" "$want" ||
    fail "the player's configuration was not taken: $(grep -iF -e config -e server "$want")"
done

echo "ok: command line"
