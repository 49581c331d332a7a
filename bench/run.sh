#!/usr/bin/env bash
# Builds the benchmarks optimised, makes the 120000-fragrance synthetic catalogue when missing,
# runs every data-layer benchmark and the search screen's keystrokes beside their floors and
# prints one table, then the whole frames beside theirs, with the machine's load when run. Arguments are passed on to data_bench and screens_bench (for example
# --benchmark_filter=term_search).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/jobs.sh"
build="$root/build-release"
catalogue="$build/bench/synth-120000.sqlite"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target data_bench screens_bench frame_bench share_bench olvy-catalog olvy-finder >/dev/null
if [ ! -f "$catalogue" ]; then
  mkdir -p "$(dirname "$catalogue")"
  echo "bench: making $catalogue" >&2
  "$build/bin/olvy-catalog" synth --fragrances 120000 --seed 1 -o "$catalogue"
fi
# A catalogue made before the search index had its name orders gets them.
if ! python3 -c 'import sqlite3, sys; sys.exit(sqlite3.connect(sys.argv[1]).execute("select count(*) from sqlite_master where name like ?", ("fragrance_%name_order",)).fetchone()[0] != 3)' "$catalogue"; then
  "$build/bin/olvy-catalog" index "$catalogue"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for bench in data screens; do
  "$build/bin/${bench}_bench" "$catalogue" --benchmark_repetitions=12 --benchmark_min_time=0.05 \
    --benchmark_report_aggregates_only=true --benchmark_out="$out/$bench.json" --benchmark_out_format=json "$@" >/dev/null
done
python3 "$root/bench/table.py" "$out/data.json" "$out/screens.json"
echo "load before the frames: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bin/frame_bench" "$catalogue" --benchmark_out="$out/frame.json" --benchmark_out_format=json "$@" >/dev/null 2>&1
python3 "$root/bench/frame_table.py" "$out/frame.json"
echo "load after the frames: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sharing (the picture of a details screen; for e-mail with its PNG and message):"
"$build/bin/share_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median'
# The picture scan on the large catalogue against picture servers that fail in each way, and the
# main thread's answers meanwhile (PICTURE_SCAN_SECONDS per server, three minutes by default).
echo "the picture scan at 120000 fragrances, all pictures missing:"
python3 "$root/bench/picture_scan.py" "$build" "$catalogue" --seconds "${PICTURE_SCAN_SECONDS:-180}"
