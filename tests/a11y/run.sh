#!/usr/bin/env bash
# The accessibility check through the real Linux stack: starts the AT-SPI bus launcher and the
# registry on the current X display and session bus (a private one: run this under xvfb-run and
# dbus-run-session), runs atspi_check.py against the binary given as $1, and stops by PID
# everything it started, whatever the outcome.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stack.sh"

start_atspi
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$here/atspi_check.py" "$1"
