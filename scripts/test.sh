#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, headless UI, oracle, fuzz
# replay, end-to-end). Extra arguments go to ctest, e.g. -L host or -R Collection.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
beltrix_need_packages "${BELTRIX_BUILD_PACKAGES[@]}" "${BELTRIX_TEST_PACKAGES[@]}"
build=${BELTRIX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DBELTRIX_TESTS=ON ${BELTRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -- -j"$(nproc)"
cd "$build"
exec ctest --output-on-failure -j"$(nproc)" "$@"
