#!/usr/bin/env bash
# Disk-full test of the database update: the update runs with too little room to write and must
# end with the failing stage's message, exit code 1, and "Vantori.mdb" exactly as before.
#
#   1. a file-size limit (ulimit -f) below the size of the database: the copy of stage 1 fails;
#   2. (root only, skipped otherwise) the folder on a small tmpfs that holds the working copy but
#      not also its compacted copy: the compaction of stage 7 fails;
#   3. a file-size limit below the size the import needs: reported only (what the import does
#      with rows that no longer fit is the import's business), but "Vantori.mdb" must be either
#      unchanged or a complete new database.
#
# usage: scripts/update-disk-full.sh BUILD_DIR
# Needs: BUILD_DIR/bin/vantoris-tool and BUILD_DIR/bin/gen_fullsize, sqlite3, sha256sum.
set -uo pipefail

build=${1:?usage: update-disk-full.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tool=$(cd "$build" && pwd)/bin/vantoris-tool
gen=$(cd "$build" && pwd)/bin/gen_fullsize
for f in "$tool" "$gen"; do [ -x "$f" ] || { echo "missing $f (build it first)" >&2; exit 2; }; done
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
mounted=
cleanup() { [ -n "$mounted" ] && umount "$mounted"; rm -rf "$work"; }
trap cleanup EXIT
failures=0

sum() { sha256sum < "$1" | cut -d' ' -f1; }
kib() { echo $((($(stat -c %s "$1") + 1023) / 1024)); }
rows() { sqlite3 -readonly "$1" "select (select count(*) from Titles) || '/' || (select count(*) from Substances) || '/' || (select count(*) from Sentences)"; }

# Runs the update in folder $1 with file-size limit $2 (KiB, or "unlimited"); output in $work/out.
update_with_limit() {
    (cd "$1" && trap '' XFSZ && ulimit -f "$2" && exec "$tool" update "$work/va-full.dat" --folder "$1" --yes --accept-warnings) \
        >"$work/out" 2>&1
}

# Expects exit code 1, the message $3 on stderr and Vantori.mdb unchanged in folder $2.
expect_failure() {
    local name=$1 folder=$2 message=$3 rc=$4 before=$5
    local problem=
    [ "$rc" = 1 ] || problem="exit code $rc instead of 1"
    grep -q -- "$message" "$work/out" || problem="$problem; no message '$message'"
    [ "$(sum "$folder/Vantori.mdb")" = "$before" ] || problem="$problem; Vantori.mdb changed"
    ls "$folder"/*.part >/dev/null 2>&1 && problem="$problem; a partial copy was left"
    local shown
    shown=$(grep -A1 -- "$message" "$work/out" | tr -d '\r' | paste -sd' ')
    if [ -z "$problem" ]; then
        echo "PASS  $name: $shown"
    else
        echo "FAIL  $name: $problem"
        sed 's/^/      /' "$work/out" | grep -v 'Importing data, line' | tail -n 8
        failures=$((failures + 1))
    fi
}

"$gen" "$work/va-full.dat" >/dev/null
(cd "$work" && "$tool" create demo.mdb "$source_dir/data/va-demo.dat" --yes >/dev/null 2>&1)
(cd "$work" && "$tool" create full.mdb "$work/va-full.dat" --yes >/dev/null 2>&1)
echo "demo database $(kib "$work/demo.mdb") KiB, full database $(kib "$work/full.mdb") KiB"

# 1. The copy of stage 1 cannot be written whole.
f1="$work/copy"
mkdir "$f1" && cp "$work/full.mdb" "$f1/Vantori.mdb"
before=$(sum "$f1/Vantori.mdb")
update_with_limit "$f1" $(($(kib "$f1/Vantori.mdb") / 2))
expect_failure "copy under ulimit -f" "$f1" "Error copying existing database:" $? "$before"

# 2. The compaction of stage 7 runs out of room on a small file system.
if [ "$(id -u)" = 0 ] && mkdir "$work/small" && mount -t tmpfs -o size=$(($(kib "$work/full.mdb") * 3 / 2))k tmpfs "$work/small" 2>/dev/null; then
    mounted="$work/small"
    cp "$work/demo.mdb" "$work/small/Vantori.mdb"
    before=$(sum "$work/small/Vantori.mdb")
    update_with_limit "$work/small" unlimited
    expect_failure "compaction on a full disk" "$work/small" "Error compacting database:" $? "$before"
    umount "$work/small" && mounted=
else
    echo "SKIP  compaction on a full disk (needs root to mount a small tmpfs)"
fi

# 3. The import cannot grow the working copy to its full size.
f3="$work/import"
mkdir "$f3" && cp "$work/demo.mdb" "$f3/Vantori.mdb"
before=$(sum "$f3/Vantori.mdb")
update_with_limit "$f3" $(($(kib "$work/full.mdb") * 3 / 4))
rc=$?
if [ "$(sum "$f3/Vantori.mdb")" = "$before" ]; then
    echo "PASS  import under ulimit -f: exit $rc, Vantori.mdb unchanged"
elif [ "$(rows "$f3/Vantori.mdb")" = "$(rows "$work/full.mdb")" ]; then
    echo "PASS  import under ulimit -f: exit $rc, Vantori.mdb is the complete new database"
else
    echo "FAIL  import under ulimit -f: exit $rc, Vantori.mdb replaced by an incomplete database" \
        "(rows $(rows "$f3/Vantori.mdb") instead of $(rows "$work/full.mdb"))"
    grep -v 'Importing data, line' "$work/out" | tail -n 4 | sed 's/^/      /'
    failures=$((failures + 1))
fi

echo "failures: $failures"
[ "$failures" = 0 ]
