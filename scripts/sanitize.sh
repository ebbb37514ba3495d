#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer build of the core and its tests (the tests labelled
# "core"). Expects the packages that scripts/setup.sh installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_ASAN_BUILD_DIR:-$root/build-asan}
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DVANTORIS_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"
# Leak checking is off: Qt and fontconfig keep process-lifetime caches that it would report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
cd "$build" && ctest --output-on-failure -j"$(nproc)" -L core
