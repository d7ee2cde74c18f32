#!/usr/bin/env bash
# The game's fonts come through fontconfig: with a configuration that knows no font the game
# refuses to start (a clear line on stderr, a non-zero exit) instead of showing blank labels;
# with one that knows only copies of DejaVu Sans in a folder of its own it draws with those, the
# same picture as with the system's fonts.
#   fonts_test.sh TARNFOLD_BINARY CONTENT_DIR
source "$(dirname "$0")/lib.sh"
dejavu=/usr/share/fonts/truetype/dejavu
[ -f "$dejavu/DejaVuSans.ttf" ] || { echo "SKIP: DejaVu Sans is not installed (fonts-dejavu-core)"; exit 77; }
command -v compare >/dev/null || { echo "SKIP: ImageMagick's compare is missing"; exit 77; }

# fonts_config NAME [FOLDER]: a fontconfig configuration reading fonts from FOLDER only (none
# without one), with a cache of its own.
fonts_config() {
  local file=$WORK/$1.conf
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    [ -z "${2:-}" ] || echo "<dir>$2</dir>"
    echo "<cachedir>$WORK/fc-cache-$1</cachedir></fontconfig>"
  } >"$file"
  echo "$file"
}

# run_game NAME [ENV...]: the main menu for a moment in a window nobody sees; output in
# $WORK/NAME.txt, the last frame in $WORK/NAME.png, exit status in $status.
run_game() {
  local name=$1
  shift
  status=0
  env "$@" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TARNFOLD_RENDERER=software \
    "$TARNFOLD_BIN" --content "$CONTENT_DIR" --data-dir "$WORK/data-$name" --log-file "$WORK/$name.log" \
    --window 450x800 --quit-after 2 --screenshot "$WORK/$name.png" >"$WORK/$name.txt" 2>&1 || status=$?
}

run_game none FONTCONFIG_FILE="$(fonts_config none)"
[ "$status" -ne 0 ] || fail "no font: the game ran on (exit 0): $(cat "$WORK/none.txt")"
grep -qF "error: No font for the game's text" "$WORK/none.txt" || fail "no font: stderr does not say so: $(cat "$WORK/none.txt")"
[ ! -e "$WORK/none.png" ] || fail "no font: a window was drawn all the same"

mkdir -p "$WORK/fonts"
cp "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" "$WORK/fonts/"
run_game copies FONTCONFIG_FILE="$(fonts_config copies "$WORK/fonts")"
[ "$status" -eq 0 ] || fail "DejaVu copies: exit $status: $(cat "$WORK/copies.txt")"
grep -qF "Fonts: $WORK/fonts/DejaVuSans.ttf, bold $WORK/fonts/DejaVuSans-Bold.ttf" "$WORK/copies.log" ||
  fail "DejaVu copies: not the fonts drawn with: $(grep -F Font "$WORK/copies.log")"
grep -qF "Font missing" "$WORK/copies.log" && fail "DejaVu copies: a font was missing: $(cat "$WORK/copies.log")"

# The system's own configuration finds the same faces: the same picture, letter for letter.
run_game system
[ "$status" -eq 0 ] || fail "system fonts: exit $status: $(cat "$WORK/system.txt")"
differ=$(compare -metric AE "$WORK/copies.png" "$WORK/system.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "DejaVu copies and the system's fonts draw different pictures ($differ pixels differ)"
echo "fonts: refused without any, drawn from a folder of copies"
