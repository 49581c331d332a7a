#!/usr/bin/env bash
# Format and lint check of the C++ files changed since a base commit: clang-format on the changed
# lines (.clang-format), clang-tidy on the changed files (.clang-tidy), with the compile commands
# of a configured build tree.
#   lint.sh [--base REV] [--build DIR] [--fix | --tidy-only]
# The base defaults to the merge base with main; the build tree to build/. --fix rewrites the
# changed lines in the present style instead of failing on them; --tidy-only leaves the format
# alone (CI: older files mix two ways of breaking long calls, and only a changed line is asked to
# follow .clang-format).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
base=""
build="$root/build"
fix=""
format=1
while [ $# -gt 0 ]; do
  case "$1" in
    --base) base=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --fix) fix=1; shift ;;
    --tidy-only) format=""; shift ;;
    *) echo "lint: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$base" ] || base=$(git merge-base HEAD main)
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "lint: no commit $base to compare with; nothing checked"
  exit 0
fi

mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || exit 0

if [ -n "$fix" ]; then
  git clang-format --quiet --extensions cpp,h "$base" -- "${files[@]}" || true
elif [ -n "$format" ]; then
  changes=$(git clang-format --diff --extensions cpp,h "$base" -- "${files[@]}" || true)
  if [ -n "$changes" ] && [[ "$changes" != *"no modified files to format"* ]] && [[ "$changes" != *"did not modify any files"* ]]; then
    echo "$changes"
    echo "lint: lines above are not in the house style (scripts/lint.sh --fix rewrites them)" >&2
    exit 1
  fi
fi

# clang-tidy reads each source file with its compile command; a header is checked through them.
sources=()
for file in "${files[@]}"; do
  [[ "$file" == *.cpp ]] && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || exit 0
source "$root/scripts/jobs.sh"
printf '%s\n' "${sources[@]}" | xargs -P"$jobs" -n1 clang-tidy -p "$build" --quiet
