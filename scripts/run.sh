#!/usr/bin/env bash
# Sets up this machine, builds Olvy optimised and starts olvy-finder on the bundled catalogue.
# Beside it, the demonstration content server serves this build's deployment on 127.0.0.1:8765
# (where the bundled configuration looks), so the pictures the bundle lacks arrive in the
# background as they would in a shop; OLVY_NO_CONTENT_SERVER=1 leaves it out. olvy-insights
# collects the kiosk's usage on 127.0.0.1:8766 (the bundle's "analytics_endpoint") and serves
# the report there; OLVY_NO_INSIGHTS=1 leaves it out.
# Arguments are passed on to olvy-finder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-release"
source "$root/scripts/jobs.sh"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target olvy-finder olvy-content-server olvy-insights olvy_demo_deployment

servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

# Waits until the server with process `pid` logs "listening" to `log`; a server that cannot
# listen (the port is taken, most often by an earlier run still going) stops the script with
# the reason.
wait_for_listening() {
  local name=$1 pid=$2 log=$3 port=$4 switch=$5
  for _ in $(seq 50); do
    grep -q listening "$log" 2>/dev/null && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "run.sh: the demonstration $name did not start: $(cat "$log")" >&2
      echo "run.sh: is port $port taken? (ss -ltnp 'sport = :$port' shows by what) Stop that program, or run with $switch=1." >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "run.sh: the demonstration $name is not listening on 127.0.0.1:$port after 5 s." >&2
  exit 1
}

if [ "${OLVY_NO_CONTENT_SERVER:-0}" != 1 ]; then
  "$build/bin/olvy-content-server" --root "$build/content-server" --port 8765 >"$build/content-server.log" 2>&1 &
  servers+=($!)
  wait_for_listening "content server" "$!" "$build/content-server.log" 8765 OLVY_NO_CONTENT_SERVER
fi

if [ "${OLVY_NO_INSIGHTS:-0}" != 1 ]; then
  insights="$build/insights"
  mkdir -p "$insights"
  chmod 700 "$insights"
  # The ingest token the bundle's "analytics_token" carries, and a demonstration account whose
  # password is made on the first run and kept beside the database.
  grep -A1 '<key>analytics_token</key>' "$root/resources/perfume-config.plist" | sed -n 's:.*<string>\(.*\)</string>.*:\1:p' >"$insights/ingest.token"
  if [ ! -s "$insights/insights.sqlite" ] || [ ! -s "$insights/demo-password" ]; then
    head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$insights/demo-password"
    "$build/bin/olvy-insights" user add demo --database "$insights/insights.sqlite" <"$insights/demo-password" >/dev/null
  fi
  "$build/bin/olvy-insights" serve --listen 127.0.0.1:8766 --database "$insights/insights.sqlite" \
    --token-file "$insights/ingest.token" >"$build/insights.log" 2>&1 &
  servers+=($!)
  wait_for_listening "insights collector" "$!" "$build/insights.log" 8766 OLVY_NO_INSIGHTS
  echo "run.sh: the shop's insights: http://127.0.0.1:8766/ (account demo, password $(cat "$insights/demo-password"));" \
    "your taps show on the demand and journeys pages within a minute."
fi
"$build/bin/olvy-finder" "$@"
