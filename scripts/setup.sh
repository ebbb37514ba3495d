#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, creates the demonstration database beside
# the program when it is absent, then either starts the program or runs the tests.
#   scripts/setup.sh run     build and start Olmar Vantoris Offline
#   scripts/setup.sh test    build and run the whole test suite through ctest
#   scripts/setup.sh build   build only
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTORIS_BUILD_DIR:-$root/build}

packages=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libsqlite3-dev zlib1g-dev libsodium-dev minisign
          fonts-liberation poppler-utils xvfb xauth qt6-translations-l10n
          desktop-file-utils appstream dpkg-dev file lintian sqlite3 bc)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Ninja for a new build folder: it starts fewer processes per step than make. A folder made
# earlier keeps its generator. Release (no debug information) unless VANTORIS_BUILD_TYPE says
# otherwise: the program runs the same and builds in a good deal less time.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${VANTORIS_BUILD_TYPE:-Release}"
cmake --build "$build" -j"$(nproc)"

db="$build/bin/Vantori.mdb"
if [ ! -f "$db" ]; then
    echo "Creating the demonstration database $db"
    (cd "$build" && "$build/bin/vantoris-tool" create "$db" "$root/data/va-demo.dat" --yes)
fi

case "$mode" in
    run) exec "$build/bin/vantoris" ;;
    test) cd "$build" && exec ctest --output-on-failure -j"$(nproc)" ;;
    build) ;;
    *) echo "usage: $0 [run|test|build]" >&2; exit 2 ;;
esac
