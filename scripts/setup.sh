#!/usr/bin/env bash
# Installs the Debian packages Olvy needs to build, test and run, when any is missing.
# Safe to run again: prints nothing and touches nothing when everything is present.
set -euo pipefail

# One package a line; keep the list sorted within each group.
packages=(
  # toolchain
  cmake g++ ninja-build pkg-config
  # libraries
  libcpp-httplib-dev libcurl4-openssl-dev libgl-dev libicu-dev libplist-dev libpq-dev libsqlite3-dev libssl-dev
  libxkbcommon-dev qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev
  # tests and benchmarks
  chromium libbenchmark-dev libgmock-dev libgtest-dev poppler-utils postgresql python3 sqlite3 xauth xvfb
  # format and lint (scripts/lint.sh)
  clang-format clang-tidy
  # fonts
  fonts-lato fonts-urw-base35
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
