#!/usr/bin/env python3
"""Fails when game code under src/ reaches its state through the running world instead of its own.

Components, controllers and scene builders have a world at hand (their world(), the scene's
world()) and pass it: gameContext(world), GameData::of(world), Localization::Get(world, key). The
forms that pick the running world (World::current(), getInstance(), Instance() without a world,
...) are for tests and tools; in src/ they appear only where they are defined, and where a call
comes in from outside every world's components (the page's level-code entry). The engine itself
(src/platform) keeps World::current() for its own needs and is not scanned.

Usage: ambient_globals_test.py SOURCE_DIR
"""

import os
import re
import sys

# Lines that may use the running world, each with why.
ALLOWED_CURRENT = {
    # The running-world forms themselves, kept for tests and tools.
    ("src/core/game_data.cpp", "GameData& GameData::getInstance() { return of(engine::World::current()); }"),
    ("src/core/tarnfold_data.cpp", "TarnfoldData& TarnfoldData::getInstance() { return of(engine::World::current()); }"),
    ("src/game/game_manager.cpp", "GameManager& GameManager::getInstance() { return of(engine::World::current()); }"),
    ("src/core/play_hooks.cpp", "void runStartupInit() { runStartupInit(engine::World::current()); }"),
    ("src/core/level_reader.cpp", "return getData(engine::World::current(), dataName);"),
    ("src/core/level_reader.cpp",
     "LevelEntity readLevel(const nlohmann::json& levelData) { return readLevel(engine::World::current(), levelData); }"),
    ("src/core/singleton.h", "if (engine::World::hasCurrent()) return Instance(engine::World::current());"),
    ("src/core/singleton.h",
     "static bool IsInstance() { return engine::World::hasCurrent() && IsInstance(engine::World::current()); }"),
    ("src/screens/game/tip_panel.cpp",
     "std::string TipPanel::statusText(int tipRemain) { return statusText(engine::World::current(), tipRemain); }"),
    ("src/scenes/leaderboard_panel.cpp",
     "return [](const LocalLeaderboard& board) { leaderboardPresenter(World::current())(board); };"),
    # The page calls in from outside any component.
    ("src/screens/game/shared_level.cpp",
     "opened = Quorvid_tarnfold::openSharedLevel(engine::World::current(), code ? *code : std::string(text)) ? 1 : 0;"),
}

# The running-world look-ups of Localization (Get and GetPlural without a world) are defined on
# Singleton's running-world Instance().
ALLOWED_NO_WORLD_INSTANCE = {("src/localization/localization.cpp", "Localization* self = Instance();")}

CURRENT = re.compile(r"\bWorld::current\(\)")
GET_INSTANCE = re.compile(r"\bgetInstance\(\)")
GET_INSTANCE_DECLARED = re.compile(r"^\s*static\s+\w+&\s+getInstance\(\);")
GET_INSTANCE_DEFINED = re.compile(r"^\w+&\s+\w+::getInstance\(\)\s*\{")
NO_WORLD_INSTANCE = re.compile(r"\b(?:Localization::|::)?(?:Is)?Instance\(\)")
LOCALIZED = re.compile(r"\bLocalization::(?:Get|GetPlural)\(\s*([^,()]*(?:\([^()]*\))?)")
ZERO_ARG_FORWARD = re.compile(r"\b(?:runStartupInit|leaderboardPresenter)\(\)")
FORWARD_DECLARED = re.compile(
    r"^\s*(?:void|(?:engine::)?LocalLeaderboard::Presenter)\s+(?:runStartupInit|leaderboardPresenter)\(\)\s*[;{]")
ONE_ARG_READ = re.compile(r"\b(?:getData\(\s*\"|readLevel\(\s*\w+\s*\))")


def names_a_world(argument):
    argument = argument.strip()
    return argument.endswith("world()") or argument.endswith("world") or argument in ("*w", "world") or (
        argument.startswith("engine::World&") or argument.startswith("World&"))


def scan(source_dir):
    faults = []
    src = os.path.join(source_dir, "src")
    for root, dirs, files in os.walk(src):
        rel_root = os.path.relpath(root, source_dir).replace(os.sep, "/")
        if rel_root == "src/platform" or rel_root.startswith("src/platform/"):
            dirs[:] = []
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = f"{rel_root}/{name}"
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    text = code.strip()
                    where = f"{rel}:{number}: "
                    if CURRENT.search(code) and (rel, text) not in ALLOWED_CURRENT:
                        faults.append(where + "World::current() in game code; pass the world at hand")
                    if GET_INSTANCE.search(code) and not (GET_INSTANCE_DECLARED.search(code)
                                                          or GET_INSTANCE_DEFINED.search(code)):
                        faults.append(where + "getInstance() in game code; use gameContext(world) or X::of(world)")
                    if (NO_WORLD_INSTANCE.search(code) and rel != "src/core/singleton.h"
                            and (rel, text) not in ALLOWED_NO_WORLD_INSTANCE):
                        faults.append(where + "Instance() without a world; use Instance(world)")
                    for m in LOCALIZED.finditer(code):
                        if not names_a_world(m.group(1)) and not m.group(1).strip().startswith("std::string_view"):
                            faults.append(where + "Localization look-up without a world; use Get(world, key)")
                    if ZERO_ARG_FORWARD.search(code) and not FORWARD_DECLARED.search(code):
                        faults.append(where + "a running-world form in game code; pass the world")
                    if ONE_ARG_READ.search(code):
                        faults.append(where + "a level read in the running world; pass the world")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = scan(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("no game code reaches the running world")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
