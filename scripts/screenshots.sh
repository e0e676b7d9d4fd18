#!/usr/bin/env bash
# Opens every window of the program under a virtual display and saves a
# picture of each, for a review by eye (not part of the tests):
#   bash scripts/screenshots.sh [FOLDER]     (default build/screenshots)
# It runs the command walk, which opens every window that a menu item, a
# toolbar button or a toolbox link opens, on the test database server (left
# running when it ran before).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_BUILD_DIR:-$top/build}
out=$(realpath -m "${1:-$build/screenshots}")
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)." >&2; exit 1; }
QV_JOBS=${QV_JOBS:-2} bash "$top/scripts/build.sh" --target qv_command_walk_tests
mkdir -p "$out"
bash "$top/scripts/dbserver.sh" --relaxed-durability start "$build/testdb" $$
trap 'bash "$top/scripts/dbserver.sh" stop "$build/testdb" $$' EXIT
QT_QPA_PLATFORM=xcb QV_SHOT_DIR="$out" xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/tests/qv_command_walk_tests" --gtest_filter='*ServiceAccount*'
echo "Pictures of $(find "$out" -name '*.png' | wc -l) windows in $out"
