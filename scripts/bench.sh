#!/usr/bin/env bash
# Every benchmark in one run, with one summary table.
#
#   scripts/bench.sh [--quick]
#
# Builds the project in Release (in build-bench, or $VANTORIS_BENCH_BUILD_DIR), makes the full-size
# data file once and the full-size database from it once (and the small database of the quick
# find's evaluation set, bench/quickfind/), runs every program in bench/ and prints
# each figure (a median over repeated runs) next to its goal and, where one is defined, its floor:
# the bare SQLite insert for the import, create of the same data for the update. --quick takes
# fewer runs (a check that everything works, not figures to quote). Exit 0 when every goal is met,
# 1 when one is missed, 2 when a benchmark failed to run.
#
# Each bench program prints its figures as lines
#   RESULT key value unit goal floor runs label...
# (goal and floor "-" where there is none); this script gathers them. Full output of each program
# is kept in the work folder's logs for where the time goes.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_BENCH_BUILD_DIR:-$root/build-bench}
jobs=${VANTORIS_BENCH_JOBS:-2}

quick=0
for arg in "$@"; do
    case $arg in
    --quick) quick=1 ;;
    -h | --help)
        sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "bench.sh: unknown argument '$arg'" >&2
        exit 2
        ;;
    esac
done

# Runs per figure: enough for a median that one slow run on a busy machine cannot move.
if [ "$quick" = 1 ]; then
    import_runs=3 update_runs=3 search_runs=5 card_runs=200 print_runs=3 band_runs=100
else
    import_runs=7 update_runs=5 search_runs=31 card_runs=2001 print_runs=5 band_runs=1001
fi

export QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8

load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime | sed 's/.*load averages\{0,1\}: //'; }
stamp() { date -u +%H:%M:%S; }
started=$(date +%s)
load_start=$(load)

echo "== build (Release) in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$build/bench-configure.log" 2>&1 ||
    { cat "$build/bench-configure.log"; exit 2; }
rm -f "$build/bench-configure.log"
cmake --build "$build" -j"$jobs" --target gen_fullsize bench_import bench_import_floor vantoris-tool \
    bench_search bench_quickfind bench_card bench_band bench_print bench_update bench_gate bench_download \
    bench_check >"$build/bench-build.log" 2>&1 ||
    { tail -40 "$build/bench-build.log"; echo "bench.sh: the build failed, see $build/bench-build.log" >&2; exit 2; }
bin=$build/bin

work=$build/bench-run
rm -rf "$work"
mkdir -p "$work/logs"
results=$work/results.txt
: >"$results"

echo "== $(stamp) full-size data file and database (made once)"
data=$work/full.dat
database=$work/full.mdb
"$bin/gen_fullsize" "$data" >/dev/null || exit 2
(cd "$work" && "$bin/vantoris-tool" create "$database" "$data" --yes >"$work/logs/create.log" 2>&1) ||
    { echo "bench.sh: creating the full-size database failed, see $work/logs/create.log" >&2; exit 2; }
echo "   $(wc -l <"$data" | tr -d ' ') lines, $(($(wc -c <"$data") / 1000)) kB; database $(($(wc -c <"$database") / 1000)) kB"
evaldb=$work/quickfind-eval.mdb
mkdir -p "$work/quickfind-eval"
# The evaluation set holds substance names only, no window texts: made all the same.
(cd "$work/quickfind-eval" && "$bin/vantoris-tool" create "$evaldb" "$root/bench/quickfind/eval-substances.dat" --yes --allow-empty \
    >"$work/logs/create-quickfind-eval.log" 2>&1) ||
    { echo "bench.sh: creating the quick find's evaluation database failed, see $work/logs/create-quickfind-eval.log" >&2; exit 2; }

failed=()
# run NAME COMMAND...: runs one benchmark, keeps its output, gathers its RESULT lines.
run() {
    local name=$1
    shift
    echo "== $(stamp) $name (load $(load))"
    "$@" >"$work/logs/$name.log" 2>&1
    local rc=$?
    grep '^RESULT ' "$work/logs/$name.log" >>"$results"
    # Exit 1 from the import benchmark means a goal missed, which the table shows; anything else
    # without figures is a failure to run.
    if ! grep -q '^RESULT ' "$work/logs/$name.log" || { [ $rc -ne 0 ] && [ $rc -ne 1 ]; }; then
        echo "bench.sh: $name failed (exit $rc), see $work/logs/$name.log" >&2
        tail -5 "$work/logs/$name.log" >&2
        failed+=("$name")
    fi
}

run import "$bin/bench_import" "$data" --runs "$import_runs" --bin "$bin"
run update "$bin/bench_update" "$data" --runs "$update_runs" --bin "$bin"
run gate "$bin/bench_gate" "$data" "$database" --runs "$update_runs" --bin "$bin"
run download "$bin/bench_download" "$data" --runs "$update_runs" --bin "$bin"
run check "$bin/bench_check" "$database" --runs "$update_runs" --bin "$bin"
run search "$bin/bench_search" "$database" --runs "$search_runs"
run quickfind "$bin/bench_quickfind" "$database" --runs "$search_runs"
run quickfind-quality "$bin/bench_quickfind" "$evaldb" --quality "$root/bench/quickfind/eval-queries.txt"
run card "$bin/bench_card" "$database" --runs "$card_runs"
run band "$bin/bench_band" "$database" --runs "$band_runs"
run print "$bin/bench_print" "$database" --runs "$print_runs" --out "$work"
# The same printouts kept whole before they are rendered, as for the preview: where the time goes.
run print-kept "$bin/bench_print" "$database" --runs "$print_runs" --out "$work" --kept

elapsed=$(($(date +%s) - started))
load_end=$(load)

echo
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')
echo "Benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, $(nproc 2>/dev/null || echo '?') processors,"
echo "load average $load_start at the start, $load_end at the end"
echo "Medians over the runs shown; rows without a goal show where the time goes or compare."
awk '
function fmt(v, u) {
    if (v == "-") return "-"
    return v " " u
}
{
    key = $2; value = $3; unit = $4; goal = $5; floor = $6; runs = $7
    # The label is the rest of the line, its leading spaces kept (they indent the sub-figures).
    label = $0
    for (i = 1; i <= 7; ++i) sub(/^[^ ]+ /, "", label)
    if (goal == "-") verdict = ""
    else if (value + 0 <= goal + 0) { verdict = "PASS"; ++pass }
    else { verdict = "MISS"; ++miss; missed = missed " " key }
    printf "%-62s %12s %10s %10s %5s  %s\n", substr(label, 1, 62), fmt(value, unit), \
        (goal == "-" ? "" : "<= " goal " " unit), (floor == "-" ? "" : floor " " unit), runs, verdict
}
BEGIN {
    printf "%-62s %12s %10s %10s %5s  %s\n", "figure", "median", "goal", "floor", "runs", ""
    printf "%-62s %12s %10s %10s %5s  %s\n", "------", "------", "----", "-----", "----", ""
}
END {
    printf "\n%d goals met, %d missed%s\n", pass, miss, (miss ? ":" missed : "")
    exit miss ? 1 : 0
}' "$results"
verdict=$?
echo "Total time $((elapsed / 60)) min $((elapsed % 60)) s; logs in $work/logs"
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED to run: ${failed[*]}"
    exit 2
fi
exit $verdict
