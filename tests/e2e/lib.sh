# Helpers for end-to-end scenarios: start the real binary on the current X display, click
# controls by their window coordinates, read the system clipboard, close the main window.
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A settings folder of the run's own: the window opens at its designed size with the preview
# hidden, whatever the user chose, and nothing the scenario changes outlives it. A scenario
# that sets its own EXIT trap removes this folder there too.
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
APP_PID=""
APP_WINDOW=""
ORIGIN_X=0
ORIGIN_Y=0

fail() {
    echo "FAIL: $*" >&2
    [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null
    exit 1
}

# Starts the application (the command and its arguments, such as `env PATH=... binary`) and
# finds the top-left corner of its content area (below the menu bar).
start_app() {
    "$@" &
    APP_PID=$!
    APP_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Formulox$' | head -1)
    [[ -n "$APP_WINDOW" ]] || fail "main window did not appear"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
    ORIGIN_X=$X
    ORIGIN_Y=$((Y + HEIGHT - 512))
}

# Clicks the point (x, y) of the content area, in window coordinates at the design size.
click_at() {
    xdotool mousemove $((ORIGIN_X + $1)) $((ORIGIN_Y + $2)) click 1
    sleep 0.15
}

type_text() {
    xdotool type --delay 20 "$1"
    sleep 0.15
}

clipboard() {
    xclip -o -selection clipboard 2>/dev/null || true
}

set_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard
    sleep 0.1
}

expect_clipboard() {
    local actual
    actual=$(clipboard)
    [[ "$actual" == "$1" ]] || fail "clipboard holds '$actual', expected '$1'"
}

# Waits up to five seconds for a second visible window of the application (a message box or
# the About window) and prints its id.
wait_for_other_window() {
    local window
    for _ in $(seq 50); do
        window=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null |
            grep -vx "$APP_WINDOW" | head -1 || true)
        [[ -n "$window" ]] && { echo "$window"; return; }
        sleep 0.1
    done
}

# Closes a window as the window manager's close button would.
close_window() {
    /usr/bin/python3 "$E2E_DIR/close_window.py" "$1"
}

# Closes the main window and expects the process to end with status 0.
close_app_expect_success() {
    close_window "$APP_WINDOW"
    expect_exit_status_0
}

# Expects the application to end, within ten seconds, with status 0.
expect_exit_status_0() {
    local status=0
    timeout 10 tail --pid="$APP_PID" -f /dev/null || fail "application did not exit"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [[ $status -eq 0 ]] || fail "exit status $status"
}
