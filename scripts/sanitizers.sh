#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into a build folder of their own (build-asan, or
# $QV_ASAN_BUILD_DIR) and runs the tests; arguments go to ctest (-R, -L, ...).
# A report aborts the process that made it, so its test fails; reports are
# also kept under asan-logs/ of the build folder, and any report there (a
# child process's too) fails the run. QV_JOBS sets the compile jobs and the
# tests run at once (default: all cores). Leaks are not checked: Qt and the ODBC
# driver keep memory until exit on purpose.
# Not part of CI: the build is a full one of its own and the tests run some
# times slower.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QV_ASAN_BUILD_DIR:-$top/build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$build"
exec 9>"$build/.build.lock"
flock 9
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi
# Objects of these flags are of no use to the ordinary builds: keep them out
# of the shared compiler cache.
CCACHE_DISABLE=1 cmake --build "$build" --parallel "${QV_JOBS:-$(nproc)}"

logs="$build/asan-logs"
rm -rf "$logs"
mkdir -p "$logs"
# verify_asan_link_order=0: the tests start the program under libfaketime,
# whose LD_PRELOAD comes before the sanitizer runtime.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:verify_asan_link_order=0:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
cd "$build"
status=0
ctest --output-on-failure --parallel "${QV_JOBS:-$(nproc)}" --timeout 900 "$@" 2>&1 | tee "$build/ctest-sanitizers.log" ||
  status=$?
# Beside AddressSanitizer, UndefinedBehaviorSanitizer writes its reports to
# the process's error output, not to the log path: take them from there.
grep -A40 "runtime error:" "$build/ctest-sanitizers.log" >"$logs/ubsan-from-output" || rm -f "$logs/ubsan-from-output"
if compgen -G "$logs/*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  for report in "$logs"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
