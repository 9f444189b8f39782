#!/usr/bin/env bash
# Builds beltrix (and its resource file) and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
beltrix_need_packages "${BELTRIX_BUILD_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DBELTRIX_TESTS=OFF -DBELTRIX_BENCH=OFF >/dev/null
cmake --build build --target beltrix beltrix-log all -- -j"$(nproc)" >/dev/null
exec ./build/beltrix "$@"
