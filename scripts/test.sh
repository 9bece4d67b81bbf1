#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test (widget tests on
# the offscreen platform, end-to-end tests on their own virtual X server). No display needed.
# The suite runs twice: in the normal build, then in a build with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FORMULOX_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
source "$root/scripts/node-path.sh"
formulox_use_node

echo "== formatting"
"$root/scripts/check_format.sh"

# Nothing here runs the benchmarks, so neither build compiles them.
options=(-DFORMULOX_BUILD_BENCHMARKS=OFF)
# In CI a compiler warning fails the run.
if [[ "${CI:-}" == true ]]; then
    options+=(-DFORMULOX_WERROR=ON)
else
    options+=(-DFORMULOX_WERROR=OFF)
fi

echo "== normal build"
FORMULOX_BUILD_DIR=$build "$root/scripts/build.sh" "${options[@]}"
ctest --test-dir "$build" --output-on-failure -j2

echo "== sanitizer build"
# Light optimisation and line tables only: the sanitizers find the same faults, and the build,
# most of this pass's time, compiles much faster than at -O2 with full debug information.
FORMULOX_BUILD_DIR=$build-sanitize "$root/scripts/build.sh" "${options[@]}" -DFORMULOX_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
ctest --test-dir "$build-sanitize" --output-on-failure -j2
