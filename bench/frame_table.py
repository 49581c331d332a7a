"""Prints the frame benchmarks as one table: each kind of frame at each window size, its p50 and
p95 beside the floor (fill and copy of a backing store of the same size) measured in the same run,
and the ratio of the frame's p95 to the floor's p50.

usage: frame_table.py JSON (frame_bench's Google Benchmark output).
"""
import json
import sys

with open(sys.argv[1]) as f:
    text = f.read()
runs = json.loads(text)["benchmarks"] if text.strip() else []
print(f"{'frame':<26}{'window':>11}{'p50 ms':>9}{'p95 ms':>9}{'floor ms':>10}{'p95/floor':>11}")
for run in runs:
    if "ratio_p95" not in run:
        continue
    _, kind, surface = run["run_name"].split("/")[:3]
    print(f"{kind:<26}{surface:>11}{run['p50_ms']:>9.2f}{run['p95_ms']:>9.2f}{run['floor_p50_ms']:>10.2f}{run['ratio_p95']:>11.1f}")
