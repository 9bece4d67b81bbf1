# Sourced by the accessibility tests. Gives the run a folder of its own ($work, its
# XDG_CONFIG_HOME holding the application's settings), stops by PID what the test starts (listed
# in pids, last started first) and removes the folder whatever the outcome, and starts the
# AT-SPI bus launcher and registry on the current X display and session bus.

work=$(mktemp -d "${TMPDIR:-/tmp}/formulox-a11y.XXXXXX")
export XDG_CONFIG_HOME=$work/config
mkdir "$XDG_CONFIG_HOME"
# The application's data (the formula library, the expression's draft), in the run's folder.
export XDG_DATA_HOME=$work/config/data

pids=()
stop_all() {
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        # A process that does not end on SIGTERM within five seconds is killed.
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_all EXIT

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_until() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

start_atspi() {
    /usr/libexec/at-spi-bus-launcher &
    pids+=($!)
    wait_until 100 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
        { echo "FAIL: the accessibility bus did not start" >&2; exit 1; }
    /usr/libexec/at-spi2-registryd &
    pids+=($!)
}
