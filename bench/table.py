"""Prints the benchmarks as one table: each operation's median and p95 beside its floors.

"unfolded ms" is the plain statement without folding, as the searches ran before they ignored
accents. usage: table.py JSON... (Google Benchmark output files; an empty one, from a filter that matched
nothing, adds no rows). An operation is measured as "manager" (a query). The search screen's
keystrokes follow in a table of their own: from the letter typed to its first rows painted
("first") and to the complete list painted ("complete"), the time the keystroke holds the main
thread ("held") and the bare query ("floor"), each median and p95.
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
    name = run["run_name"].split("/iterations:")[0]
    operation, variant = name.split("/", 1)
    stats = ms[operation].setdefault(variant, {})
    if run.get("aggregate_name") in ("median", "p95"):
        stats[run["aggregate_name"]] = run["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        stats["rows"] = int(run.get("rows", run.get("rows_first", 0)))

print(f"{'operation':<18}{'rows':>7}{'median ms':>11}{'p95 ms':>9}{'floor ms':>10}{'ratio':>7}{'plain ms':>10}{'speed-up':>10}"
      f"{'unfolded ms':>13}{'held ms':>9}{'held p95':>10}")
for operation, variants in ms.items():
    manager = variants.get("manager") or {}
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

keystrokes = {operation: variants for operation, variants in ms.items() if operation.startswith("keystroke_")}
if keystrokes:
    print()
    print(f"{'search keystroke':<18}{'rows':>7}{'first rows':>11}{'first ms':>10}{'p95':>8}{'complete ms':>13}{'p95':>8}"
          f"{'held ms':>9}{'p95':>7}{'floor ms':>10}")
    for operation, variants in keystrokes.items():
        first, complete, held, floor = (variants.get(v, {}) for v in ("first", "screen", "held", "floor"))
        cell = lambda stats, key, width, digits=2: f"{stats[key]:>{width}.{digits}f}" if key in stats else f"{'':>{width}}"
        letters = operation.removeprefix("keystroke_")
        print(f"{letters + (' letter' if letters == '1' else ' letters'):<18}{complete.get('rows', 0):>7}{first.get('rows', 0):>11}"
              f"{cell(first, 'median', 10)}{cell(first, 'p95', 8)}{cell(complete, 'median', 13)}{cell(complete, 'p95', 8)}"
              f"{cell(held, 'median', 9)}{cell(held, 'p95', 7)}{cell(floor, 'median', 10)}")
