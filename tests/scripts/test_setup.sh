#!/usr/bin/env bash
# The set-up script's package check, on this machine after installation: every
# listed name is found installed, so a start never calls the package manager;
# and a name dpkg can never report installed is caught, not reinstalled forever.
# Then what each mode installs and builds: run.sh's mode only the browser's
# packages and programs, the full one everything, in one build folder.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../../scripts/setup.sh
source "$top/scripts/setup.sh"
listed=("${packages[@]}")  # the whole list, before a case below changes it
set +e
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A stand-in apt-get that only records its calls (and sudo, for non-root runs).
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n[ "%s" = sudo ] && exec "$@"\nexit 0\n' \
    "$tool" "$stubs" "$tool" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done
PATH="$stubs:$PATH"

# Everything the script lists is installed (the build and these tests ran after it).
missing="$(missing_packages "${packages[@]}")"
[ -z "$missing" ] || fail "listed but not installed (virtual or misspelled name?): $missing"
install_missing 2>"$stubs/errors" || fail "install_missing failed: $(cat "$stubs/errors")"
[ ! -e "$stubs/calls" ] || fail "apt-get called with nothing missing: $(cat "$stubs/calls")"

# Names dpkg never reports installed: a virtual package (its provider is
# installed), a misspelled name; an installed one beside them is not reported.
missing="$(missing_packages libqt6svg6-dev cmake qt6-base-devv)"
[ "$missing" = $'libqt6svg6-dev\nqt6-base-devv' ] || fail "check reported: ${missing:-nothing}"

# apt-get "succeeds" but the virtual name stays missing: an error at once.
packages=(cmake libqt6svg6-dev)
install_missing >/dev/null 2>"$stubs/errors"
status=$?
[ "$status" -ne 0 ] || fail "install_missing accepted a name that stays missing"
grep -q 'libqt6svg6-dev' "$stubs/errors" || fail "no error names libqt6svg6-dev: $(cat "$stubs/errors")"
grep -q 'apt-get install -y -qq libqt6svg6-dev$' "$stubs/calls" \
  || fail "only the missing name is installed; calls: $(cat "$stubs/calls")"

# The browser's list and the tests' list: apart, and together the whole list.
declare -A in_run=()
for package in "${run_packages[@]}"; do in_run[$package]=1; done
for package in "${test_packages[@]}"; do
  [ -z "${in_run[$package]:-}" ] || fail "$package is in both lists"
done
[ "${listed[*]}" = "${run_packages[*]} ${test_packages[*]}" ] || fail "the whole list is not both lists"
for package in libgtest-dev libbenchmark-dev xvfb xdotool clang; do
  [ -z "${in_run[$package]:-}" ] || fail "run.sh would install $package, which only the tests need"
done
for package in qt6-webengine-dev libsqlite3-dev fonts-arphic-uming g++; do
  [ -n "${in_run[$package]:-}" ] || fail "run.sh would not install $package, which the browser needs"
done

# The script itself in a tree of its own, on a package manager and a cmake
# that only record their calls: dpkg reports installed all but the names in
# $MISSING_LIST, and apt-get install takes its names off that list.
tree="$stubs/tree"
mkdir -p "$tree/scripts"
cp "$top/scripts/setup.sh" "$tree/scripts/"
export MISSING_LIST="$stubs/missing" CALLS="$stubs/calls"
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/bash
for name in "${@:3}"; do
  if grep -qx "$name" "$MISSING_LIST"; then echo "$name not-installed"; else echo "$name installed"; fi
done
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$CALLS"
[ "$1" = install ] || exit 0
for name in "${@:4}"; do sed -i "/^$name\$/d" "$MISSING_LIST"; done
EOF
cat >"$stubs/cmake" <<'EOF'
#!/bin/bash
echo "cmake $*" >>"$CALLS"
if [ "$1" = -S ]; then  # configure: -S TOP -B BUILD ... -DBUILD_TESTING=X
  mkdir -p "$4"
  touch "$4/build.ninja"
  for option in "$@"; do
    case "$option" in -DBUILD_TESTING=*) echo "BUILD_TESTING:BOOL=${option#*=}" >"$4/CMakeCache.txt" ;; esac
  done
fi
EOF
chmod +x "$stubs/dpkg-query" "$stubs/apt-get" "$stubs/cmake"
run_setup() {  # mode, missing packages: prints the install and cmake calls, one a line
  printf '%s\n' "${@:2}" >"$MISSING_LIST"
  rm -f "$CALLS"
  bash "$tree/scripts/setup.sh" ${1:+"$1"} >/dev/null 2>"$stubs/errors" || fail "setup.sh $1 failed: $(cat "$stubs/errors")"
  grep -h 'install \|^cmake' "$CALLS" 2>/dev/null | sed "s|$tree|TOP|g; s|-j[0-9]*|-jN|"
}
configure="cmake -S TOP -B TOP/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo"

# run.sh's mode: the browser's missing packages only, a build folder without
# the tests, and the browser and the programs it starts alone built.
calls="$(run_setup --programs qt6-svg-dev libgtest-dev xvfb)"
[ "$calls" = "apt-get install -y -qq qt6-svg-dev
$configure -DBUILD_TESTING=OFF
cmake --build TOP/build -jN --target morvane morvane-notepad morvane-inetcpl" ] \
  || fail "setup.sh --programs: $calls"
# The full mode on the same folder: the tests' packages, the tests configured in.
calls="$(run_setup "" libgtest-dev xvfb)"
[ "$calls" = "apt-get install -y -qq libgtest-dev xvfb
$configure -DBUILD_TESTING=ON
cmake --build TOP/build -jN" ] || fail "setup.sh after --programs: $calls"
# run.sh again: no configuration that would drop the tests, the programs built.
calls="$(run_setup --programs)"
[ "$calls" = "cmake --build TOP/build -jN --target morvane morvane-notepad morvane-inetcpl" ] \
  || fail "setup.sh --programs after the full build: $calls"
calls="$(run_setup "")"
[ "$calls" = "cmake --build TOP/build -jN" ] || fail "setup.sh with nothing to do: $calls"

((failures == 0)) && echo "setup check: all passed"
exit $((failures != 0))
