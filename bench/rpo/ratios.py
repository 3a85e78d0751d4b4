#!/usr/bin/env python3
"""Runs the object library's listing and cache benchmarks under callgrind and
prints, for every topic, side and N, the instructions per run (one listing,
or one lookup of every key) and per item, and the ratio to the topic's
baseline (the side
whose name starts with "base"); with --before, the same for a second
build's programs, side by side.

Usage: bench/rpo/ratios.py --bin DIR [--before DIR] [--filter REGEX] [--jobs N] [program ...]

DIR is the bin/ directory of a RelWithDebInfo build without sanitizers
(-DVELO_BENCH=ON) and without the test command's options for test code
(which compile the benchmarks unoptimised); the programs default to the
listing and cache ones.
Instruction counts do not depend on the machine's load, unlike the times
that the programs print themselves, so the programs run side by side
(--jobs, 4 by default).
"""
import argparse
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

PROGRAMS = ["bench_rpo_type_manager", "bench_rpo_version_labels", "bench_rpo_vob_object_events",
            "bench_rpo_vob_view_manager", "bench_rpo_vob_rgy_tag_cache"]


def count(binary, flt):
    """{(topic, side, n): instructions per iteration} of one program."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg")
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                        "--callgrind-out-file=" + out, binary, "--benchmark_filter=" + flt],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = {}
        for path in glob.glob(out + "*"):
            what = total = None
            with open(path) as f:
                for line in f:
                    m = re.match(r"desc: Trigger: Client Request: (\S+) (\d+)$", line.strip())
                    if m:
                        what, runs = m.group(1), int(m.group(2))
                    m = re.match(r"(?:summary|totals): (\d+)", line)
                    if m:
                        total = int(m.group(1))
            if what is None or total is None or runs == 0:
                continue
            parts = what.split("/")
            key = ("/".join(parts[:-2]), parts[-2], int(parts[-1]))
            result[key] = total / runs
        return result


def table(counts):
    """{(topic, n): {side: instructions}}."""
    t = defaultdict(dict)
    for (topic, side, n), ir in counts.items():
        t[(topic, n)][side] = ir
    return t


def test_code_options(bin_dir):
    """The options of a build that compiles its benchmarks as test code."""
    try:
        with open(os.path.join(bin_dir, os.pardir, "CMakeCache.txt")) as cache:
            return [line.strip() for line in cache
                    if re.match(r"VELO_TEST_CODE_(FLAGS|COMPILER):STRING=.", line)]
    except OSError:
        return []


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--before")
    ap.add_argument("--filter", default=".")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("programs", nargs="*", default=PROGRAMS)
    args = ap.parse_args()
    for d in filter(None, (args.bin, args.before)):
        options = test_code_options(d)
        if options:
            # Unoptimised, the baselines' plain C++ would set every ratio.
            print(f"{d}: its benchmarks are compiled as test code ({', '.join(options)}); "
                  "use a build of their own", file=sys.stderr)
            return 2
    after, before = {}, {}
    runs = [(after, args.bin, p) for p in args.programs]
    if args.before:
        runs += [(before, args.before, p) for p in args.programs]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        done = [(into, pool.submit(count, os.path.join(d, p), args.filter)) for into, d, p in runs]
        for into, future in done:
            into.update(future.result())
    a, b = table(after), table(before)
    head = f"{'topic':<20}{'side':<26}{'N':>6}{'Ir/run':>12}{'Ir/item':>10}{'ratio':>8}"
    if args.before:
        head += f"{'Ir/item before':>16}{'ratio before':>14}"
    print(head)
    for (topic, n) in sorted(a):
        sides = a[(topic, n)]
        base = next((s for s in sorted(sides) if s.startswith("base")), None)
        for side in sorted(sides):
            line = f"{topic:<20}{side:<26}{n:>6}{sides[side]:>12.0f}{sides[side] / n:>10.0f}"
            line += f"{sides[side] / sides[base]:>8.2f}" if base and side != base else f"{'':>8}"
            if args.before:
                old = b.get((topic, n), {})
                if side in old:
                    line += f"{old[side] / n:>16.0f}"
                    line += (f"{old[side] / old[base]:>14.2f}"
                             if base in old and side != base else f"{'':>14}")
            print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
