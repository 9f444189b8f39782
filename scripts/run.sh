#!/usr/bin/env bash
# Builds beltrix (and its resource file) and runs it in this terminal, in the folder it
# was called from. The build folder is build/ in the checkout, or $BELTRIX_BUILD_DIR.
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BELTRIX_BUILD_DIR:-$root/build}")
cd "$root"
. scripts/deps.sh
beltrix_need_packages "${BELTRIX_BUILD_PACKAGES[@]}"
beltrix_need_build_dir "$build"
mkdir -p "$build"
# Quiet when all is well; the whole output when the build fails.
# A new build folder leaves tests and benchmarks out; one that test.sh made keeps its
# settings, so the two commands never undo each other's configuration.
configure=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || configure+=(-DBELTRIX_TESTS=OFF -DBELTRIX_BENCH=OFF)
if ! { cmake -S . -B "$build" "${configure[@]}" &&
       cmake --build "$build" --target beltrix beltrix-log beltrix_resources beltrix_palettes -- -j"$(nproc)"; } \
       >"$build/build.log" 2>&1; then
    cat "$build/build.log" >&2
    echo "The build failed; its output is in $build/build.log" >&2
    exit 1
fi
cd "$here"
exec "$build/beltrix" "$@"
