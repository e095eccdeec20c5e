#!/usr/bin/env python3
"""Time ifc67 on 1,000,000 T-P states against the C++ solve_many, and one call.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/solve_1e6.py [--bench build/bin/engine_bench]

The states are those of engine_bench's solve_many_1e6_T_P (33..1593 F by a
thousand steps, 0.1..5900 psia by a thousand logarithmic ones, every
sub-region and a few failures); the C++ figures come from that benchmark,
run here between the Python runs so that both see the same machine load.
The iapws package (IAPWS-IF97, pure Python), when it is installed, gives a
figure for the same states per call.
"""

from __future__ import annotations

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import timeit

import numpy as np

import ifc67


def states() -> tuple[np.ndarray, np.ndarray]:
    i = np.arange(1_000_000)
    t = (i % 1000) / 1000
    p = (i // 1000) / 1000
    return 33 + t * 1560, 0.1 * np.power(59000.0, p)


def cxx_seconds(bench: str, name: str) -> dict[str, float]:
    """Seconds per iteration of each benchmark matching name, by its label (or name)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        subprocess.run([bench, f"--benchmark_filter={name}", f"--benchmark_out={report.name}",
                        "--benchmark_out_format=json"], check=True, capture_output=True)
        results = json.load(open(report.name))["benchmarks"]
    figures = {}
    for b in results:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        figures[b.get("label") or b["name"]] = b["real_time"] * scale
    return figures


def best_of(repeat: int, call) -> float:
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def main() -> int:
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(here, "..", "..", "build", "bin", "engine_bench"),
                        help="engine_bench program (Google Benchmark) for the C++ figures")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each measurement; the best counts")
    args = parser.parse_args()

    T, P = states()
    n = T.size
    cores = os.cpu_count()
    rows = []
    for threads, label in ((1, "1 thread"), (0, f"{cores} threads")):
        python = best_of(args.repeat, lambda: ifc67.solve(T=T, P=P, threads=threads)) / n
        cxx = None
        if os.path.exists(args.bench):
            figures = cxx_seconds(args.bench, f"solve_many_1e6_T_P/{threads}/")
            cxx = min(figures.values()) / n
        rows.append((label, python, cxx))

    print(f"1,000,000 T-P states ({cores} processors, load {os.getloadavg()[0]:.1f})")
    print(f"  {'':12} {'ifc67.solve':>14} {'C++ solve_many':>16} {'ratio':>7}")
    for label, python, cxx in rows:
        c = f"{cxx * 1e9:13.1f} ns" if cxx else f"{'(no bench)':>16}"
        ratio = f"{python / cxx:7.2f}" if cxx else ""
        print(f"  {label:12} {python * 1e9:11.1f} ns {c} {ratio}")

    # One state: engine_bench's api_solve_T_P states, the same calls from Python.
    number = 100_000
    print("one state (a State back, then .h read):")
    api = cxx_seconds(args.bench, "api_solve_T_P") if os.path.exists(args.bench) else {}
    for label, cxx in api.items():
        found = re.search(r"(\d+)F (\d+)psia", label)
        if not found:
            continue
        t, p = float(found[1]), float(found[2])
        python = min(timeit.repeat(lambda: ifc67.solve(T=t, P=p).h, number=number, repeat=args.repeat)) / number
        print(f"  {label:28} ifc67.solve {python * 1e6:5.2f} us   C++ ifc67::solve {cxx * 1e6:5.2f} us")
    if not api:
        python = min(timeit.repeat(lambda: ifc67.solve(T=1000, P=1000).h, number=number, repeat=args.repeat)) / number
        print(f"  1000 F 1000 psia: {python * 1e6:.2f} us")

    try:
        import iapws
    except ImportError:
        print("iapws: not installed (python3-iapws), no figure")
        return 0
    sample = np.arange(0, n, n // 2000)
    K, MPa = (T[sample] - 32) / 1.8 + 273.15, P[sample] * 0.006894757293168361

    def iapws_run() -> None:
        for k, p in zip(K, MPa):
            try:
                iapws.IAPWS97(T=float(k), P=float(p))
            except Exception:  # its own range errors
                pass

    per_call = best_of(1, iapws_run) / sample.size
    print(f"iapws {iapws.__version__} IAPWS97(T=, P=) (IAPWS-IF97, pure Python): {per_call * 1e6:.0f} us per state, "
          f"{per_call * n:.0f} s for 1,000,000; ifc67 one thread is {per_call / rows[0][1]:.0f} times faster")
    return 0


if __name__ == "__main__":
    sys.exit(main())
