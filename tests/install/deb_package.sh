#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` from the build folder gives one .deb whose
# dependencies name the ncursesw runtime, that has no maintainer scripts and installs
# into /usr with the layout of `cmake --install`. Unpacked into a temporary root with
# dpkg -x, its programs run from there and find their files in its share folder.
set -euo pipefail
BUILD=$(cd "${1:?usage: deb_package.sh BUILD_DIR}" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (dpkg-dev, cmake)"; exit 77; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$WORK/out" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack failed"; }
debs=("$WORK"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "not one package: ${debs[*]}"
DEB=${debs[0]}

[[ $(dpkg-deb -f "$DEB" Package) == beltrix ]] || fail "package name $(dpkg-deb -f "$DEB" Package)"
depends=$(dpkg-deb -f "$DEB" Depends)
[[ $depends == *libncursesw6* ]] || fail "no ncursesw runtime among the dependencies: $depends"
controls=$(dpkg-deb --ctrl-tarfile "$DEB" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[[ $controls == "control md5sums " ]] || fail "control files beside control and md5sums: $controls"

expected="./usr/bin/beltrix
./usr/bin/beltrix-log
./usr/share/bash-completion/completions/beltrix-log
./usr/share/beltrix/beltrix.tvr
./usr/share/beltrix/palettes/midnight.pal
./usr/share/beltrix/palettes/paper.pal
./usr/share/man/man1/beltrix-log.1
./usr/share/man/man1/beltrix.1"
files=$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $6}' | sort)
[[ $files == "$expected" ]] || fail "the package holds:
$files"

ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
version=$("$ROOT/usr/bin/beltrix-log" --version)
[[ $version == "beltrix-log $(dpkg-deb -f "$DEB" Version)" ]] || fail "beltrix-log --version: $version"
help=$("$ROOT/usr/bin/beltrix" --help </dev/null)
[[ $help == "Usage: beltrix"* ]] || fail "beltrix --help: $help"
# The paths it names are those of the unpacked root: it found its share folder there.
for f in "$ROOT/usr/share/beltrix/beltrix.tvr" "$ROOT/usr/share/beltrix/palettes/"; do
    grep -qxF "  $f" <<<"$help" || fail "beltrix --help does not name $f:
$help"
done
echo "PASS"
