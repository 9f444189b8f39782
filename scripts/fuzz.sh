#!/usr/bin/env bash
# Real fuzzing with clang and libFuzzer: scripts/fuzz.sh TARGET [SECONDS]
# TARGET is the name after fuzz_ (for example resfile, logfile, fatimage). The build
# folder is build-fuzz/ in the checkout, or $BELTRIX_FUZZ_BUILD_DIR. The inputs found
# go to corpus-TARGET/ in the build folder, crashes and other findings to
# findings-TARGET/ there; a finding worth keeping belongs in tests/fuzz/corpus/TARGET/,
# whose inputs the test suite replays.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
beltrix_need_packages "${BELTRIX_BUILD_PACKAGES[@]}" "${BELTRIX_TEST_PACKAGES[@]}" "${BELTRIX_FUZZ_PACKAGES[@]}"
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
secs=${2:-60}
build=${BELTRIX_FUZZ_BUILD_DIR:-build-fuzz}
beltrix_need_build_dir "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBELTRIX_FUZZ=ON \
      -DBELTRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "fuzz_${target}"
work=$build/corpus-${target}
findings=$build/findings-${target}
mkdir -p "$work" "$findings"
cp -n tests/fuzz/corpus/"${target}"/* "$work"/ 2>/dev/null || true
exec "$build"/tests/"fuzz_${target}" -max_total_time="$secs" -artifact_prefix="$(realpath "$findings")/" "$work"
