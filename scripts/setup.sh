#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing, then configures and builds
# into build/. Runs as the user; only apt-get is run through sudo.
#   setup.sh --programs   what the browser needs to run: the browser and the
#                         programs it starts (run.sh)
#   setup.sh              everything, tests and benchmarks included
#   setup.sh --sanitize   everything, and build-sanitize/ too (test.sh, fuzz.sh)
# One build/ serves both: a tree first configured for the programs alone is
# configured again with the tests when everything is asked for.
# Sourced (as the tests do), it only defines the package lists and the check.
set -euo pipefail

# Real package names only: dpkg never reports a virtual package (one that
# another package provides) as installed, so such a name would be "missing"
# at every start.
# What building and running the browser and the programs it starts need.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  qt6-svg-dev qt6-declarative-dev
  qt6-translations-l10n
  libgl-dev libxcb1-dev libfontconfig-dev libsqlite3-dev
  fonts-arphic-uming fonts-dejavu-core
)
# What the tests, the benchmarks and the sanitizer build need besides.
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick poppler-utils openbox wmctrl xclip
  xdg-utils libglib2.0-bin python3
  clang libclang-rt-dev
)
packages=("${run_packages[@]}" "${test_packages[@]}")
# The browser and the programs it starts, as the build names them.
programs=(morvane morvane-notepad morvane-inetcpl)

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

# Installs those of the named packages (by default all of them) that are missing.
install_missing() {
  (($#)) || set -- "${packages[@]}"
  local missing
  mapfile -t missing < <(missing_packages "$@")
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

top_folder() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# Everything: the programs, the tests and the benchmarks.
build() {
  local top build
  top="$(top_folder)"
  build="$top/build"
  if [ ! -f "$build/build.ninja" ] || grep -q '^BUILD_TESTING:BOOL=OFF$' "$build/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
  fi
  cmake --build "$build" -j"$(nproc)"
}

# The browser and the programs it starts, nothing else. A new build/ is
# configured without the tests, which would need their own packages; one
# configured with them keeps them for the next full build.
build_programs() {
  local top build
  top="$(top_folder)"
  build="$top/build"
  [ -f "$build/build.ninja" ] ||
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
  cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"
}

# The second build, in build-sanitize/: clang with the address and
# undefined-behaviour sanitizers, the tests that need no web engine, and the
# fuzz targets (tests/fuzz).
build_sanitized() {
  local top build
  top="$(top_folder)"
  build="$top/build-sanitize"
  [ -f "$build/build.ninja" ] || CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_SANITIZE=ON
  cmake --build "$build" -j"$(nproc)"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  case "${1:-}" in
    --programs) install_missing "${run_packages[@]}"; build_programs ;;
    --sanitize) install_missing; build; build_sanitized ;;
    "") install_missing; build ;;
    *) echo "usage: $0 [--programs | --sanitize]" >&2; exit 2 ;;
  esac
fi
