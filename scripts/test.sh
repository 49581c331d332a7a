#!/usr/bin/env bash
# Sets up this machine, builds everything with warnings as errors and runs every test.
# Arguments are passed on to ctest (for example -R Database).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/jobs.sh"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-ci" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVY_WERROR=ON >/dev/null
cmake --build "$root/build-ci" -j"$jobs"
# Every test keeps its state in its own temporary folders, so they can run side by side.
ctest --test-dir "$root/build-ci" --output-on-failure -j"$jobs" "$@"

# The data layer's tests again under AddressSanitizer and UndefinedBehaviorSanitizer: every
# statement slot, row mapping and search runs clean (OLVY_SKIP_SANITIZE=1 skips this).
if [ -z "${OLVY_SKIP_SANITIZE:-}" ]; then
  cmake -S "$root" -B "$root/build-ci-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVY_SANITIZE=ON >/dev/null
  cmake --build "$root/build-ci-sanitize" -j"$jobs" --target data_tests discovery_tests
  for program in data_tests discovery_tests; do
    QT_QPA_PLATFORM=offscreen "$root/build-ci-sanitize/bin/$program" --gtest_brief=1
  done
fi
