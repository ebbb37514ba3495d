#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, one process at a time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 60 seconds, every target)
# Seeds: fuzz/corpus/<target> (the database target also gets the demonstration database, made from
# data/va-demo.dat); new finds go to build-fuzz/corpus-*, crash inputs to build-fuzz/<target>-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORIS_FUZZ=ON
targets=${*:-$(sed -n 's/^vantoris_add_fuzzer(\([a-z_]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")}
cmake --build "$build" -j"$(nproc)" --target $targets vantoris-tool
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
status=0
for t in $targets; do
    seeds=("$root/fuzz/corpus/${t#fuzz_}")
    # Data files and documents stay small; a database image needs room for a text over the
    # 1,000,000-byte limit.
    max_len=8192
    if [ "$t" = fuzz_database ]; then
        max_len=1100000
        demo="$build/seed-database"
        if [ ! -f "$demo/Vantori.mdb" ]; then
            mkdir -p "$demo" "$demo-work"
            (cd "$demo-work" && rm -f Vantori.mdb &&
                "$build/bin/vantoris-tool" create Vantori.mdb "$root/data/va-demo.dat" --yes >/dev/null 2>&1)
            mv "$demo-work/Vantori.mdb" "$demo/Vantori.mdb"
        fi
        seeds+=("$demo")
    fi
    work="$build/corpus-$t"
    mkdir -p "$work"
    echo "== $t for ${seconds}s"
    "$build/bin/$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$build/$t-" "$work" "${seeds[@]}" || status=1
done
exit $status
