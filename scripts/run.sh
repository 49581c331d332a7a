#!/usr/bin/env bash
# Sets up this machine, builds Olvy optimised and starts olvy-finder on the bundled catalogue.
# Arguments are passed on to olvy-finder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/jobs.sh"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-release" -j"$jobs" --target olvy-finder
exec "$root/build-release/bin/olvy-finder" "$@"
