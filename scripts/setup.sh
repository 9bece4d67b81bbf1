#!/usr/bin/env bash
# Installs the Debian packages Formulox needs to build, run and test, skipping those already
# present, then the pinned MathJax packages of the live preview (npm ci into node_modules).
# Safe to run again; works as root or through sudo, with or without a display.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config git
    # the formatting check in the test command
    clang-format
    # Qt 6 (libgl-dev: Qt6Gui's CMake package looks for OpenGL headers)
    qt6-base-dev libgl-dev
    # the formula library: SQLite through Qt SQL
    libqt6sql6-sqlite
    # X11's own calls (a clipboard owner asked without waiting on it)
    libxcb1-dev
    # running natively on a Wayland session
    qt6-wayland
    # the application icon is rendered from its vector source at build time
    qt6-svg-dev
    # spell checking: Hunspell and the en-US dictionary
    libhunspell-dev hunspell-en-us
    # fonts: the UI font and glyphs for every palette caption
    fontconfig fonts-dejavu-core fonts-noto-core fonts-symbola
    # benchmarks and their report
    libbenchmark-dev python3 valgrind
    # real-display tests: virtual X server, input and clipboard tools, window closing
    xvfb xauth xdotool xclip python3-xlib
    # the Debian package: CPack's DEB generator uses dpkg-deb, dpkg-shlibdeps, file and gzip
    dpkg-dev file gzip
    # checks of the package and its metadata: lintian, AppStream and desktop-entry validators
    lintian appstream desktop-file-utils
    # window titles in the end-to-end tests
    x11-utils
    # preview tests: librsvg's renderer is the reference drawing of MathJax's SVG
    librsvg2-bin
    # the accessibility test: the AT-SPI bus and registry, its Python client, a session bus
    at-spi2-core python3-pyatspi dbus-x11
    # the screen-reader test: Orca, speaking through speech-dispatcher (its dummy module, into
    # ALSA's null device: no sound card needed); pgrep to wait for another run's Orca to end
    orca speech-dispatcher procps
    # the LibreOffice import test: LibreOffice Math reads the exported MathML back, headless.
    # Not the -nogui variant, which cannot load a formula without its (absent) user interface
    # files; the two conflict, so installing this one replaces that.
    libreoffice-math
)

# Every step that fails says what failed and how to fix it, and the script exits non-zero.
fail() {
    echo "scripts/setup.sh: $1" >&2
    exit 1
}
trap 'fail "set-up stopped at line $LINENO: $BASH_COMMAND (exit status $?)"' ERR

# The preview's helper runs on Node.js 18 or newer: a Node.js already first on PATH serves,
# otherwise Debian's is installed (version 18 in Debian 12).
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/node-path.sh"
if ! formulox_path_node_serves || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    as_root=()
    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null ||
            fail "installing ${missing[*]} needs root: run this command as root, or install sudo."
        as_root=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq ||
        fail "apt-get update failed: check the network and the sources in /etc/apt/sources.list.d/, then run this command again."
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        fail "apt-get could not install: ${missing[*]}. Fix what apt-get reported above (e.g. \"dpkg --configure -a\" after an interrupted install), then run this command again."
fi

# An older Node.js first on PATH is left in place; Debian's goes before it for npm.
formulox_use_node

# The MathJax packages, exactly as locked, unless node_modules already matches the lock.
if [[ ! -f "$root/node_modules/.package-lock.json" ||
      "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]]; then
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error) ||
        fail "npm ci could not install the packages of package-lock.json: check that the npm registry (https://registry.npmjs.org) can be reached, then run this command again."
fi
