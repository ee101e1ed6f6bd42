#!/usr/bin/env python3
"""Runs the frame benchmark, its SDL2 peer, the callgrind counts, start-up and the headless demo,
and prints one table with the goals. Called by scripts/bench (which builds first).

Time ratios are medians of interleaved runs (ours, peer, ours, peer, ...), each pinned to one
core with LP_NUM_THREADS=1; instruction counts come from callgrind (main thread only)."""

import argparse
import glob
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time

PIN = ["taskset", "-c", "0"]
SCREEN = 640 * 1136
GOAL_DRAW_CALLS = 8
GOAL_CALLGRIND_RATIO = 0.75
GOAL_TIME_RATIO = 0.6
GOAL_OVERDRAW = 3.5
GOAL_HUE_FILL = 1.5
GOAL_PER_SPRITE = 150
GOAL_START_MS = 150
GOAL_BUILD_MS = 100
GOAL_DEMO_S = 30
GOAL_RSS_MB = 150
GOAL_REST_CPU_RATIO = 0.25
GOAL_FILL_RATIO = 1.0
PIXEL_TOLERANCE = 2  # the peer's own (bench/peer/sdl_peer.cpp kTolerance)
FRAMES_PER_SECOND = 60


def env():
    e = dict(os.environ)
    e.update({"LP_NUM_THREADS": "1", "SDL_AUDIODRIVER": "dummy", "EGL_PLATFORM": "surfaceless",
              "SDL_VIDEODRIVER": "offscreen"})
    return e


def parse_lines(text):
    rows = {}
    for line in text.splitlines():
        if not line.startswith("scene="):
            continue
        kv = dict(part.split("=", 1) for part in line.split() if "=" in part)
        key = (kv["scene"], kv.get("phase", "-"))
        rows[key] = kv
    return rows


def run(cmd, **kw):
    return subprocess.run(cmd, env=env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, check=True, **kw).stdout


def callgrind_parts(prefix):
    """{label: (total Ir, Ir in our executable's own code)} of the main thread's dumps."""
    parts = {}
    for path in sorted(glob.glob(prefix + ".*-01")):
        label, total, ours = None, 0, 0
        obs, ob, our_ob, after_call = {}, None, None, False
        with open(path) as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    label = line[len("desc: Trigger: Client Request: "):].strip()
                elif line.startswith("summary:") or line.startswith("totals:"):
                    total = int(line.split()[1])
                elif line.startswith("ob="):
                    m = re.match(r"ob=\((\d+)\)(?: (.*))?", line.strip())
                    if m:
                        if m.group(2):
                            obs[m.group(1)] = m.group(2)
                        ob = obs.get(m.group(1))
                    else:
                        ob = line[3:].strip()
                elif line.startswith("cob=") or line.startswith("cfi=") or line.startswith("cfl="):
                    m = re.match(r"cob=\((\d+)\) (.*)", line.strip())
                    if m:
                        obs[m.group(1)] = m.group(2)
                elif line.startswith("calls="):
                    after_call = True
                elif line[:1].isdigit() or line[:1] in "+-*":
                    if after_call:
                        after_call = False
                        continue
                    fields = line.split()
                    if len(fields) >= 2 and ob and ob.endswith(("/frame_bench", "/sdl_peer")):
                        try:
                            ours += int(fields[1])
                        except ValueError:
                            pass
        if label:
            name, frames = label.rsplit(".frames=", 1)
            parts[tuple(name.split(".", 1))] = (total / int(frames), ours / int(frames))
    return parts


