# shellcheck shell=bash
# Helpers for end-to-end scenarios: start the real binary on the current X display, click
# controls by their window coordinates, send keys, read the system clipboard, close windows.
#
# Every step waits for the condition it needs, up to a deadline, and fails saying what it
# waited for. There is no window manager on the virtual display: the application gives the
# focus to a window itself (a click on it, a modal box, the About window), nobody gives it
# back to the main window when a box closes, and keys reach a window only while it holds the
# input focus (Qt matches shortcuts only in the active window).
set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A settings folder of the run's own: the window opens at its designed size with the preview
# hidden, whatever the user chose, and nothing the scenario changes outlives it. A scenario
# that sets its own EXIT trap removes this folder there too. The data folder (the formula
# library, the expression's draft) lives inside it, so no run offers another's draft.
export XDG_CONFIG_HOME XDG_DATA_HOME
XDG_CONFIG_HOME=$(mktemp -d)
XDG_DATA_HOME=$XDG_CONFIG_HOME/data
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
APP_PID=""
APP_WINDOW=""
ORIGIN_X=0
ORIGIN_Y=0
# Seconds a step waits for the application: generous, for sanitizer builds on a loaded machine.
DEADLINE=10

fail() {
    echo "FAIL: $*" >&2
    [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null
    exit 1
}

now_us() {
    local now=${EPOCHREALTIME//[^0-9]/}
    echo "$((10#$now))"
}

# Runs the command every 50 ms until it succeeds; returns 1 if it has not after `$1` seconds.
poll_until() {
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    until "$@"; do
        (($(now_us) < deadline)) || return 1
        sleep 0.05
    done
}

# wait_until SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds, and fails
# the scenario, naming what it waited for, if it has not within the deadline.
wait_until() {
    local seconds=$1 description=$2
    shift 2
    poll_until "$seconds" "$@" || fail "timed out after $seconds s waiting for $description"
}

# The window holding the X input focus, as set (Qt focuses its top-level window itself, with
# no frame around it): an id, 1 for PointerRoot or the root window's id.
focused_window() {
    xdotool getwindowfocus -f 2>/dev/null || echo none
}

has_focus() {
    [[ "$(focused_window)" == "$1" ]]
}

# Waits until the window `$1` holds the input focus; `$2` names it in the failure.
wait_for_focus() {
    poll_until "$DEADLINE" has_focus "$1" ||
        fail "timed out after $DEADLINE s waiting for $2 to hold the keyboard focus" \
            "(it is on window $(focused_window))"
}

is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

is_gone() {
    ! is_viewable "$1"
}

# Visible windows whose title matches the regular expression `$1`, one id a line.
windows_named() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# Whether a window whose title matches `$1` is visible.
window_shown() {
    [[ -n "$(windows_named "$1")" ]]
}

# Visible windows of the application, one id a line.
app_windows() {
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true
}

window_type() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true
}

is_override_redirect() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'
}

# The menus open, the menu bar's menus and their submenus: ids in order, one a line. They are
# the windows that bypass the window manager, other than tooltips (the window type does not
# tell: a menu opened a second time comes in a new window typed as a normal one).
open_menus() {
    local window
    for window in $(app_windows); do
        if is_override_redirect "$window" && [[ "$(window_type "$window")" != *_TOOLTIP* ]]; then
            echo "$window"
        fi
    done | sort
}

no_menus_open() {
    [[ -z "$(open_menus)" ]]
}

# Starts the application (the command and its arguments, such as `env PATH=... binary`) and
# finds the top-left corner of its content area (below the menu bar).
start_app() {
    "$@" &
    APP_PID=$!
    APP_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Formulox$' | head -1)
    [[ -n "$APP_WINDOW" ]] || fail "main window did not appear"
    # shellcheck disable=SC2034 # all set by the eval, kept from leaking
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
    ORIGIN_X=$X
    ORIGIN_Y=$((Y + HEIGHT - 512))
}

# Clicks the point "x y" of the content area, in window coordinates at the design size. The
# X server hands the click to the application before any later input; a step that depends on
# its effect waits for that effect.
click_at() {
    local x y
    read -r x y <<<"$1"
    xdotool mousemove $((ORIGIN_X + x)) $((ORIGIN_Y + y)) click 1
}

# Double-clicks the point "x y" of the content area, as click_at does.
double_click_at() {
    local x y
    read -r x y <<<"$1"
    xdotool mousemove $((ORIGIN_X + x)) $((ORIGIN_Y + y)) click --repeat 2 1
}

