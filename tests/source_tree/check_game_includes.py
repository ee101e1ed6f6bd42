#!/usr/bin/env python3
"""Keeps the game's include graph a tree with scenes as its leaves.

Fails (exit 1, one line per problem) when, under game/:
  - files include each other in a cycle (a header and its source count as one unit, so
    "a.cpp includes b.h, b.cpp includes a.h" is a cycle too);
  - the folders include each other in a cycle, or the libraries name each other in a cycle
    (DEPS of glimmora_library), which is what keeps the link a tree;
  - a scene includes another scene, directly or through shared files;
  - a scene's header is included outside its own scene other than by the composition.

A scene is a header declaring `static eng::Ref<eng::Scene> createScene(`; its files are the
header, the source of the same name and, in a folder with a single scene, every file there.

Usage: check_game_includes.py [REPOSITORY]   (default: two folders up from this file)
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SCENE_DECLARATION = re.compile(r"static\s+eng::Ref<eng::Scene>\s+createScene\s*\(")
LIBRARY = re.compile(r"glimmora_library\(\s*(\w+)(.*?)\)", re.DOTALL)
SOURCE_SUFFIXES = (".h.in", ".h", ".cpp")
COMPOSITION = "game/composition"


def unit_of(path):
    """game/menus/main_menu.cpp and game/menus/main_menu.h are one unit: game/menus/main_menu."""
    for suffix in SOURCE_SUFFIXES:
        if path.endswith(suffix):
            return path[: -len(suffix)]
    return path


def folder_of(path):
    return path.rsplit("/", 1)[0]


def read_game_files(root):
    """Every source of game/, by path from the repository root, with the game files it includes."""
    files = {}
    for file in sorted((root / "game").rglob("*")):
        if not file.is_file() or not file.name.endswith(SOURCE_SUFFIXES):
            continue
        path = file.relative_to(root).as_posix()
        text = file.read_text(encoding="utf-8", errors="replace")
        includes = []
        for name in INCLUDE.findall(text):
            # Includes are written from the repository root; a name next to the file also counts.
            for candidate in (name, f"{folder_of(path)}/{name}"):
                if candidate.startswith("game/") and (
                    (root / candidate).is_file() or (root / (candidate + ".in")).is_file()
                ):
                    includes.append(candidate if (root / candidate).is_file() else candidate + ".in")
                    break
        files[path] = {"text": text, "includes": includes}
    return files


def cycles(graph):
    """Strongly connected components of more than one node (Tarjan), each as a sorted list."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def one_loop(graph, members):
    """The shortest loop from the cycle's first member back to it: a -> b -> ... -> a."""
    members = set(members)
    start = min(members)
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(n for n in graph.get(node, ()) if n in members):
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return " -> ".join(list(reversed(path)) + [start])
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return " -> ".join(sorted(members))


def library_graph(root):
    graph = {}
    for cmake in sorted((root / "game").rglob("CMakeLists.txt")):
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        for name, body in LIBRARY.findall(text):
            deps = body.split("DEPS", 1)[1].split() if "DEPS" in body else []
            graph[name] = {d for d in deps if d.startswith("game_")}
    return graph


def scenes(files):
    """Scene name (its header's unit) -> the files that belong to it."""
    headers = [p for p, f in files.items() if p.endswith(".h") and SCENE_DECLARATION.search(f["text"])]
    per_folder = {}
    for header in headers:
        per_folder.setdefault(folder_of(header), []).append(header)
    owned = {}
    for header in headers:
        scene = unit_of(header)
        if len(per_folder[folder_of(header)]) == 1:
            members = {p for p in files if folder_of(p) == folder_of(header)}
        else:
            members = {p for p in files if unit_of(p) == scene}
        owned[scene] = {"header": header, "files": members}
    return owned


def reach(files, start, stop):
    """The include chain from `start` to any file in `stop`, or None (breadth first)."""
    previous = {start: None}
    queue = [start]
    while queue:
        current = queue.pop(0)
        for nxt in files[current]["includes"]:
            if nxt in previous:
                continue
            previous[nxt] = current
            if nxt in stop:
                chain = [nxt]
                while previous[chain[-1]] is not None:
                    chain.append(previous[chain[-1]])
                return " -> ".join(reversed(chain))
            queue.append(nxt)
    return None


def check(root):
    files = read_game_files(root)
    problems = []

    units = {}
    for path, f in files.items():
        units.setdefault(unit_of(path), set()).update(
            unit_of(i) for i in f["includes"] if unit_of(i) != unit_of(path)
        )
    for members in cycles(units):
        problems.append(f"include cycle of {len(members)} units: {one_loop(units, members)}")

    folders = {}
    for path, f in files.items():
        folders.setdefault(folder_of(path), set()).update(
            folder_of(i) for i in f["includes"] if folder_of(i) != folder_of(path)
        )
    for members in cycles(folders):
        problems.append(f"folders include each other: {one_loop(folders, members)}")

    libraries = library_graph(root)
    for members in cycles(libraries):
        problems.append(f"libraries link in a cycle: {one_loop(libraries, members)}")

    owned = scenes(files)
    for scene, info in sorted(owned.items()):
        others = {o["header"] for s, o in owned.items() if s != scene}
        for path in sorted(info["files"]):
            chain = reach(files, path, others)
            if chain:
                problems.append(f"scene {scene} includes another scene: {chain}")
                break
        for path, f in sorted(files.items()):
            if (
                info["header"] in f["includes"]
                and path not in info["files"]
                and not path.startswith(COMPOSITION + "/")
            ):
                problems.append(
                    f"{path} includes the scene {info['header']}; only the scene itself and "
                    f"{COMPOSITION}/ may"
                )
    return files, owned, problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    files, owned, problems = check(root.resolve())
    if not files or not owned:
        print(f"check_game_includes: no game sources or no scenes found under {root}/game")
        return 1
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_game_includes: {len(problems)} problem(s) in game/")
        return 1
    print(f"check_game_includes: {len(files)} files, {len(owned)} scenes: no cycle, scenes are leaves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
