#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, one process at a time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 60 seconds, every target)
# Seeds: fuzz/corpus/<target> (the database targets also get the demonstration database, made from
# data/va-demo.dat); new finds go to build-fuzz/corpus-*, crash inputs to build-fuzz/<target>-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORIS_FUZZ=ON
targets=${*:-$(sed -n 's/^vantoris_add_fuzzer(\([a-z_]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")}
cmake --build "$build" -j"$(nproc)" --target $targets vantoris-tool
# Leaks are looked for. AddressSanitizer keeps the call stack of every allocation and the freed
# blocks for a while; over hundreds of thousands of runs that store, not the program, fills the
# memory (8 frames: 93 MB after 4,000 runs of fuzz_rtf, 118 MB after 40,000). Without stacks and
# with a small quarantine the process stays flat (85 and 90 MB). A leak is still found and its
# input kept; to see where it was allocated, run that input again with malloc_context_size=30.
export ASAN_OPTIONS=detect_leaks=1:malloc_context_size=0:quarantine_size_mb=16:max_redzone=64
export QT_QPA_PLATFORM=offscreen
status=0
for t in $targets; do
    seeds=("$root/fuzz/corpus/${t#fuzz_}")
    # Data files and documents stay small; a database image needs room for a text over the
    # 1,000,000-byte limit of the seed bigtext.mdb, a file on the disk for the demonstration
    # database with a journal or log beside it.
    max_len=8192
    [ "$t" = fuzz_database ] && max_len=1100000
    [ "$t" = fuzz_database_file ] && max_len=262144
    if [ "$t" = fuzz_database ] || [ "$t" = fuzz_database_file ]; then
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
    # At the lowest priority: the fuzzers must not starve other work on the machine.
    nice -n 19 "$build/bin/$t" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 \
        -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$build/$t-" "$work" "${seeds[@]}" || status=1
done
exit $status