def timed_process(cmd, cpus="0,1"):
    start = time.monotonic()
    p = subprocess.Popen(["taskset", "-c", cpus] + cmd, env=env(), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    return time.monotonic() - start, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def machine():
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    mesa = "?"
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libgl1-mesa-dri"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        mesa = out.strip() or "?"
    except OSError:
        pass
    return f"{cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}, Mesa {mesa} (llvmpipe)"


def fmt(v, pattern="{:.2f}"):
    return "-" if v is None else pattern.format(v)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--no-callgrind", action="store_true")
    ap.add_argument("--scene")
    # Two quiet cores: single-core runs take the first, the demo both.
    ap.add_argument("--cpus", default="0,1")
    args = ap.parse_args()
    PIN[2] = args.cpus.split(",")[0]

    bench = os.path.join(args.build, "bench/frames/frame_bench")
    peer = os.path.join(args.build, "bench/peer/sdl_peer")
    glimmora = os.path.join(args.build, "host/desktop/glimmora")
    work = tempfile.mkdtemp(prefix="glimmora-bench-")
    dump = os.path.join(work, "drawlists")
    scene_arg = ["--scene", args.scene] if args.scene else []

    print("bench: dumping draw lists", file=sys.stderr)
    # The dump run is not timed: its observer writes every frame's list as text.
    dumped = parse_lines(run(PIN + [bench, "--dump", dump] + scene_arg))
    lists = sorted(glob.glob(os.path.join(dump, "*.drawlist")))
    # Watched by the dump's observer, sprites take the renderer's long way: the same frames
    # unwatched (kept quads, inline runs) must leave the same screens (not timed either).
    print("bench: the same frames unwatched", file=sys.stderr)
    unwatched = parse_lines(run(PIN + [bench, "--compare", dump] + scene_arg))
    ours_runs, peer_runs = [], []
    for r in range(args.rounds):
        print(f"bench: round {r + 1} of {args.rounds} (ours, peer)", file=sys.stderr)
        ours_runs.append(parse_lines(run(PIN + [bench] + scene_arg)))
        peer_runs.append(parse_lines(run(PIN + [peer] + lists)))

    ir_ours, ir_peer = {}, {}
    if not args.no_callgrind:
        print("bench: callgrind (slow)", file=sys.stderr)
        ir_ours = callgrind_parts_of([bench, "--callgrind"] + scene_arg, work, "ours")
        ir_peer = callgrind_parts_of([peer, "--callgrind"] + lists, work, "peer")

    # Start-up: process start to the first frame drawn, from the time noted before starting
    # the process and the game's own --start-times lines (the exit after it is not counted;
    # the whole process's time is printed beside). On both cores, as a phone has several: the
    # atlas is decoded on a worker while the GL context starts. One core for comparison.
    script = os.path.join(work, "first-frame.script")
    with open(script, "w") as f:
        f.write("wait 0.0167\nquit\n")

    def start_runs(cpus):
        firsts, wholes, steps = [], [], []
        for i in range(5):
            data = os.path.join(work, f"start-data-{cpus}-{i}")
            launched = time.monotonic()
            p = subprocess.run(["taskset", "-c", cpus, glimmora, "--headless", "--start-times",
                                "--script", script, "--data-dir", data, "--out", work],
                               env=env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
            wholes.append((time.monotonic() - launched) * 1000)
            main_at = first = None
            lines = []
            for line in p.stderr.splitlines():
                m = re.match(r"start: main entered at ([0-9.]+) s", line)
                if m:
                    main_at = float(m.group(1))
                m = re.match(r"start: (.*) ([0-9.]+) ms \(\+([0-9.]+) ms\)$", line)
                if m:
                    lines.append((m.group(1), float(m.group(3))))
                    if m.group(1) == "first frame":
                        first = float(m.group(2))
            if main_at is not None and first is not None:
                before_main = (main_at - launched) * 1000
                firsts.append(before_main + first)
                steps.append([("before main (loading the libraries)", before_main)] + lines)
        # The steps of the run with the median first frame.
        order = sorted(range(len(firsts)), key=lambda i: firsts[i])
        median_steps = steps[order[len(order) // 2]] if steps else []
        return (statistics.median(firsts) if firsts else float("inf"),
                statistics.median(wholes), median_steps)

    start_ms, start_whole_ms, start_steps = start_runs(args.cpus)
    start_one_ms, start_one_whole_ms, _ = start_runs(PIN[2])

    # The headless demo on 2 cores: wall time and peak RSS, one round and two rounds.
    demo_src = os.path.join(args.source, "host/demo/demo.script")
    # The second round meets the first round's progress: its expectations are left out.
    with open(demo_src) as f:
        body = "".join(l for l in f if l.strip() != "quit" and not l.startswith("expect-"))
    two = os.path.join(work, "demo-twice.script")
    with open(two, "w") as f:
        f.write(body + "\n" + body + "\nquit\n")
    demo_s, rss1, rc1 = timed_process([glimmora, "--headless", "--script", demo_src, "--data-dir",
                                       os.path.join(work, "demo1"), "--out", work], args.cpus)
    _, rss2, rc2 = timed_process([glimmora, "--headless", "--script", two, "--data-dir",
                                  os.path.join(work, "demo2"), "--out", work], args.cpus)

    keys = sorted(ours_runs[0].keys(), key=lambda k: list(ours_runs[0].keys()).index(k))

    def med(runs, key, field):
        vals = [float(r[key][field]) for r in runs if key in r and field in r[key]]
        return statistics.median(vals) if vals else None

    print()
    print(f"Machine: {machine()}")
    print(f"Pinned: taskset -c {PIN[2]}, LP_NUM_THREADS=1; {args.rounds} interleaved rounds, medians")
    print()
    head = ("| scene | phase | ms med | ms p90 | peer ms | ours/peer | redrawn | CPU ms/s | "
            "peer CPU ms/s | cpu ratio | max diff | calls | quads | overdraw | covered | "
            "allocs/frame | Ir/frame | peer Ir | Ir ratio | our Ir/quad | build ms | tex MiB |")
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    worst = {"calls": 0, "time": 0, "ir": 0, "over": 0, "build": 0, "allocs": 0, "cpu": 0,
             "pixels": 0, "fill": 0}
    failing = {k: [] for k in worst}
    sprite_ir = None
    for key in keys:
        row = ours_runs[0][key]
        if row.get("missing"):
            print(f"| {key[0]} | (not built yet) |" + " - |" * 20)
            continue
        ms = med(ours_runs, key, "wall_median_ms")
        p90 = med(ours_runs, key, "wall_p90_ms")
        pms = med(peer_runs, key, "wall_median_ms")
        ratio = ms / pms if ms and pms else None
        cpu = med(ours_runs, key, "cpu_median_ms")
        redrawn = med(ours_runs, key, "redrawn_share")
        # What the whole process spends per second of frames (the rasteriser's threads too).
        pcpu = med(ours_runs, key, "process_cpu_median_ms")
        ppcpu = med(peer_runs, key, "process_cpu_median_ms")
        cpu_s = pcpu * FRAMES_PER_SECOND if pcpu is not None else None
        peer_cpu_s = ppcpu * FRAMES_PER_SECOND if ppcpu is not None else None
        cpu_ratio = cpu_s / peer_cpu_s if cpu_s is not None and peer_cpu_s else None
        peer_row = peer_runs[0].get(key, {}) if peer_runs else {}
        max_diff = int(peer_row["max_diff"]) if "max_diff" in peer_row else None
        diff_pixels = int(peer_row.get("diff_pixels", 0))
        calls = float(row["draw_calls"])
        quads = float(row["quads"])
        over = float(row["overdraw"])
        # From a round without the draw-list dump: its observer sets up lists in the first frame.
        allocs = float(ours_runs[-1].get(key, row).get("allocs_per_frame", row["allocs_per_frame"]))
        build = float(row["build_ms"])
        tex = float(row["texture_kib"]) / 1024
        io = ir_ours.get(key)
        ip = ir_peer.get(key)
        irr = io[0] / ip[0] if io and ip else None
        # Per quad the scene submitted: at rest most are not drawn again.
        submitted = float(row.get("submitted_quads", quads))
        per_quad = io[1] / submitted if io and submitted else None
        if key[0] == "sprites2000":
            sprite_ir = sprite_ir or {}
            sprite_ir[key[1]] = per_quad
        diff_text = "-" if max_diff is None else (
            f"{max_diff}" if diff_pixels == 0 else f"{max_diff} ({diff_pixels} px)")
        print(f"| {key[0]} | {key[1]} | {fmt(ms)} | {fmt(p90)} | {fmt(pms)} | {fmt(ratio)} | "
              f"{fmt(redrawn, '{:.3f}')} | {fmt(cpu_s, '{:.1f}')} | {fmt(peer_cpu_s, '{:.1f}')} | "
              f"{fmt(cpu_ratio, '{:.3f}')} | {diff_text} | {calls:.0f} | {quads:.0f} | {over:.2f} | "
              f"{float(row['covered_quads']):.0f} | {allocs:.2f} | "
              f"{fmt(io[0] / 1e6 if io else None, '{:.2f}M')} | "
              f"{fmt(ip[0] / 1e6 if ip else None, '{:.2f}M')} | {fmt(irr)} | "
              f"{fmt(per_quad, '{:.0f}')} | {build:.1f} | {tex:.1f} |")
        if max_diff is not None and diff_pixels > 0:
            failing["pixels"].append(f"{key[0]}/{key[1]} {max_diff} ({diff_pixels} px)")
        own = unwatched.get(key, {})
        if int(own.get("own_diff_pixels", 0)) > 0:
            failing["pixels"].append(f"{key[0]}/{key[1]} unwatched frames differ from watched: "
                                     f"{own['own_max_diff']} ({own['own_diff_pixels']} px)")
        if key in (("fill_plain", "rest"), ("sprites0", "rest")) and ratio and ratio > GOAL_FILL_RATIO:
            failing["fill"].append(f"{key[0]} {ratio:.2f}")
        if key[0].startswith(("sprites", "fill_")):
            continue
        if key[1] == "rest" and cpu_ratio is not None and cpu_ratio > GOAL_REST_CPU_RATIO:
            failing["cpu"].append(f"{key[0]} {cpu_ratio:.2f}")
        if key[1] == "rest" and calls > GOAL_DRAW_CALLS:
            failing["calls"].append(f"{key[0]} {calls:.0f}")
        if ratio and ratio > GOAL_TIME_RATIO:
            failing["time"].append(f"{key[0]}/{key[1]} {ratio:.2f}")
        if irr and irr > GOAL_CALLGRIND_RATIO:
            failing["ir"].append(f"{key[0]}/{key[1]} {irr:.2f}")
        if over > GOAL_OVERDRAW:
            failing["over"].append(f"{key[0]}/{key[1]} {over:.2f}")
        if key[1] == "rest" and build > GOAL_BUILD_MS and key[0] not in ("splash", "main_menu",
                                                                         "level_map", "gallery"):
            failing["build"].append(f"{key[0]} {build:.0f} ms")
        if key[1] == "rest" and allocs > 0:
            failing["allocs"].append(f"{key[0]} {allocs:.1f}")

    def verdict(name, bad, extra=""):
        state = "met" if not bad else "NOT met: " + ", ".join(bad)
        print(f"- {name}: {state}{extra}")

    print()
    print("Goals:")
    verdict(f"draw calls at rest <= {GOAL_DRAW_CALLS}", failing["calls"])
    verdict(f"frame time <= {GOAL_TIME_RATIO} x SDL2 replay", failing["time"])
    verdict(f"fill_plain and sprites0 <= {GOAL_FILL_RATIO} x SDL2 replay", failing["fill"])
    verdict(f"CPU ms per second at rest <= {GOAL_REST_CPU_RATIO} x SDL2 replay", failing["cpu"])
    verdict(f"pixels as the peer's within {PIXEL_TOLERANCE} per channel, and unwatched frames "
            "as watched, every row", failing["pixels"])
    if ir_ours:
        verdict(f"callgrind per frame <= {GOAL_CALLGRIND_RATIO} x SDL2 replay", failing["ir"])
        sprite_ir = sprite_ir or {}
        worst_ir = max((v for v in sprite_ir.values() if v is not None), default=None)
        shown = ", ".join(f"{phase} {fmt(v, '{:.0f}')}" for phase, v in sprite_ir.items())
        bad = [] if worst_ir is not None and worst_ir <= GOAL_PER_SPRITE else [shown]
        verdict(f"our code <= {GOAL_PER_SPRITE} instructions per sprite (2,000 sprites)", bad,
                f" ({shown})" if not bad else "")
    verdict(f"overdraw (blended area / screen) <= {GOAL_OVERDRAW}", failing["over"])
    plain = med(ours_runs, ("fill_plain", "rest"), "wall_median_ms")
    hue = med(ours_runs, ("fill_hue", "rest"), "wall_median_ms")
    if plain and hue:
        r = hue / plain
        verdict(f"hue shader fill <= {GOAL_HUE_FILL} x plain (one full-screen layer)",
                [] if r <= GOAL_HUE_FILL else [f"{r:.2f} x ({hue:.1f} / {plain:.1f} ms)"],
                f" ({r:.2f} x)")
    verdict(f"activity scene built in <= {GOAL_BUILD_MS} ms", failing["build"])
    verdict(f"process start to first frame <= {GOAL_START_MS} ms headless",
            [] if start_ms <= GOAL_START_MS else [f"{start_ms:.0f} ms"],
            f" ({start_ms:.0f} ms on cores {args.cpus}, {start_one_ms:.0f} ms on one; the whole "
            f"process with its exit {start_whole_ms:.0f} and {start_one_whole_ms:.0f} ms)")
    verdict(f"headless demo <= {GOAL_DEMO_S} s on 2 cores",
            [] if demo_s <= GOAL_DEMO_S and rc1 == 0 else [f"{demo_s:.1f} s (exit {rc1})"],
            f" ({demo_s:.1f} s)")
    verdict(f"peak RSS over the demo <= {GOAL_RSS_MB} MB",
            [] if max(rss1, rss2) <= GOAL_RSS_MB else [f"{max(rss1, rss2):.0f} MB"],
            f" (one round {rss1:.0f} MB, two rounds {rss2:.0f} MB, exit {rc2})")
    verdict("no heap allocation in steady frames (rest)", failing["allocs"])
    print()
    print(f"Start-up steps (cores {args.cpus}, the median run):")
    for name, took in start_steps:
        print(f"- {name}: {took:.1f} ms")


def callgrind_parts_of(cmd, work, tag):
    prefix = os.path.join(work, tag)
    # taskset outside valgrind: valgrind follows no exec of its child.
    subprocess.run(PIN + ["valgrind", "--tool=callgrind", "--collect-atstart=no",
                          "--separate-threads=yes", "--callgrind-out-file=" + prefix + ".%p"] + cmd,
                   env=env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    files = glob.glob(prefix + ".*")
    pids = sorted({os.path.basename(p).split(".")[1].split("-")[0] for p in files})
    return callgrind_parts(prefix + "." + pids[-1]) if pids else {}


if __name__ == "__main__":
    main()
