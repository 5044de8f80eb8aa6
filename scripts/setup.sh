#!/usr/bin/env bash
# Installs what building and testing need (Debian 12 packages) when missing,
# then configures and builds into build/ (and build-sanitize/ with --sanitize).
# Run by run.sh, test.sh and scripts/fuzz.sh.
# Sourced (as the tests do), it only defines the package list and the check.
set -euo pipefail

# Real package names only: dpkg never reports a virtual package (one that
# another package provides) as installed, so such a name would be "missing"
# at every start.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-svg-dev qt6-declarative-dev
  qt6-translations-l10n
  libgl-dev libxcb1-dev libfontconfig-dev libsqlite3-dev libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick poppler-utils openbox wmctrl xclip
  fonts-arphic-uming xdg-utils python3
  clang libclang-rt-dev
)

# Prints, one a line, each named package that dpkg does not report installed.
missing_packages() {
  (($#)) || return 0  # dpkg-query with no names lists every package
  local -A installed=()
  local package status
  # One dpkg-query for all; it complains on stderr about names it has never seen.
  while read -r package status; do
    if [ "$status" = installed ]; then installed[$package]=1; fi
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
  for package in "$@"; do
    [ -n "${installed[$package]:-}" ] || echo "$package"
  done
}

install_missing() {
  local missing
  mapfile -t missing < <(missing_packages "${packages[@]}")
  ((${#missing[@]})) || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  # apt-get quietly installs a provider in place of a virtual name; the name
  # itself would then be missing again at every start.
  mapfile -t missing < <(missing_packages "${missing[@]}")
  if ((${#missing[@]})); then
    echo "setup.sh: still not installed after apt-get: ${missing[*]}" \
         "(a virtual or misspelled package name in scripts/setup.sh?)" >&2
    return 1
  fi
}

build() {
  local top build
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="$top/build"
  [ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j"$(nproc)"
}

# The second build, in build-sanitize/: clang with the address and
# undefined-behaviour sanitizers, the tests that need no web engine, and the
# fuzz targets (tests/fuzz).
build_sanitized() {
  local top build
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="$top/build-sanitize"
  [ -f "$build/build.ninja" ] || CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON
  cmake --build "$build" -j"$(nproc)"
}

# With --sanitize, the sanitizer build is made too.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  install_missing
  build
  if [[ "${1:-}" == --sanitize ]]; then build_sanitized; fi
fi