# Clicks the expression field at "x y" and waits until the main window holds the focus. When
# the focus was elsewhere (at start, after a message box) the application takes it while
# handling the click, so by then it has handled everything before the click as well.
focus_field() {
    click_at "$1"
    wait_for_focus "$APP_WINDOW" "the main window, after a click on the field,"
}

# Sends keys (xdotool key names) to the main window once it holds the focus. Keys typed
# while a menu is open go there too: the focus stays on the main window.
press() {
    wait_for_focus "$APP_WINDOW" "the main window"
    xdotool key "$@"
}

# Sends keys to the window `$1` (a message box) once it holds the focus.
press_in() {
    local window=$1
    shift
    wait_for_focus "$window" "window $window"
    xdotool key "$@"
}

# Types text into the main window once it holds the focus. X delivers the keys in order; a
# later check on their effect waits for it (on the clipboard, for instance).
type_text() {
    wait_for_focus "$APP_WINDOW" "the main window"
    xdotool type --delay 20 -- "$1"
}

# Whether the menus open are others than `$1` (ids separated by spaces) and number `$2`.
menus_changed() {
    local -a now
    mapfile -t now < <(open_menus)
    [[ "${now[*]}" != "$1" && ${#now[@]} -eq $2 ]]
}

# menu_keys COUNT KEY...: sends keys that open, switch or close menus, then waits until the
# menus open differ from those before and number COUNT, so the next key finds them open.
menu_keys() {
    local count=$1
    local -a were_open
    shift
    mapfile -t were_open < <(open_menus)
    press "$@"
    poll_until "$DEADLINE" menus_changed "${were_open[*]}" "$count" ||
        fail "timed out after $DEADLINE s waiting for $count open menu(s) after the keys $*" \
            "(open before: ${were_open[*]:-none}; now: $(open_menus | tr '\n' ' '))"
}

# Waits for a visible message box of the application, `$1` naming it in the failure, and
# sets DIALOG to its id.
DIALOG=""
dialog_shown() {
    local window
    for window in $(app_windows); do
        if [[ "$(window_type "$window")" == *"= _NET_WM_WINDOW_TYPE_DIALOG"* ]]; then
            # shellcheck disable=SC2034 # read by the scenarios
            DIALOG=$window
            return 0
        fi
    done
    return 1
}
wait_for_dialog() {
    wait_until "$DEADLINE" "$1" dialog_shown
}

# Closes a window as the window manager's close button would.
close_window() {
    /usr/bin/python3 "$E2E_DIR/close_window.py" "$1"
}

# Closes a message box with the close button and waits until it is gone.
close_box() {
    close_window "$1"
    wait_until "$DEADLINE" "the message box $1 to close" is_gone "$1"
}

# The clipboard's text; empty if it has none or its owner does not answer within `$1` seconds
# (two unless given, for a loaded machine), so that an owner that never answers cannot stop
# the scenario.
clipboard() {
    timeout "${1:-2}" xclip -o -selection clipboard 2>/dev/null || true
}

# clipboard_holds TEXT [SECONDS]: whether the clipboard holds TEXT, read as by clipboard.
clipboard_holds() {
    [[ "$(clipboard "${2:-2}")" == "$1" ]]
}

# Waits until the clipboard holds exactly `$1`; fails saying what it holds.
expect_clipboard() {
    poll_until "$DEADLINE" clipboard_holds "$1" ||
        fail "clipboard holds '$(clipboard)' after $DEADLINE s, expected '$1'"
}

# Fails unless the clipboard still holds `$1`, read once at a point (`$2` says which) where
# the application has done all it could have done to it.
expect_clipboard_unchanged() {
    local actual
    actual=$(clipboard 5)
    [[ "$actual" == "$1" ]] || fail "clipboard holds '$actual' $2, expected it to still hold '$1'"
}

# Puts text on the clipboard from another program and waits until it is there.
set_clipboard() {
    printf '%s' "$1" | xclip -i -selection clipboard
    expect_clipboard "$1"
}

# Closes the main window and expects the process to end with status 0.
close_app_expect_success() {
    close_window "$APP_WINDOW"
    expect_exit_status_0
}

# Expects the application to end, within the deadline, with status 0.
expect_exit_status_0() {
    local status=0
    timeout "$DEADLINE" tail --pid="$APP_PID" -f /dev/null || fail "application did not exit"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [[ $status -eq 0 ]] || fail "exit status $status"
}
