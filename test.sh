#!/usr/bin/env bash
# Sets up (packages, build with tests) and runs the whole test suite offscreen.
# VELMORA_SANITIZE=1 builds with the address and undefined-behaviour sanitizers in build/asan; a sanitizer
# report fails its test (leaks inside the libraries of scripts/sanitizers/lsan.supp aside).
# CTEST_PARALLEL_LEVEL sets how many tests run at once (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir="$root/build/test"
# Every option is given on every run, so a build folder configured otherwise before cannot keep its old value.
extra=(-DVELMORA_WERROR=OFF -DVELMORA_SANITIZE=OFF)
if [ "${CI:-}" = "true" ]; then extra[0]=-DVELMORA_WERROR=ON; fi
if [ "${VELMORA_SANITIZE:-0}" = "1" ]; then
    build_dir="$root/build/asan"
    extra[1]=-DVELMORA_SANITIZE=ON
fi
"$root/scripts/setup.sh" "$build_dir" RelWithDebInfo -DVELMORA_BUILD_TESTS=ON "${extra[@]}"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build_dir"
ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
