#!/usr/bin/env bash
# Sets up this machine, checks the layering, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors and runs every test there, builds the
# programs whose code runs on several threads under ThreadSanitizer and runs them too, then
# builds the configuration that ships (optimised, no sanitizer) and runs every test on it.
# Arguments are passed on to ctest (for example -R Database). OLVY_SKIP_SANITIZE=1 builds and
# tests only the optimised configuration, for a quick local run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/jobs.sh"

"$root/scripts/setup.sh"
python3 "$root/scripts/check-layers.py"

# The build that ships, every test again: the sanitizers change the timing and the memory
# layout enough to hide faults (a crash at quit once showed only here).
release_tests() {
  cmake -S "$root" -B "$root/build-ci-release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVY_WERROR=ON >/dev/null
  cmake --build "$root/build-ci-release" -j"$jobs"
  ctest --test-dir "$root/build-ci-release" --output-on-failure -j"$jobs" "$@"
}

if [ -n "${OLVY_SKIP_SANITIZE:-}" ]; then
  release_tests "$@"
  exit 0
fi

# Every test program, and the tools the build runs, under ASan + UBSan: the one build of
# everything, so no object is compiled twice. Leak checking is off: the process-wide registries
# (storyboards, the layout engine, fonts) live until the process ends by design.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
cmake -S "$root" -B "$root/build-ci" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVY_WERROR=ON -DOLVY_SANITIZE=ON >/dev/null
cmake --build "$root/build-ci" -j"$jobs"
# Every test keeps its state in its own temporary folders, so they can run side by side.
ctest --test-dir "$root/build-ci" --output-on-failure -j"$jobs" "$@"
# clang-tidy on the files the last commit changed (a whole-tree run takes about half a minute a
# file); scripts/lint.sh checks a branch against main before it lands.
"$root/scripts/lint.sh" --tidy-only --base HEAD~1 --build "$root/build-ci"

# The programs with threads (content updates and the image store, the analytics outbox, the
# database replaced while queries run, the main-thread hand-over, mail and print sent off the
# main thread, the search screens' background search, bundle pictures decoded on threads of
# their own) under ThreadSanitizer.
threaded=(foundation_tests data_tests analytics_tests content_tests mail_tests print_tests background_search_tests ui_tests)
export TSAN_OPTIONS="suppressions=$root/tests/thread-sanitizer.supp die_after_fork=0"
cmake -S "$root" -B "$root/build-ci-thread" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOLVY_WERROR=ON -DOLVY_THREAD_SANITIZE=ON >/dev/null
cmake --build "$root/build-ci-thread" -j"$jobs" --target "${threaded[@]}"
for program in "${threaded[@]}"; do
  QT_QPA_PLATFORM=offscreen "$root/build-ci-thread/bin/$program" --gtest_brief=1
done

release_tests "$@"
