#!/usr/bin/env bash
# Installs the packages the browser needs that are missing, builds the browser
# and the programs it starts (no tests), copies them into the user's program
# folder and starts the browser from there with the given arguments.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/scripts/setup.sh" --programs
folder="$("$top/scripts/install.sh")"
exec "$folder/morvane" "$@"
