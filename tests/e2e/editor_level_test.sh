#!/usr/bin/env bash
# The real program in a window: the level editor is opened from the main menu, a key block and
# two blockers are dropped on the board with real drags, the level line and the solver's verdict
# show, the level is play-tested and solved, saved, and loaded again after a restart.
# A desktop window: the board at the left, the palette and the fields beside it.
E2E_WINDOW=1280x800
source "$(dirname "$0")/lib.sh"

# The editor's 5 x 5 board in this window's canvas (1280 x 800 units): lower-left corner and cell
# size (the wide layout of scenes/editor_scene.cpp).
BOARD_X=-620
BOARD_Y=-309
CELL=104

# drop_piece KIND CX CY: drags palette piece KIND so that its anchor lands on cell (CX, CY). The
# press is a few pixels inside the piece's lower-left corner; the release the same few pixels
# inside the cell's, so the block's corner comes to rest a quarter cell into the cell.
drop_piece() {
  local x y w h tx ty
  read -r x y w h <<<"$(rect_of "blocks$1")"
  read -r tx ty < <(canvas_to_window $((BOARD_X + $2 * CELL + 28)) $((BOARD_Y + $3 * CELL + 28)))
  drag_window $((x + 6)) $((y + h - 6)) $((tx + 6)) $((ty - 6))
  sleep 0.2
}

open_editor() {
  wait_settled
  click_named btnEditor
  wait_text editorTitle "Level editor"
  wait_settled
}

LINE='{"b":[{"x":0,"y":2,"w":2,"h":1},{"x":3,"y":1,"w":1,"h":2},{"x":3,"y":0,"w":2,"h":1}],"e":{"x":5,"y":2},"w":5,"h":5}'

start_x
start_game
open_editor
drop_piece 1 0 2
wait_text JsonField '{"b":[{"x":0,"y":2,"w":2,"h":1}],"e":{"x":5,"y":2},"w":5,"h":5}'
wait_text verdictText "Solvable in 1 move · Easy"
drop_piece 3 3 1
drop_piece 2 3 0
wait_text JsonField "$LINE"
wait_text verdictText "Solvable in 2 moves · Easy"
screenshot "$WORK/editing.png"

# Play-test on the game's board, solved by the solve button.
click_named btnPlay
wait_text btnPlay "Edit"
wait_settled
ui_query 5 gone blocks1 || fail "the palette still shows while testing"
click_named btnSolve
wait_text testSolved/Text "Solved!" 15
wait_log "Solve: 2 moves"
screenshot "$WORK/solved.png"

# Back to editing: the board is as it was; save it.
click_named btnPlay
wait_text btnPlay "Play"
wait_text JsonField "$LINE"
click_named btnSave
wait_text statusText "Saved"
grep -qxF "$LINE" "$WORK/data/editor-levels.txt" || fail "the saved file does not hold the level"

# A new run of the program finds it and loads it back.
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
rm -f "$UI_TREE"
start_game
open_editor
wait_text JsonField "level map is empty or without the startBlock"
click_named btnLevels
wait_text savedLevel0/Text "5×5 · 3 blocks"
click_named btnLoad0
wait_text JsonField "$LINE"
wait_text verdictText "Solvable in 2 moves · Easy"
echo "ok: a level made in the editor, play-tested, solved, saved and loaded after a restart"
