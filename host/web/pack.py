#!/usr/bin/env python3
"""Packs the game's resources for the web build into two downloads.

The first pack holds what the splash opens (the atlas index, the splash's atlas page, the level
file) and the shipped scripts: the page waits for it before the game starts. The second pack
holds everything else and comes in the background while the splash shows it arriving. Images
that the atlas index packs onto its pages stay out: the game draws them from their pages.

Writes OUT/first.pack, OUT/rest.pack (the files' bytes one after another) and OUT/packs.json
(each pack's file list: name, offset, size).
"""

import argparse
import fnmatch
import json
import os
import sys
import xml.etree.ElementTree as ElementTree

# What the splash opens (found by tracing the native game's file reads up to the hand-over).
FIRST_PACK = ["atlases.plist", "LevelInfo.plist", "atlas_splash_*.png"]
ATLAS_INDEX = "atlases.plist"


def packed_frames(index_path):
    """The image names the atlas index draws from its pages."""
    try:
        root = ElementTree.parse(index_path).getroot()
    except (OSError, ElementTree.ParseError) as problem:
        sys.exit(f"pack: cannot read the atlas index {index_path}: {problem}")
    top = root.find("dict")
    children = list(top) if top is not None else []
    for key, value in zip(children[::2], children[1::2]):
        if key.text == "frames" and value.tag == "dict":
            return {k.text for k in value.findall("key")}
    sys.exit(f"pack: the atlas index {index_path} has no frames")


def write_pack(out_dir, name, entries):
    """entries: (pack name, source path). Returns the pack's manifest."""
    files, offset = [], 0
    with open(os.path.join(out_dir, name + ".pack"), "wb") as pack:
        for packed_name, source in entries:
            with open(source, "rb") as f:
                data = f.read()
            pack.write(data)
            files.append([packed_name, offset, len(data)])
            offset += len(data)
    return {"name": name, "url": name + ".pack", "size": offset, "files": files}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--script", action="append", default=[],
                        help="NAME=PATH: a script shipped as scripts/NAME.script")
    args = parser.parse_args()

    names = sorted(n for n in os.listdir(args.resources)
                   if os.path.isfile(os.path.join(args.resources, n)))
    if ATLAS_INDEX not in names:
        sys.exit(f"pack: no {ATLAS_INDEX} in {args.resources} (build the resources first)")
    frames = packed_frames(os.path.join(args.resources, ATLAS_INDEX))
    first, rest = [], []
    for name in names:
        if name.endswith(".png") and name in frames:
            continue
        entry = (name, os.path.join(args.resources, name))
        if any(fnmatch.fnmatchcase(name, p) for p in FIRST_PACK):
            first.append(entry)
        else:
            rest.append(entry)
    for pattern in FIRST_PACK:
        if not any(fnmatch.fnmatchcase(n, pattern) for n, _ in first):
            sys.exit(f"pack: nothing in {args.resources} matches {pattern}")
    for script in args.script:
        name, _, path = script.partition("=")
        first.append((f"scripts/{name}.script", path))

    os.makedirs(args.out, exist_ok=True)
    manifest = {"root": "/resources",
                "packs": [write_pack(args.out, "first", first), write_pack(args.out, "rest", rest)]}
    with open(os.path.join(args.out, "packs.json"), "w") as f:
        json.dump(manifest, f, separators=(",", ":"))
    for pack in manifest["packs"]:
        print(f"pack: {pack['name']}.pack {len(pack['files'])} files, {pack['size']} bytes")


if __name__ == "__main__":
    main()
