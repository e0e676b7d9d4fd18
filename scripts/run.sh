#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), and starts
# it. Without a configuration it runs on its own private database server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" --target quorvalis
exec "${QV_BUILD_DIR:-$top/build}/quorvalis" "$@"
