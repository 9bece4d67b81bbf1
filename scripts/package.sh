#!/usr/bin/env bash
# Installs what is missing, makes a Release build with Debian's hardening flags in ./build-release
# (or $FORMULOX_BUILD_DIR) and packs it with CPack into dist/formulox_VERSION_amd64.deb, which a
# fresh Debian 12 installs with: apt-get install ./dist/formulox_VERSION_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FORMULOX_BUILD_DIR:-$root/build-release}
dist=$root/dist
"$root/scripts/setup.sh"
source "$root/scripts/node-path.sh"
formulox_use_node

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build "$build"
mkdir -p "$dist"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dist" >/dev/null
rm -rf "$dist/_CPack_Packages"
ls "$dist"/formulox_*_amd64.deb
