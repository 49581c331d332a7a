"""Prints the benchmarks as one table: each operation's median and p95 beside its floors.

"unfolded ms" is the plain statement without folding, as the searches ran before they ignored
accents. usage: table.py JSON... (Google Benchmark output files; an empty one, from a filter that matched
nothing, adds no rows). An operation is measured as "manager" (a query) or "screen" (a keystroke,
to the complete list painted); a keystroke's "held" is the time it holds the main thread.
"""
import json
import sys
from collections import defaultdict

results = []
for path in sys.argv[1:]:
    with open(path) as f:
        text = f.read()
    if text.strip():
        results += json.loads(text)["benchmarks"]
ms = defaultdict(dict)  # operation -> variant -> {median, p95, rows}
for run in results:
    name = run["run_name"]
    operation, variant = name.split("/", 1)
    stats = ms[operation].setdefault(variant, {})
    if run.get("aggregate_name") in ("median", "p95"):
        stats[run["aggregate_name"]] = run["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        stats["rows"] = int(run.get("rows", 0))

print(f"{'operation':<18}{'rows':>7}{'median ms':>11}{'p95 ms':>9}{'floor ms':>10}{'ratio':>7}{'plain ms':>10}{'speed-up':>10}"
      f"{'unfolded ms':>13}{'held ms':>9}{'held p95':>10}")
for operation, variants in ms.items():
    manager = variants.get("manager") or variants.get("screen") or {}
    floor = variants.get("floor_indexed") or variants.get("floor") or variants.get("floor_plain") or {}
    plain = variants.get("floor_plain") or floor
    if not manager or not floor:
        continue
    ratio = manager["median"] / floor["median"]
    speedup = plain["median"] / manager["median"]
    unfolded = variants.get("floor_unfolded", {}).get("median")
    print(f"{operation:<18}{manager['rows']:>7}{manager['median']:>11.3f}{manager.get('p95', float('nan')):>9.3f}"
          f"{floor['median']:>10.3f}{ratio:>7.2f}{plain['median']:>10.3f}{speedup:>9.1f}x"
          + (f"{unfolded:>13.3f}" if unfolded is not None else f"{'':>13}"), end="")
    held = variants.get("held")
    print(f"{held['median']:>9.3f}{held.get('p95', float('nan')):>10.3f}" if held else "")
