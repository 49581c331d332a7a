#!/usr/bin/env bash
# Sets up this machine, builds Olvy optimised and starts olvy-finder on the bundled catalogue.
# Beside it, the demonstration content server serves this build's deployment on 127.0.0.1:8765
# (where the bundled configuration looks), so the pictures the bundle lacks arrive in the
# background as they would in a shop. OLVY_NO_CONTENT_SERVER=1 leaves it out.
# Arguments are passed on to olvy-finder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-release"
source "$root/scripts/jobs.sh"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target olvy-finder olvy-content-server olvy_demo_deployment

server=
if [ "${OLVY_NO_CONTENT_SERVER:-0}" != 1 ]; then
  "$build/bin/olvy-content-server" --root "$build/content-server" --port 8765 >"$build/content-server.log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  # The app's first picture scan must find the server up; a server that cannot listen (the
  # port is taken, most often by an earlier run still going) stops the script with the reason.
  for _ in $(seq 50); do
    grep -q listening "$build/content-server.log" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
      echo "run.sh: the demonstration content server did not start: $(cat "$build/content-server.log")" >&2
      echo "run.sh: is port 8765 taken? (ss -ltnp 'sport = :8765' shows by what) Stop that program, or run with OLVY_NO_CONTENT_SERVER=1." >&2
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -q listening "$build/content-server.log"; then
    echo "run.sh: the demonstration content server is not listening on 127.0.0.1:8765 after 5 s." >&2
    exit 1
  fi
fi
"$build/bin/olvy-finder" "$@"
