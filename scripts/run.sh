#!/usr/bin/env bash
# Installs what is missing, builds and starts Formulox on this machine's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
source "$root/scripts/node-path.sh"
formulox_use_node
"$root/scripts/build.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<MSG
Formulox is built (${FORMULOX_BUILD_DIR:-$root/build}/formulox) but there is no display to show it on.
Run this command from a desktop session, or connect with X forwarding (ssh -X), or start it
on a virtual display:  xvfb-run -a ${FORMULOX_BUILD_DIR:-$root/build}/formulox
MSG
    exit 1
fi
exec "${FORMULOX_BUILD_DIR:-$root/build}/formulox"
