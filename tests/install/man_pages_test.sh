#!/usr/bin/env bash
# The manual pages made from the programs' --help texts: troff reads each without a warning, every
# option of the game is a tagged paragraph (the option, then its words), and the game's FILES names
# every file the game keeps: those a run makes in a home of its own and those its code names.
#   man_pages_test.sh MAN_DIR TARNFOLD_BINARY CONTENT_DIR SOURCE_DIR
set -euo pipefail
man_dir=${1:?usage: $0 MAN_DIR TARNFOLD_BINARY CONTENT_DIR SOURCE_DIR}
bin=${2:?usage: $0 MAN_DIR TARNFOLD_BINARY CONTENT_DIR SOURCE_DIR}
content=${3:?usage: $0 MAN_DIR TARNFOLD_BINARY CONTENT_DIR SOURCE_DIR}
source=${4:?usage: $0 MAN_DIR TARNFOLD_BINARY CONTENT_DIR SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in man groff; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (Debian packages man-db, groff)"; exit 77; }
done

pages=("$man_dir"/*.[1-8])
[ -e "${pages[0]}" ] || fail "no manual pages in $man_dir"
for page in "${pages[@]}"; do
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/warn" ||
    fail "$(basename "$page"): man failed: $(cat "$work/warn")"
  [ ! -s "$work/warn" ] || fail "$(basename "$page"): $(cat "$work/warn")"
  groff -ww -z -man "$page" 2>"$work/warn" || fail "$(basename "$page"): groff failed: $(cat "$work/warn")"
  [ ! -s "$work/warn" ] || fail "$(basename "$page"): $(cat "$work/warn")"
done

page=$man_dir/tarnfold.6
[ -s "$page" ] || fail "no tarnfold.6 in $man_dir"
"$bin" --help >"$work/help.txt"

# The files a run keeps, in a home of its own with no XDG variables (so every folder is the
# default), a local server named so that the solve queue is made too.
home=$work/home
mkdir -p "$home"
env -u TARNFOLD_DATA_DIR -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CONFIG_HOME HOME="$home" \
  "$bin" --headless --content "$content" --server http://127.0.0.1:9 --quit-after 1 >"$work/run.txt" 2>&1 ||
  fail "the game did not run: $(cat "$work/run.txt")"
(cd "$home" && find . -type f | sed 's|^\./||') >"$work/made.txt"
[ -s "$work/made.txt" ] || fail "the run kept no file"

python3 - "$page" "$work/help.txt" "$work/made.txt" "$source" <<'PY'
import re, sys
page, help_file, made_file, source = sys.argv[1:]
text = open(page, encoding="utf-8").read()

def plain(line):
    line = re.sub(r"\\f[BIRP]|\\f\(..|\\[,/]", "", line)
    return line.replace("\\-", "-").strip()

def section(name):
    m = re.search(r"^\.SH %s\n(.*?)(?=^\.SH |\Z)" % re.escape(name), text, re.S | re.M)
    return m.group(1) if m else ""

faults = []
# Each option: ".TP", then a line with the option column of --help alone, then its words.
options = section("OPTIONS").split("\n")
tags = {plain(options[i + 1]) for i, l in enumerate(options[:-1]) if l == ".TP"}
for line in open(help_file, encoding="utf-8"):
    m = re.match(r"^  (--\S+(?: [A-Z:x]+)?)(?:  |$)", line)
    if m and m.group(1) not in tags:
        faults.append("OPTIONS: %s is not a tagged paragraph of its own" % m.group(1))

# FILES: the .I lines, each maybe naming several paths.
files = section("FILES")
named = set()
for l in files.split("\n"):
    if l.startswith(".I "):
        for p in plain(l[3:]).split(","):
            named.add(p.strip())
defaults = {".local/share/tarnfold/": "$XDG_DATA_HOME/tarnfold/",
            ".local/state/tarnfold/": "$XDG_STATE_HOME/tarnfold/",
            ".config/tarnfold/": "$XDG_CONFIG_HOME/tarnfold/"}
def as_named(relative):
    relative = re.sub(r"-(wal|shm|journal)$", "", relative)
    for home, var in defaults.items():
        if relative.startswith(home):
            return var + relative[len(home):]
    return "~/" + relative
made = {as_named(l.strip()) for l in open(made_file) if l.strip()}
# What the code keeps beyond a short run: every file name it puts in the data folder.
code = open(source + "/src/app/game_setup.cpp").read() + open(source + "/src/editor/level_library.h").read()
for name in re.findall(r'dataDir \+ "/([^"]+)"', code) + re.findall(r'kFileName = "([^"]+)"', code):
    made.add("$XDG_DATA_HOME/tarnfold/" + name)
for f in sorted(made):
    if f not in named:
        faults.append("FILES does not name %s" % f)
for name in ("scores.sqlite3", "solves.sqlite3", "editor-levels.txt", "tarnfold.log", "prefs.sqlite3"):
    if not any(n.endswith("/" + name) for n in named):
        faults.append("FILES does not name %s" % name)
if faults:
    sys.exit("\n".join(faults))
PY
echo "man pages: no troff warning, options tagged, FILES complete"
