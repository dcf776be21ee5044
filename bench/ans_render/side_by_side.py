#!/usr/bin/env python3
"""Runs two builds of ans-render side by side on the same pieces and prints the time and size ratios.

usage: side_by_side.py BASE_ANS_RENDER NEW_ANS_RENDER [--rounds N] [--core C] [--png-same PATH] [--keep DIR]

The pieces are the demo pack's art (drawn by the program's own conventions) and the pieces of
make_pieces.py (drawn with --standard, as folder items): logos, landscapes, plasmas, info files
and tall scrollers up to 2000 rows. Every piece is one process of each build, pinned to one core;
a round runs each piece with BASE and with NEW in turn (which one first alternates), so that a
change in the machine's load falls on both. The figures are the medians over the rounds:
the wall time each process took, and its CPU time (user and system, which a busy machine does not
inflate).
The pictures go to memory (/dev/shm when the machine has it) unless --keep names a folder: both
builds sync each file to disk, and a disk busy with other work would otherwise decide the times.
Both builds' pictures are compared pixel for pixel (decoded, whatever their encoding) with
png_same, from the new build's tree unless --png-same names it.
"""
import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent.parent


def pieces(folder):
    subprocess.run([sys.executable, str(HERE / "make_pieces.py"), str(folder)], check=True)
    own = [(p, []) for p in sorted((SOURCE / "content" / "art").glob("*.ANS"))]
    made = [(p, ["--standard"]) for p in sorted(folder.iterdir())]
    return own + made


def picture_size(png):
    with open(png, "rb") as f:
        head = f.read(24)
    width, height = struct.unpack(">II", head[16:24])
    return width * height


def run_one(binary, piece, flags, output, core):
    """One process on `core`: its wall milliseconds and CPU milliseconds (user and system time
    of the process, which other work on a busy machine does not inflate)."""
    cmd = ["taskset", "-c", str(core), binary, str(piece), str(output)] + flags
    start = time.perf_counter()
    process = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"side_by_side: {' '.join(cmd)}: exit code {process.returncode}\n{process.stderr.read().decode()}")
    process.stderr.close()
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    parser = argparse.ArgumentParser(description="ans-render side by side: time and PNG bytes of two builds.")
    parser.add_argument("base")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--png-same", help="the png_same program (default: the one of NEW's build tree)")
    parser.add_argument("--keep", help="write the pieces and pictures here instead of a temporary folder")
    args = parser.parse_args()
    png_same = args.png_same or str(Path(args.new).resolve().parents[2] / "bench" / "ans_render" / "png_same")

    memory = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=memory) as temporary:
        root = Path(args.keep or temporary)
        for sub in ("pieces", "base", "new"):
            (root / sub).mkdir(parents=True, exist_ok=True)
        work = pieces(root / "pieces")
        rounds = {"base": [], "new": []}
        cpu_rounds = {"base": [], "new": []}
        builds = (("base", args.base), ("new", args.new))
        for round in range(args.rounds):
            for key in rounds:
                rounds[key].append([])
                cpu_rounds[key].append([])
            for i, (piece, flags) in enumerate(work):
                for key, binary in builds if (round + i) % 2 == 0 else builds[::-1]:
                    wall, cpu = run_one(binary, piece, flags, root / key / f"{i:03d}.png", args.core)
                    rounds[key][-1].append(wall)
                    cpu_rounds[key][-1].append(cpu)

        per_piece = {k: [statistics.median(r[i] for r in v) for i in range(len(work))] for k, v in rounds.items()}
        total = {k: statistics.median(sum(r) for r in v) for k, v in rounds.items()}
        cpu_total = {k: statistics.median(sum(r) for r in v) for k, v in cpu_rounds.items()}
        pngs = {k: [root / k / f"{i:03d}.png" for i in range(len(work))] for k in rounds}
        size = {k: sum(p.stat().st_size for p in v) for k, v in pngs.items()}
        pixels = sum(picture_size(p) for p in pngs["base"])
        tallest = max(range(len(work)), key=lambda i: picture_size(pngs["base"][i]))

        pairs = [str(p) for i in range(len(work)) for p in (pngs["base"][i], pngs["new"][i])]
        same = subprocess.run([png_same] + pairs, capture_output=True, text=True)
        alike = sum(line.endswith(": same") for line in same.stdout.splitlines())

        print(f"{len(work)} pieces, {pixels / 1e6:.1f} megapixels, {args.rounds} rounds, one process a piece on core {args.core}")
        print(f"{'':28} {'base':>12} {'new':>12} {'new/base':>9}")
        print(f"{'total ms':28} {total['base']:12.1f} {total['new']:12.1f} {total['new'] / total['base']:9.3f}")
        print(f"{'ms a piece':28} {total['base'] / len(work):12.2f} {total['new'] / len(work):12.2f}")
        print(f"{'total CPU ms':28} {cpu_total['base']:12.1f} {cpu_total['new']:12.1f} "
              f"{cpu_total['new'] / cpu_total['base']:9.3f}")
        name = work[tallest][0].name
        rows = picture_size(pngs["base"][tallest]) // (720 * 16)
        print(f"{'tallest (' + name + ', ' + str(rows) + ' rows) ms':28} {per_piece['base'][tallest]:12.1f} "
              f"{per_piece['new'][tallest]:12.1f} {per_piece['new'][tallest] / per_piece['base'][tallest]:9.3f}")
        print(f"{'PNG bytes':28} {size['base']:12d} {size['new']:12d} {size['new'] / size['base']:9.3f}")
        print(f"{'bits a pixel':28} {size['base'] * 8 / pixels:12.4f} {size['new'] * 8 / pixels:12.4f}")
        print(f"same pixels: {alike} of {len(work)} pieces")
        if alike != len(work):
            print(same.stdout, end="")
            sys.exit(1)


if __name__ == "__main__":
    main()
