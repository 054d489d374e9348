#!/usr/bin/env bash
# Sets up (packages, release build) and starts Velmora; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" "$root/build/release" Release >&2
exec "$root/build/release/velmora" "$@"
