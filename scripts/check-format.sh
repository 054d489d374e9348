#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted as .clang-format says (the generated
# transliteration table is left as its generator writes it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
find src tests bench fuzz -name '*.h' -o -name '*.cpp' | grep -v '/TransliterationTable\.cpp$' | sort |
    xargs clang-format --dry-run --Werror
