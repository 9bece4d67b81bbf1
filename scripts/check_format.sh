#!/usr/bin/env bash
# Fails if any C++ source or header differs from what clang-format makes of it with the
# repository's .clang-format, and names the lines that do.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'resources/*.cpp' 'resources/*.h' |
    xargs -0 --no-run-if-empty clang-format --dry-run --Werror
