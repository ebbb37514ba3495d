#!/usr/bin/env bash
# Kill test of the database update: runs `vantoris-tool update` on a copy of a demonstration folder
# with the full-size data file and kills it with SIGKILL at random moments: a third anywhere in the
# run, a third from the start of the compaction on, a third from the start of the backup on. After every kill
# "Vantori.mdb" must pass `vantoris-tool check`, must be either the old or the new database, and
# every backup made so far must still be there, unchanged. The first kill comes at once, before the
# update has said anything.
#
# usage: scripts/update-kill-test.sh BUILD_DIR [KILLS (30)] [TIME_LIMIT_SECONDS (900)] [SEED]
# Needs: BUILD_DIR/bin/vantoris-tool and BUILD_DIR/bin/gen_fullsize (built beforehand), sqlite3, sha256sum.
set -euo pipefail

build=${1:?usage: update-kill-test.sh BUILD_DIR [KILLS] [TIME_LIMIT_SECONDS] [SEED]}
kills=${2:-30}
limit=${3:-900}
seed=${4:-$RANDOM}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tool=$(cd "$build" && pwd)/bin/vantoris-tool
gen=$(cd "$build" && pwd)/bin/gen_fullsize
for f in "$tool" "$gen"; do [ -x "$f" ] || { echo "missing $f (build it first)" >&2; exit 2; }; done
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Private copies: a rebuild during the test must not swap the program under it.
mkdir "$work/bin" && cp "$tool" "$gen" "$work/bin/"
tool="$work/bin/vantoris-tool"
gen="$work/bin/gen_fullsize"
export QT_QPA_PLATFORM=offscreen
RANDOM=$seed

# Content digest: the same rows give the same digest whatever the file's page layout.
digest() { sqlite3 -readonly "$1" .dump | sha256sum | cut -d' ' -f1; }
now() { date +%s.%N; }

"$gen" "$work/va-full.dat" >/dev/null
demo="$work/demo"
mkdir "$demo"
(cd "$demo" && "$tool" create Vantori.mdb "$source_dir/data/va-demo.dat" --yes >/dev/null 2>&1)
old=$(digest "$demo/Vantori.mdb")

# Reference run: the new database's digest and when the import ends (the kills aim at every stage).
ref="$work/ref"
cp -r "$demo" "$ref"
start=$(now)
import_end=
while IFS= read -r line; do
    [ "$line" = "Compacting new database" ] && import_end=$(now)
done < <(cd "$ref" && "$tool" update "$work/va-full.dat" --folder "$ref" --yes --accept-warnings 2>&1)
finish=$(now)
new=$(digest "$ref/Vantori.mdb")
total=$(echo "$finish - $start" | bc)
tail=$(echo "$finish - $import_end + 0.05" | bc)
echo "reference update: ${total}s (import ends at $(echo "$import_end - $start" | bc)s); seed $seed"
[ "$old" != "$new" ] || { echo "old and new database are the same; the test would prove nothing" >&2; exit 2; }

