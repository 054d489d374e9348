#!/usr/bin/env bash
# Installs the missing Debian packages (as root or through sudo) and builds Velmora.
# Usage: scripts/setup.sh BUILD_DIR BUILD_TYPE [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$1
build_type=$2
shift 2

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$root/packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ccache, when installed, keeps compiled files across build folders and fresh clones: paths below the project
# root are hashed relative to it, and the build folder's path is left out of the hash (it only names the
# compile folder in the debug information), so CI's fresh clone reuses what this machine compiled before.
launcher=()
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Configured on every call, so the options given here always apply, even to a build folder that an
# earlier call configured otherwise (an unchanged configuration takes a moment).
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@" >/dev/null
# VELMORA_BUILD_TARGET builds one target (e.g. velmora_fuzzers) instead of everything.
cmake --build "$build_dir" ${VELMORA_BUILD_TARGET:+--target "$VELMORA_BUILD_TARGET"}
