#!/usr/bin/env bash
# The data folder turns unwritable in the middle of a level (made immutable with chattr +i, folder
# and files): the winning move still shows the level-complete dialog, the log says the win is kept
# in memory only, the game plays on, and once the folder takes writes again the win (and the score
# it reported to the device's leaderboard) reaches the files by the time the game quits. Runs the
# build's own program, the sanitizers' build included. Needs root and a filesystem with the
# immutable flag; skipped (exit 77) with the reason otherwise.
source "$(dirname "$0")/lib.sh"
export LANGUAGE=en LANG=C.UTF-8 LC_ALL=C.UTF-8

skip() {
  echo "SKIP: $*"
  exit 77
}

DATA=$WORK/data
mkdir -p "$DATA"
[ "$(id -u)" = 0 ] || skip "making a folder immutable (chattr +i) needs root"
command -v chattr >/dev/null || skip "no chattr on this machine"
chattr +i "$DATA" 2>/dev/null || skip "the filesystem of $WORK takes no immutable flag (tmpfs, overlay, ...)"
chattr -i "$DATA"
# Whatever happens, the folder is writable again before lib.sh removes it.
writable() { chattr -i "$DATA" "$DATA"/* 2>/dev/null || true; }
trap 'writable; cleanup' EXIT

# Under the sanitizers' build the exit status counts: leaks of system libraries are not the game's.
export LSAN_OPTIONS=suppressions=$E2E_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}

moves=$(level_one_solution) || fail "no solution for level 1"
[ -n "$moves" ] || fail "no solution for level 1"

start_x
start_game --scene Game --level 0:0 --quit-after 90
wait_settled
wait_text lb_level "Level 1"
[ -f "$DATA/prefs.sqlite3" ] || fail "no preference store in the data folder"
chattr +i "$DATA" "$DATA"/* || fail "cannot make the data folder immutable"

play_moves "$moves"
wait_text txtComplete "Level complete!" 10
wait_log "kept in memory only" 5
kill -0 "$APP_PID" 2>/dev/null || fail "the game died on the winning move"
grep -q "AddressSanitizer\|runtime error" "$WORK/stdout.txt" && fail "the sanitizers reported: $(cat "$WORK/stdout.txt")"
wait_settled
screenshot "$WORK/dialog.png"

# Writable again: quitting writes what was kept (SIGTERM is the window closed, a clean quit).
writable
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" = 0 ] || fail "the game exited with $status after the folder took writes again: $(cat "$WORK/stdout.txt")"

python3 - "$DATA/prefs.sqlite3" <<'PY' || fail "the win of level 1 is not in the stored progress"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = dict(db.execute("SELECT key, int_value FROM prefs WHERE key IN ('tarnfold_0_0', 'levelPassed0')"))
sys.exit(0 if rows.get("tarnfold_0_0") == 1 and rows.get("levelPassed0") == 1 else 1)
PY
# The score the win reported met the same folder: kept, then written.
python3 - "$DATA/scores.sqlite3" <<'PY' || fail "the score of the win is not in the score book"
import sqlite3, sys
sys.exit(0 if sqlite3.connect(sys.argv[1]).execute("SELECT MAX(score) FROM scores").fetchone()[0] == 1 else 1)
PY
grep -q "wrote [0-9]* kept value(s); 0 still kept in memory only" "$WORK/log.txt" ||
  fail "the log never said the kept win was written"
echo "ok: the win on an immutable data folder shows its dialog, is kept in memory and is stored once the folder is writable"
