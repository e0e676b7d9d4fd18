#!/usr/bin/env bash
# Configures and builds into build/ (or $QV_BUILD_DIR); arguments go to
# cmake --build (run.sh builds only the program: --target quorvalis).
# One build at a time per build folder: two would rewrite the same
# precompiled headers together.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_BUILD_DIR:-$top/build}
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QV_BUILD_TYPE:-RelWithDebInfo}
fi
cmake --build "$build" --parallel "${QV_JOBS:-$(nproc)}" "$@"
