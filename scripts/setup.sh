#!/usr/bin/env bash
# Installs what building and testing need (Debian 12 packages) when missing,
# then configures and builds into build/. Run by run.sh and test.sh.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  libqt6svg6-dev qt6-svg-dev
  libgl-dev libsqlite3-dev libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick poppler-utils
  fonts-arphic-uming xdg-utils python3
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
