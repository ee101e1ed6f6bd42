#!/usr/bin/env python3
"""Predicts the draw calls of each scene and phase once images are drawn from atlas pages.

Reads the draw lists of `frame_bench --dump DIR` and the atlas index, maps each drawn file to its
page and replays the renderer's batching: a batch breaks when the texture, the program state or
the blend changes, at a clear, a nested pass or a change of clip (the scroll view's). As in the
renderer, one large quad of opaque art is drawn unblended (a blend change) and quads under the
last opaque quad that covers the whole pass are not drawn. Hue quads have a program state each:
the renderer batches hue sprites of equal hue and opacity, which the dump does not tell, so
scenes with hue layers come out above what they draw.

  atlas_batches.py DUMP_DIR [--index build/resources/atlases.plist] [--without-atlas]

Among copies of an image the engine takes the first on a page already loaded. The load order
comes from the dump's texture ids; after_earlier_scenes also keeps the pages the scenes before
(in the game's order) loaded, the worst case (the scene being left stays loaded while the next
one builds; older ones are dropped); shared_first / own_first force the images with
several copies to load before / after the others.

--without-atlas replays the lists as they are (one texture per file), to check the replay
against the benchmark's own draw_calls."""

import argparse
import glob
import os
import sys
import xml.etree.ElementTree as ET

STANDARD_BLEND = ("1", "771")  # GL_ONE, GL_ONE_MINUS_SRC_ALPHA
UNBLENDED_MIN_PIXELS = 64 * 64
GOAL = 8
COVER_SLACK = 1e-4


def plist_value(node):
    tag = node.tag
    if tag == "dict":
        children = list(node)
        return {children[i].text: plist_value(children[i + 1]) for i in range(0, len(children), 2)}
    if tag == "array":
        return [plist_value(c) for c in node]
    if tag == "integer":
        return int(node.text)
    if tag in ("true", "false"):
        return tag == "true"
    return node.text or ""


def read_index(path):
    root = ET.parse(path).getroot()
    return plist_value(root[0])


def read_dump(path):
    """Textures {id: (kind, file name)} and frames: lists of records."""
    textures, frames, frame = {}, [], None
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        parts = lines[i].split(" ")
        i += 1
        kind = parts[0]
        if kind == "T":
            textures[parts[1]] = (parts[4], os.path.basename(parts[5]) if parts[5] != "-" else "")
        elif kind == "F":
            frame = []
            frames.append(frame)
        elif kind in ("P", "E", "C"):
            frame.append((kind, parts[1:]))
        elif kind == "Q":
            n = int(parts[-1])
            quads = [q.split(" ") for q in lines[i:i + n]]
            i += n
            frame.append(("Q", parts[1:-1], quads))
    return textures, frames


def quad_pixels(q, width, height):
    bl = (float(q[0]), float(q[1]))
    br = (float(q[5]), float(q[6]))
    tl = (float(q[10]), float(q[11]))
    ax, ay = br[0] - bl[0], br[1] - bl[1]
    bx, by = tl[0] - bl[0], tl[1] - bl[1]
    return abs(ax * by - ay * bx) * 0.25 * width * height, (bl, ax, ay, bx, by)


def covers_clip_space(geometry):
    (x0, y0), ax, ay, bx, by = geometry
    det = ax * by - ay * bx
    if det == 0:
        return False
    for cx in (-1.0, 1.0):
        for cy in (-1.0, 1.0):
            px, py = cx - x0, cy - y0
            s = (px * by - py * bx) / det
            t = (ax * py - ay * px) / det
            if s < -COVER_SLACK or s > 1 + COVER_SLACK or t < -COVER_SLACK or t > 1 + COVER_SLACK:
                return False
    return True


class Mapper:
    """Which texture each drawn file is drawn from, and whether that art is opaque.

    The engine picks among copies when an image is first asked for: a copy whose page is loaded
    already, else the first. Texture names grow in load order, so the dump's texture ids give
    the order in which the scene asked for its images."""

    def __init__(self, index, without_atlas):
        self.without = without_atlas
        self.frames = index["frames"]
        self.pages = index["pages"]
        self.loaded = []  # page indices in load order
        self.chosen = {}

    def load_in_order(self, textures, order="ids"):
        """order "ids": the dump's load order; "shared-first" / "own-first": images with several
        copies before / after the others (images loaded but not drawn are not in the dump, so
        the real order may differ: the grouping should hold up under either)."""
        files = sorted(((int(i), f) for i, (kind, f) in textures.items() if kind == "file"))
        if order != "ids":
            shared = lambda f: len(self.frames.get(f, [])) > 1
            files.sort(key=lambda e: (shared(e[1]) != (order == "shared-first"), e[0]))
        for _, f in files:
            copies = self.frames.get(f)
            if not copies or f in self.chosen:
                continue
            copy = next((c for c in copies if c["page"] in self.loaded), copies[0])
            if copy["page"] not in self.loaded:
                self.loaded.append(copy["page"])
            self.chosen[f] = copy

    def texture(self, file):
        copy = self.chosen.get(file)
        if not copy:
            return ("file", file), False
        if self.without:
            whole = copy["w"] == copy["sourceW"] and copy["h"] == copy["sourceH"]
            return ("file", file), copy["opaque"] and whole
        return ("page", copy["page"]), copy["opaque"]

    def page_mib(self):
        texels = sum(self.pages[p]["width"] * self.pages[p]["height"] for p in self.loaded)
        return texels * 4 / 2**20


