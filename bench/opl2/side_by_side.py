#!/usr/bin/env python3
"""Runs two builds of opl2_bench alternately on one pinned core and prints the speed ratio.

usage: side_by_side.py BASE_BENCH NEW_BENCH [--rounds N] [--core C]

Each round runs BASE then NEW once (google-benchmark JSON output); the figure per benchmark is
the median "x_real_time" over the rounds, and the ratio is NEW / BASE.
"""
import argparse
import json
import statistics
import subprocess
import sys


def run(binary, core):
    cmd = ["taskset", "-c", str(core), binary, "--benchmark_format=json", "--benchmark_min_time=0.5"]
    try:
        out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"side_by_side: {binary}: {e}")
    return {b["name"]: b["x_real_time"] for b in json.loads(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description="Speed ratio of two opl2_bench builds, run side by side.")
    parser.add_argument("base")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--core", type=int, default=2)
    args = parser.parse_args()

    figures = {"base": {}, "new": {}}
    for _ in range(args.rounds):
        for key, binary in (("base", args.base), ("new", args.new)):
            for name, value in run(binary, args.core).items():
                figures[key].setdefault(name, []).append(value)

    print(f"{'benchmark':<24} {'base x real time':>16} {'new x real time':>16} {'ratio':>7}")
    for name, values in figures["base"].items():
        base = statistics.median(values)
        new = statistics.median(figures["new"].get(name, [0]))
        print(f"{name:<24} {base:16.1f} {new:16.1f} {new / base:7.3f}")


if __name__ == "__main__":
    main()
