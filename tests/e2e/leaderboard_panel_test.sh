#!/usr/bin/env bash
# The real program with saved progress: the main menu's leaderboard button opens the panel, which
# shows the solved levels per difficulty, the total and the best score the sign-in submitted,
# and its close button takes it away again.
source "$(dirname "$0")/lib.sh"

# Three easy levels and two hard ones solved in an earlier run.
mkdir -p "$WORK/data"
python3 - "$WORK/data/prefs.sqlite3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
           " CHECK ((int_value IS NULL) <> (text_value IS NULL)))")
for key in ["tarnfold_0_0", "tarnfold_0_1", "tarnfold_0_4", "tarnfold_3_0", "tarnfold_3_1"]:
    db.execute("INSERT INTO prefs (key, int_value) VALUES (?, 1)", (key,))
db.commit()
PY

start_x
start_game --quit-after 60
wait_settled
wait_text bestScore "Levels solved: 5"
wait_log "submitting score to GC..."
click_named btnGC
wait_log "showLeaderboard"
wait_text PanelLeaderboard/panel/title "Leaderboard"
wait_text row0/count "3 / 50"
wait_text row1/count "0 / 50"
wait_text row3/count "2 / 50"
wait_text rowTotal/count "5 / 250"
wait_text best0/score "5 levels solved"
[ "$(text_of best0/date)" = "$(date +%-m/%-d/%Y)" ] || fail "best score dated $(text_of best0/date)"
# (The tree reads as unsettled while the panel's mask is up, so there is no settled wait here.)
screenshot "$WORK/panel.png"

# The mask keeps the menu beneath from hearing a click; the close button is above it.
click_named btnStart
click_named btnCloseBoard
ui_query 10 gone PanelLeaderboard
wait_settled
# Play hides the menu: still there means the click on it never got through the mask.
rect_of btnStart >/dev/null
[ -f "$WORK/data/scores.sqlite3" ] || fail "no score book in the data folder"
echo "ok: leaderboard panel"