station="$work/station"
cp -r "$demo" "$station"
declare -A backup_sums=()
failures=0
runs=0
completed=0
declare -A stage_hits=()
t0=$(date +%s)
for ((i = 1; i <= kills; i++)); do
    if (($(date +%s) - t0 > limit)); then
        echo "time limit of ${limit}s reached after $runs kills"
        break
    fi
    if [ ! -f "$station/Vantori.mdb" ]; then
        echo "Vantori.mdb is gone; stopping"
        failures=$((failures + 1))
        break
    fi
    before_file=$(sha256sum < "$station/Vantori.mdb" | cut -d' ' -f1)
    # Emptied here: a kill that lands before the run opens it must not read the last run's lines.
    : >"$work/stderr"
    (cd "$station" && exec "$tool" update "$work/va-full.dat" --folder "$station" --yes --accept-warnings >/dev/null 2>"$work/stderr") &
    pid=$!
    started=$(now)
    mode=$((i % 3))
    if ((i == 1)); then
        # At once: the update is killed before it has said anything.
        delay=0.000
    elif ((mode == 1)); then
        # Anywhere in the run.
        delay=$(awk -v r=$RANDOM -v t="$total" 'BEGIN { printf "%.3f", r / 32767 * t * 1.05 }')
        sleep "$delay"
    else
        # In the stages after the import: from the start of the compaction over the rest of the
        # reference run, or from the start of the backup over its next 50 ms (backup, swap).
        if ((mode == 2)); then mark="Compacting new database" span=$tail tag=C; else mark="Backing up database" span=0.01 tag=B; fi
        while kill -0 "$pid" 2>/dev/null && ! grep -q "^$mark" "$work/stderr"; do sleep 0.005; done
        delay=$(awk -v r=$RANDOM -v t="$span" 'BEGIN { printf "%.3f", r / 32767 * t }')
        sleep "$delay"
        delay="$tag+$delay"
    fi
    kill -KILL "$pid" 2>/dev/null || true
    set +e
    wait "$pid" 2>/dev/null
    rc=$?
    set -e
    runs=$((runs + 1))
    stage=$(grep -E '^(Copying|Checking|Opening|Cleaning|Selecting|Compacting|Backing|Trying|Renaming|Restoring) ' "$work/stderr" | tail -n 1 || true)
    [ "$stage" = "Selecting data file" ] && grep -q '^Importing data, line' "$work/stderr" && stage="Importing data"
    # A kill before the first status line leaves no stage; it is counted under a name of its own.
    stage=${stage:-(before the first status)}
    if [ "$rc" = 0 ]; then
        completed=$((completed + 1))
        stage="(finished before the kill)"
        # The machine got faster than the reference run: aim the next kills at the shorter run.
        total=$(echo "$(now) - $started" | bc)
        tail=$(awk -v t="$tail" 'BEGIN { printf "%.3f", t * 0.7 }')
    fi
    stage_hits["$stage"]=$((${stage_hits["$stage"]:-0} + 1))

    problem=
    "$tool" check "$station/Vantori.mdb" >/dev/null 2>&1 || problem="Vantori.mdb fails the check"
    if [ -z "$problem" ]; then
        d=$(digest "$station/Vantori.mdb")
        [ "$d" = "$old" ] || [ "$d" = "$new" ] || problem="Vantori.mdb is neither the old nor the new database"
    fi
    for b in "${!backup_sums[@]}"; do
        if [ ! -f "$station/$b" ]; then
            problem="$problem; backup $b lost"
        elif [ "$(sha256sum < "$station/$b" | cut -d' ' -f1)" != "${backup_sums[$b]}" ]; then
            problem="$problem; backup $b changed"
        fi
    done
    # A backup made by this run must be a whole copy of the database it replaced.
    for f in "$station"/Vantori.[0-9][0-9][0-9]; do
        [ -e "$f" ] || continue
        b=$(basename "$f")
        [ -n "${backup_sums[$b]:-}" ] && continue
        s=$(sha256sum < "$f" | cut -d' ' -f1)
        [ "$s" = "$before_file" ] || problem="$problem; new backup $b is not a copy of the database it replaced"
        backup_sums[$b]=$s
    done
    printf 'kill %2d at %8ss  rc %3s  %-32s %s\n' "$i" "$delay" "$rc" "$stage" \
        "${problem:-ok}"
    [ -n "$problem" ] && failures=$((failures + 1))
done

echo "stages hit:"
for s in "${!stage_hits[@]}"; do printf '  %3d  %s\n' "${stage_hits[$s]}" "$s"; done
echo "runs $runs, finished before the kill $completed, backups ${#backup_sums[@]}, failures $failures"
[ "$failures" = 0 ] && echo "PASS" || echo "FAIL"
[ "$failures" = 0 ]
