#!/usr/bin/env python3
"""Fails when a C++ comment is nothing but step numbers ("// 12", "// 8, 9", "// 10 - 16"):
such a comment points into a list the reader does not have and says nothing about why.

Usage: check_comments.py [REPOSITORY]   (default: two folders up from this file)
"""

import pathlib
import re
import sys

FOLDERS = ("engine", "game", "host", "tests", "bench", "fuzz", "assets")
SUFFIXES = (".cpp", ".h", ".cc", ".c", ".hpp")
# A line comment whose whole text is numbers joined by commas, dashes or "and", perhaps with
# "step" before it and a full stop or bracket after.
BARE_STEP_NUMBERS = re.compile(
    r"//\s*(?:steps?\s*)?\d+[.):]?(?:\s*(?:,|-|–|and)\s*\d+[.):]?)*\s*$", re.IGNORECASE
)


def bare_step_comments(text):
    """(line number, line) of each comment that is only step numbers."""
    found = []
    for number, line in enumerate(text.splitlines(), start=1):
        if BARE_STEP_NUMBERS.search(line):
            found.append((number, line.strip()))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    checked = 0
    problems = []
    for folder in FOLDERS:
        for file in sorted((root / folder).rglob("*")):
            if not file.is_file() or not file.name.endswith(SUFFIXES):
                continue
            checked += 1
            text = file.read_text(encoding="utf-8", errors="replace")
            for number, line in bare_step_comments(text):
                problems.append(f"{file.relative_to(root)}:{number}: {line}")
    if checked == 0:
        print(f"check_comments: no C++ files under {root}")
        return 1
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_comments: {len(problems)} comment(s) are only step numbers; say what the "
              "line does or why, or leave the comment out")
        return 1
    print(f"check_comments: {checked} files, no comment that is only step numbers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
