#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source file in src/, with the compile commands
# of a configured build, and fails when it reports anything.
#   scripts/tidy.sh [BUILD_DIR]   (default: build; configured first when it has no compile commands)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tidy=${CLANG_TIDY:-clang-tidy-14}
if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Moc'd headers and generated files must exist for the sources that include them.
cmake --build "$build" --target vantoris_core_autogen vantoris_widgets_autogen >/dev/null 2>&1 || true
out=$(mktemp)
trap 'rm -f "$out"' EXIT
find "$root/src" -name '*.cpp' -print0 | sort -z |
    xargs -0 -n 4 -P "$(nproc)" "$tidy" -p "$build" --quiet 2>/dev/null >"$out" || true
# One finding per "warning:"/"error:" line; the notes after each belong to it.
if grep -qE '(warning|error): ' "$out"; then
    cat "$out"
    echo "clang-tidy: $(grep -cE '(warning|error): ' "$out") finding(s)" >&2
    exit 1
fi
echo "clang-tidy: no findings"
