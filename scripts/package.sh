#!/usr/bin/env bash
# The installed program, checked: installs the build into a temporary prefix, validates the desktop
# entry and the AppStream metadata, checks that the installed tool finds the installed database,
# that both programs answer --version and --help without a display, and builds the Debian package
# (BUILD/vantoris_VERSION-RELEASE_ARCH.deb), checks its contents and runs lintian on it (errors and
# warnings fail). Any failure ends the script with 1.
#   scripts/package.sh [BUILD]     (default: build; must have been built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
id=org.example.vantoris.Vantoris
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package.sh: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/vantoris bin/vantoris-tool share/vantoris/Vantori.mdb share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/256x256/apps/$id.png share/icons/hicolor/16x16/apps/$id.png \
         share/man/man1/vantoris.1.gz share/man/man1/vantoris-tool.1.gz share/doc/vantoris/copyright \
         share/doc/vantoris/changelog.Debian.gz \
         share/doc/vantoris/examples/vantoris-update.service share/doc/vantoris/examples/vantoris-update.timer; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo not valid"

# The installed tool, as a user whose desktop lists the prefix among its data folders; no display,
# no runtime folder, and nothing on the terminal but the path.
home=$work/home
mkdir -p "$home"
run_installed() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
        HOME="$home" XDG_DATA_DIRS="$prefix/share" "$@"
}
out=$(run_installed "$prefix/bin/vantoris-tool" locate 2>"$work/err") || fail "locate failed: $(cat "$work/err")"
[ "$out" = "$prefix/share/vantoris/Vantori.mdb" ] || fail "locate printed '$out'"
[ ! -s "$work/err" ] || fail "locate wrote to the terminal: $(cat "$work/err")"
run_installed "$prefix/bin/vantoris-tool" check "$out" >/dev/null || fail "the installed database is not usable"
for program in vantoris vantoris-tool; do
    for option in --version --help; do
        run_installed QT_QPA_PLATFORM=xcb "$prefix/bin/$program" "$option" >/dev/null 2>"$work/err" \
            || fail "$program $option failed: $(cat "$work/err")"
    done
done

# The Debian package, with its dependencies found from the programs' libraries.
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls -t "$build"/vantoris_*.deb | head -n1)
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libqt6widgets6* ]] || fail "no library dependencies in $deb: $depends"
contents="$(dpkg-deb --contents "$deb")"$'\n'
for f in ./usr/bin/vantoris ./usr/bin/vantoris-tool ./usr/share/vantoris/Vantori.mdb \
         ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml; do
    [[ $contents == *" $f"$'\n'* ]] || fail "$f missing from $deb"
done
# Debian's own checks; informational notes are shown, errors and warnings fail.
command -v lintian >/dev/null || fail "lintian is not installed"
lintian --fail-on error,warning --info "$deb" || fail "lintian found faults in $(basename "$deb")"
echo "package.sh: installed layout and $(basename "$deb") checked"
