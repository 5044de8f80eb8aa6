#!/usr/bin/env bash
# Copies the built programs into the user's program folder,
# $XDG_DATA_HOME/morvane/program, and prints that folder. The favourites
# (sc.edb, ml.edb) and setup.ini live beside the executable, so they outlive
# clean rebuilds; this script never writes over them.
# Usage: scripts/install.sh [BUILT-PROGRAMS-FOLDER]   (default build/bin)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$top/build/bin}"
# shellcheck source=setup.sh
source "$top/scripts/setup.sh"  # for the list of programs
# The same rule as the program's: a relative or empty value is ignored.
data="${XDG_DATA_HOME:-}"
case "$data" in /*) ;; *) data="$HOME/.local/share" ;; esac
[ -d "$data/morvane" ] || mkdir -p -m 0700 "$data/morvane"
folder="$data/morvane/program"
mkdir -p "$folder"

# A new copy beside, then a rename: a running instance keeps its old file.
for program in "${programs[@]}"; do
  install -m 0755 "$bin/$program" "$folder/.$program.new"
  mv -f "$folder/.$program.new" "$folder/$program"
done
# Files that earlier runs kept beside the build's executable come along once.
# A table file left with its journal by a run cut short mid-commit needs the
# journal to roll that commit back: it comes first, then the file, each whole.
for kept in setup.ini sc.edb ml.edb; do
  if [ -f "$bin/$kept" ] && [ ! -e "$folder/$kept" ]; then
    for file in "$kept-journal" "$kept"; do
      [ -f "$bin/$file" ] || continue
      cp -p "$bin/$file" "$folder/.$file.new"
      mv -f "$folder/.$file.new" "$folder/$file"
    done
  fi
done
echo "$folder"
