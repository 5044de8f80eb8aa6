#!/usr/bin/env bash
# Installs what is missing, builds, and starts the browser with the given arguments.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/scripts/setup.sh"
exec "$top/build/bin/morvane" "$@"