def count_frame(frame, textures, mapper):
    """Draw calls of one frame."""
    calls = 0
    stack = []  # per open pass: {"cmds": [...], "size": (w, h)}

    def run_pass(p):
        nonlocal calls
        cmds = p["cmds"]
        first_seen = 0
        for k, c in enumerate(cmds):
            if c[0] == "custom":  # may clip what follows: the search ends there
                break
            if c[0] == "quads" and c[4]:
                first_seen = k
        last = None
        for k, c in enumerate(cmds):
            if c[0] != "quads":
                last = None  # interrupted
                continue
            if k < first_seen:
                continue
            key = c[1:4]
            if key != last:
                calls += 1
                last = key

    for rec in frame:
        kind = rec[0]
        if kind == "P":
            stack.append({"cmds": [], "size": (int(rec[1][1]), int(rec[1][2])), "clip": "-"})
        elif kind == "E":
            p = stack.pop()
            run_pass(p)
            if stack:
                stack[-1]["cmds"].append(("pass",))
        elif kind == "C":
            stack[-1]["cmds"].append(("clear",))
        elif kind == "Q":
            p = stack[-1]
            tex_id, src, dst, hue, clip = rec[1][0], rec[1][1], rec[1][2], rec[1][3], rec[1][4]
            if clip != p["clip"]:
                p["cmds"].append(("custom",))  # a clip change ends the batch
                p["clip"] = clip
            kind_file = textures.get(tex_id, ("pixels", ""))
            if tex_id == "0":
                texture, opaque = ("none", ""), False
            elif kind_file[0] == "file":
                texture, opaque = mapper.texture(kind_file[1])
            else:
                texture, opaque = ("gl", tex_id), False
            quads = rec[2]
            # A hue sprite has a program state of its own.
            state = ("hue", len(p["cmds"])) if hue == "1" else None
            blend = (src, dst)
            covers = False
            if (len(quads) == 1 and opaque and state is None and blend == STANDARD_BLEND and
                    all(v[-2:] == "ff" for v in quads[0][4::5])):
                pixels, geometry = quad_pixels(quads[0], *p["size"])
                if pixels >= UNBLENDED_MIN_PIXELS:
                    blend = ("disabled",)
                    covers = covers_clip_space(geometry)
            p["cmds"].append(("quads", texture, state, blend, covers))
    return calls


# The order the game opens its scenes in: what earlier scenes loaded may still be in the cache.
PLAY_ORDER = ["splash", "main_menu", "level_map", "spa", "makeup", "dressup", "gift_box", "tree",
              "gallery"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("dump_dir")
    ap.add_argument("--index", default=os.path.join(os.path.dirname(__file__), "..", "..", "build",
                                                     "resources", "atlases.plist"))
    ap.add_argument("--without-atlas", action="store_true")
    args = ap.parse_args()
    index = read_index(args.index)
    worst = {}
    dumps = []
    for path in glob.glob(os.path.join(args.dump_dir, "*.drawlist")):
        scene, phase = os.path.basename(path)[:-len(".drawlist")].split(".", 1)
        rank = PLAY_ORDER.index(scene) if scene in PLAY_ORDER else len(PLAY_ORDER)
        dumps.append((rank, scene, phase != "rest", phase, path))
    played = []  # pages the scenes before this one left in the cache
    for rank, scene, _, phase, path in sorted(dumps):
        textures, frames = read_dump(path)
        if not frames:
            continue
        mapper = Mapper(index, args.without_atlas)
        mapper.load_in_order(textures)
        counts = [count_frame(f, textures, mapper) for f in frames]
        line = "scene=%s phase=%s draw_calls=%.2f draw_calls_max=%d" % (
            scene, phase, sum(counts) / len(counts), max(counts))
        others = []
        if not args.without_atlas:
            for order in ("shared-first", "own-first", "after-earlier-scenes"):
                m = Mapper(index, False)
                if order == "after-earlier-scenes":
                    m.loaded = list(played) if rank < len(PLAY_ORDER) else []
                    m.load_in_order(textures)
                else:
                    m.load_in_order(textures, order)
                others.append(max(count_frame(f, textures, m) for f in frames))
                if order == "after-earlier-scenes" and phase == "rest" and rank < len(PLAY_ORDER):
                    played = m.loaded
            line += " after_earlier_scenes=%d shared_first=%d own_first=%d" % (
                others[2], others[0], others[1])
            line += " pages=%s page_mib=%.1f" % (
                ",".join(mapper.pages[p]["file"][len("atlas_"):-len(".png")]
                         for p in mapper.loaded), mapper.page_mib())
        print(line)
        if phase == "rest":
            # The goal counts the dump's own load order and the play-through; the two forced
            # orders show how much rests on the order a scene asks for its images in.
            worst[scene] = max([max(counts)] + others[2:])
    over = {s: n for s, n in worst.items() if n > GOAL}
    print("at rest <= %d (as loaded, and after the earlier scenes): %s" % (
        GOAL, "met" if not over else "NOT met: " + ", ".join("%s %d" % kv for kv in over.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
