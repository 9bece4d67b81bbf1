#!/usr/bin/env bash
# The accessibility check through the real Linux stack: starts the AT-SPI bus launcher and the
# registry on the current X display and session bus (a private one: run this under xvfb-run and
# dbus-run-session), runs atspi_check.py against the binary given as $1, and stops by PID
# everything it started, whatever the outcome.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The application's settings (the preview shown or hidden) go to a folder of this run.
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)

pids=()
stop_all() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$XDG_CONFIG_HOME"
}
trap stop_all EXIT

/usr/libexec/at-spi-bus-launcher &
pids+=($!)
bus_up=false
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; then
        bus_up=true
        break
    fi
    sleep 0.1
done
$bus_up || { echo "FAIL: the accessibility bus did not start" >&2; exit 1; }
/usr/libexec/at-spi2-registryd &
pids+=($!)

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$here/atspi_check.py" "$1"
