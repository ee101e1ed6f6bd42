#!/usr/bin/env python3
"""The include checker on small made-up trees: each fault it exists for is reported, and a tree
shaped like the game's (scenes as leaves, the composition on top) passes."""

import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_game_includes  # noqa: E402

SCENE = "struct {name} {{ static eng::Ref<eng::Scene> createScene(); }};\n"

# A tree that keeps every rule: two scene folders, a shared helper, the composition on top.
CLEAN = {
    "game/app/flow.h": "",
    "game/common/helper.h": '#include "game/app/flow.h"\n',
    "game/menus/menu.h": SCENE.format(name="Menu"),
    "game/menus/menu.cpp": '#include "game/menus/menu.h"\n#include "game/common/helper.h"\n',
    "game/menus/map.h": SCENE.format(name="Map"),
    "game/menus/map.cpp": '#include "game/menus/map.h"\n#include "game/app/flow.h"\n',
    "game/spa/spa_view.h": SCENE.format(name="Spa"),
    "game/spa/spa_panel.cpp": '#include "game/spa/spa_view.h"\n',
    "game/composition/composition.cpp": (
        '#include "game/menus/menu.h"\n#include "game/menus/map.h"\n#include "game/spa/spa_view.h"\n'
    ),
    "game/app/CMakeLists.txt": "glimmora_library(game_app SOURCES flow.cpp DEPS engine_app)\n",
    "game/menus/CMakeLists.txt": "glimmora_library(game_menus SOURCES menu.cpp DEPS game_app)\n",
}

CASES = [
    ("a tree shaped like the game's", {}, []),
    (
        "a header and its source count as one unit",
        {
            "game/common/helper.cpp": '#include "game/common/helper.h"\n#include "game/app/flow2.h"\n',
            "game/app/flow2.h": "",
            "game/app/flow2.cpp": '#include "game/common/helper.h"\n',
        },
        ["include cycle of 2 units", "folders include each other"],
    ),
    (
        "a scene includes another through a shared file",
        {"game/common/helper.h": '#include "game/menus/map.h"\n'},
        ["scene game/menus/menu includes another scene: game/menus/menu.cpp -> "
         "game/common/helper.h -> game/menus/map.h",
         "game/common/helper.h includes the scene game/menus/map.h",
         "folders include each other: game/common -> game/menus -> game/common"],
    ),
    (
        "two scenes of one folder",
        {"game/menus/map.cpp": '#include "game/menus/map.h"\n#include "game/menus/menu.h"\n'},
        ["scene game/menus/map includes another scene: game/menus/map.cpp -> game/menus/menu.h",
         "game/menus/map.cpp includes the scene game/menus/menu.h"],
    ),
    (
        "libraries that name each other",
        {"game/app/CMakeLists.txt": "glimmora_library(game_app\n  SOURCES flow.cpp\n"
                                    "  # the menus, for a while\n  DEPS game_menus)\n"},
        ["libraries link in a cycle: game_app -> game_menus -> game_app"],
    ),
]


def run(case_files):
    with tempfile.TemporaryDirectory() as directory:
        root = pathlib.Path(directory)
        for path, text in {**CLEAN, **case_files}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        return check_game_includes.check(root)[2]


def main():
    failures = 0
    for what, case_files, expected in CASES:
        problems = run(case_files)
        missing = [e for e in expected if not any(e in p for p in problems)]
        unexpected = [p for p in problems if not any(e in p for e in expected)]
        if missing or unexpected:
            failures += 1
            print(f"FAIL {what}:\n  expected {expected}\n  got {problems}")
        else:
            print(f"ok   {what}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
