#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (widget tests on the offscreen
# platform, end-to-end tests on their own virtual X server). No display needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
ctest --test-dir "${FORMULOX_BUILD_DIR:-$root/build}" --output-on-failure -j2
