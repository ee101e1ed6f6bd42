#!/usr/bin/env python3
"""Which comments the step-number check refuses and which it leaves alone."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_comments  # noqa: E402

REFUSED = [
    "  addHelper();  // 1",
    "  buildFace();       // 10 - 16",
    "  buildToolStrip();  // 8, 9",
    "  // 12.",
    "  strip_.build(this);          // 9-13",
    "  // Step 3",
    "  x();  // 4 and 5",
]
KEPT = [
    "  // 0..255 (clamped).",
    "  float seconds = 2;  // 2 seconds",
    "  // 640 x 1136, one pixel per design unit",
    "  const int y = 1135 - row;  // rows from the top",
    "  // 0 and 1 are reserved",
    '  const char* url = "https://example.org/1";',
    "  // Part of step 3: the mask goes first",
]


def main():
    failures = 0
    for line in REFUSED + KEPT:
        refused = bool(check_comments.bare_step_comments(line))
        if refused != (line in REFUSED):
            failures += 1
            print(f"FAIL {'kept' if line in REFUSED else 'refused'}: {line!r}")
    print(f"{len(REFUSED) + len(KEPT) - failures} of {len(REFUSED) + len(KEPT)} lines as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
