#!/usr/bin/env bash
# The insights report at ten million hits on both engines: builds optimised, makes the synthetic
# histories when missing (SQLite in build-release/bench/, PostgreSQL in a cluster of its own
# there, started for the run and stopped after it) and runs insights_bench on both. Takes half
# an hour the first time (the histories go through the collector's own storing path).
# OLVY_INSIGHTS_HITS changes the size; arguments are passed on to insights_bench.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/jobs.sh"
build="$root/build-release"
hits=${OLVY_INSIGHTS_HITS:-10000000}
out="$build/bench/insights-$hits"
synth=(--hits "$hits" --kiosks 600 --stores 200 --days 90 --seed 3)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target olvy-insights insights_bench >/dev/null
mkdir -p "$out"

if [ ! -f "$out/insights.sqlite" ]; then
  echo "bench: making $out/insights.sqlite" >&2
  "$build/bin/olvy-insights" synth "${synth[@]}" --database "$out/insights.sqlite.part"
  mv "$out/insights.sqlite.part" "$out/insights.sqlite"
fi

# PostgreSQL refuses to run as root: the cluster then belongs to "nobody".
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(runuser -u nobody --)
  chown nobody "$out"
fi
if [ ! -d "$out/pg" ]; then
  "${as[@]}" "$pgbin/initdb" -D "$out/pg" -A trust -U postgres -E UTF8 --locale=C --no-sync >/dev/null
fi
"${as[@]}" "$pgbin/pg_ctl" -D "$out/pg" -o "-k $out -c listen_addresses= -c shared_buffers=256MB" -w -l "$out/pg.log" start >/dev/null
trap '"${as[@]}" "$pgbin/pg_ctl" -D "$out/pg" -m fast -w stop >/dev/null' EXIT
postgres="postgresql:///insights?host=$out&user=postgres"
if ! "${as[@]}" "$pgbin/psql" -h "$out" -U postgres -tAc "select 1 from pg_database where datname = 'insights'" postgres | grep -q 1; then
  "${as[@]}" "$pgbin/psql" -h "$out" -U postgres -c "create database insights" postgres >/dev/null
  echo "bench: making the PostgreSQL history" >&2
  "$build/bin/olvy-insights" synth "${synth[@]}" --database "$postgres"
fi

"$build/bin/insights_bench" --database "$out/insights.sqlite" --database "$postgres" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
