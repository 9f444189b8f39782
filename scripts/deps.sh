#!/usr/bin/env bash
# Makes sure the Debian packages a build needs are present. Sourced by run.sh and
# test.sh, which pass the packages they need. As root it installs what is missing;
# otherwise it prints the exact install line and stops.
beltrix_need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
            echo "apt-get install failed" >&2; exit 1; }
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}
# Stops with a clear message when the build folder cannot be written, as happens when
# another user (often root) built in this checkout before.
beltrix_need_build_dir() {
    local dir=$1 probe=$1
    while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
    if [ ! -w "$probe" ] || { [ -e "$dir/CMakeCache.txt" ] && [ ! -w "$dir/CMakeCache.txt" ]; }; then
        echo "Cannot write the build folder $(realpath -m "$dir") as user $(id -un)." >&2
        echo "Run this as the owner of that folder, or build in a folder of your own:" >&2
        echo "  BELTRIX_BUILD_DIR=/tmp/beltrix-build-$(id -un) bash $0" >&2
        exit 1
    fi
}
BELTRIX_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev)
BELTRIX_TEST_PACKAGES=(libgtest-dev libgmock-dev mtools dosfstools tmux man-db dpkg-dev python3)
BELTRIX_FUZZ_PACKAGES=(clang libclang-rt-dev)
