#!/usr/bin/env bash
# Checks that includes point down the layers of src/ (see src/CMakeLists.txt):
#   - a folder includes only itself and the folders below it; nothing outside src/app includes app/;
#   - a file of the core library (vantoris_core, and the tool that links only it) includes no
#     QtWidgets or QtPrintSupport header.
# Exit 0 when every include is in order, 1 with one line per offending include otherwise.
#
#   scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src"

# What each folder may include besides itself.
declare -A allowed=(
    [common]=""
    [db]="common"
    [card]="common db"
    [search]="common db card"
    [print]="common db card search"
    [update]="common db"
    [tool]="common db card search print update"
    [app]="common db card search print update"
)

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

# 1. Folder order.
for folder in */; do
    folder=${folder%/}
    if [ -z "${allowed[$folder]+set}" ]; then
        fail "src/$folder: a folder with no place in the layers (add it to scripts/check-layers.sh)"
        continue
    fi
    while IFS=: read -r file line text; do
        [[ $text =~ \"([^/\"]+)/ ]] && target=${BASH_REMATCH[1]}
        [ "$target" = "$folder" ] && continue
        case " ${allowed[$folder]} " in
        *" $target "*) ;;
        *) fail "src/$file:$line: $folder/ must not include $target/: ${text#"${text%%[![:space:]]*}"}" ;;
        esac
    done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" || true)
done

# 2. No widget in the core. The core's files are those CMake adds to vantoris_core; the tool links
# only the core.
core_files() {
    for list in */CMakeLists.txt; do
        folder=${list%/CMakeLists.txt}
        awk -v folder="$folder" '
            /target_sources\(vantoris_core/ { inside = 1; next }
            inside && /\)/ { inside = 0 }
            inside { for (i = 1; i <= NF; i++) if ($i ~ /\.(h|cpp)$/ && $i !~ /\$/) print folder "/" $i }
        ' "$list"
    done
    find tool -name '*.h' -o -name '*.cpp'
}
headers_of() {
    local dir
    dir=$(find /usr/include /usr/local/include -maxdepth 4 -type d -name "$1" -print -quit 2>/dev/null || true)
    [ -n "$dir" ] && ls "$dir"
}
forbidden=$( { headers_of QtWidgets; headers_of QtPrintSupport; echo QtWidgets; echo QtPrintSupport; } | sort -u)
if [ "$(wc -l <<<"$forbidden")" -lt 10 ]; then
    echo "check-layers: the QtWidgets headers were not found; install qt6-base-dev" >&2
    exit 2
fi
pattern=$(sed -e 's/[.]/\\./g' <<<"$forbidden" | paste -sd '|')
mapfile -t files < <(core_files | sort -u)
while IFS=: read -r file line text; do
    fail "src/$file:$line: a core file must not include a widget or printer header: $text"
done < <(grep -nHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<((QtWidgets|QtPrintSupport)/[^>]*|($pattern))>" "${files[@]}" || true)

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include points down the layers"
