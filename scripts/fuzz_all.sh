#!/usr/bin/env bash
# Fuzzes every target in turn, each for the same time: scripts/fuzz_all.sh [SECONDS]
# (default 300). For running by hand, not in CI. Builds and runs through
# scripts/fuzz.sh (so the same build folder, $BELTRIX_FUZZ_BUILD_DIR or build-fuzz/);
# each target's findings are in findings-TARGET/ of that folder. Ends with a line per
# target, and status 1 when any target found something.
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-300}
build=${BELTRIX_FUZZ_BUILD_DIR:-build-fuzz}
targets=()
for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
done
declare -A outcome
failed=0
for t in "${targets[@]}"; do
    echo "== fuzz_$t for $secs s"
    if bash scripts/fuzz.sh "$t" "$secs"; then
        outcome[$t]="clean"
    else
        outcome[$t]="FOUND SOMETHING (status $?), see $build/findings-$t/"
        failed=1
    fi
done
echo
for t in "${targets[@]}"; do printf '%-12s %s\n' "$t" "${outcome[$t]}"; done
exit $failed
