#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The test run starts
# its own private database server and stops it afterwards.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
build=${QV_BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
