#!/usr/bin/env python3
"""Runs the container template benchmarks and prints, for every operation,
item type and size, the ratio of the template's time and allocations to
those of each standard-container counterpart (above 1: the template is
slower or allocates more).

Usage: bench/containers/ratios.py [--binary PATH] [--build-dir DIR] [--filter REGEX]
                                  [--min-time S]

Without --binary it builds bench_kt_templates first, outside the source
tree (--build-dir, by default velo-bench-<tree> in the temporary
directory): optimised (-O2 -DNDEBUG), no sanitizers, no tests.
"""
import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def default_build_dir():
    """One build directory per source tree, in the temporary directory."""
    tree = hashlib.sha1(ROOT.encode()).hexdigest()[:8]
    return os.path.join(tempfile.gettempdir(), "velo-bench-" + tree)


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVELO_SANITIZE=OFF",
                    "-DVELO_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j3", "--target", "bench_kt_templates"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bin", "bench_kt_templates")


def parse(name):
    """<op>/<side>/<item>[/<shape>]/<size> -> (op, side, item, shape, size)."""
    parts = name.split("/")
    op, side, item, size = parts[0], parts[1], parts[2], parts[-1]
    shape = "/".join(parts[3:-1])
    return op, side, item, shape, int(size)


def group(shape):
    """Map shapes pair by bucket count: kt "b256c128" with std "b256/...";
    sequence shapes (chunk sizes, deque or list) pair with every std row."""
    m = re.match(r"b(\d+)", shape)
    return m.group(1) if m else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary")
    ap.add_argument("--build-dir", default=default_build_dir())
    ap.add_argument("--filter", default=".")
    ap.add_argument("--min-time", default="0.05")
    args = ap.parse_args()
    binary = args.binary or build(args.build_dir)
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_filter=" + args.filter,
                          "--benchmark_min_time=" + args.min_time],
                         check=True, capture_output=True, text=True).stdout
    rows = defaultdict(lambda: {"kt": [], "std": []})
    for b in json.loads(out)["benchmarks"]:
        op, side, item, shape, size = parse(b["name"])
        rows[(op, item, size)][side].append((shape, b["cpu_time"], b.get("allocs", 0.0)))

    print(f"{'operation':<11}{'item':<8}{'size':>6}  {'kt shape':<10}{'std':<11}"
          f"{'kt ns':>11}{'std ns':>11}{'time x':>8}{'kt alloc':>10}{'std alloc':>10}")
    for (op, item, size) in sorted(rows):
        r = rows[(op, item, size)]
        for kshape, kt_time, kt_alloc in r["kt"]:
            for sshape, st_time, st_alloc in r["std"]:
                if group(sshape) and group(sshape) != group(kshape):
                    continue
                ratio = kt_time / st_time if st_time else float("inf")
                print(f"{op:<11}{item:<8}{size:>6}  {kshape or '-':<10}{sshape or '-':<11}"
                      f"{kt_time:>11.1f}{st_time:>11.1f}{ratio:>8.2f}{kt_alloc:>10.1f}"
                      f"{st_alloc:>10.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
