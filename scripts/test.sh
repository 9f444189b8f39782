#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, headless UI, oracle, fuzz
# replay, end-to-end). Extra arguments go to ctest, e.g. -L host or -R Collection.
# The build folder is build/ in the checkout, or $BELTRIX_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BELTRIX_BUILD_DIR:-$root/build}")
cd "$root"
. scripts/deps.sh
beltrix_need_packages "${BELTRIX_BUILD_PACKAGES[@]}" "${BELTRIX_TEST_PACKAGES[@]}"
beltrix_need_build_dir "$build"
cmake -S . -B "$build" -G Ninja -DBELTRIX_TESTS=ON ${BELTRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -- -j"$(nproc)"
cd "$build"
exec ctest --output-on-failure -j"$(nproc)" "$@"
