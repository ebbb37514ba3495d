#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
# Seeds: the demonstration data and the tests' fixtures; new finds go to build-fuzz/corpus-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORIS_FUZZ=ON
targets=$(sed -n 's/^vantoris_add_fuzzer(\([a-z_]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")
cmake --build "$build" -j"$(nproc)" --target $targets
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
status=0
for t in $targets; do
    seeds="$root/fuzz/corpus/${t#fuzz_}"
    work="$build/corpus-$t"
    mkdir -p "$work"
    echo "== $t for ${seconds}s"
    "$build/bin/$t" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$build/$t-" "$work" "$seeds" || status=1
done
exit $status
