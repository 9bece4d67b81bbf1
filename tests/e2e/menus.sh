#!/usr/bin/env bash
# End to end on a real X server: the Edit menu's shortcuts typed while the expression field has
# the focus, the About window opened from the File menu with the keyboard, its title and its
# poem, quitting while it is open, the Internet commands on a desktop without a browser, and
# Ctrl+Q.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"

key() {
    xdotool key "$1"
    sleep 0.2
}

# Visible windows of the application other than the main window and `$1`, one id per line.
windows_besides() {
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx -e "$APP_WINDOW" -e "$1" || true
}

about_windows() {
    xdotool search --onlyvisible --name '^About$' 2>/dev/null || true
}

echo "Ctrl+S copies the expression"
start_app "$1"
click_at $FIELD
type_text 'abc'
key ctrl+s
expect_clipboard 'abc'

echo "Ctrl+[ twice steps back twice, Ctrl+] steps forward"
key ctrl+bracketleft
key ctrl+bracketleft
key ctrl+s
expect_clipboard 'a'
key ctrl+bracketright
key ctrl+s
expect_clipboard 'ab'

echo "Ctrl+D clears the expression"
key ctrl+d
type_text 'z'
key ctrl+s
expect_clipboard 'z'

echo "File > About, chosen twice with the keyboard, opens one About window"
key alt+f
key Return
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About$' | head -1)
[[ -n "$about" ]] || fail "no About window"
eval "$(xdotool getwindowgeometry --shell "$about")"
[[ "${WIDTH}x${HEIGHT}" == "454x175" ]] || fail "About window is ${WIDTH}x${HEIGHT}"
# The title the desktop shows is the window's own, with no application name appended.
for property in _NET_WM_NAME WM_NAME; do
    title=$(xprop -id "$about" "$property")
    [[ "$title" == *' = "About"' ]] || fail "About window's title: $title"
done
ABOUT_X=$X
ABOUT_Y=$Y
click_at $FIELD
key alt+f
key Return
[[ $(about_windows | wc -l) -eq 1 ]] || fail "more than one About window"

echo "a click on the icon shows the poem"
xdotool mousemove $((ABOUT_X + 80)) $((ABOUT_Y + 80)) click 1
box=""
for _ in $(seq 50); do
    box=$(windows_besides "$about" | head -1)
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || fail "no poem box"
close_window "$box"
sleep 0.3

echo "closing the main window while About is open ends the process with status 0"
close_app_expect_success

echo "with no web browser or e-mail program, each Internet command says so in a message box"
no_programs=$(mktemp -d)
start_app env PATH="$no_programs" "$1"
for down in 0 1; do
    # Nothing gives the focus back to the main window when a box closes: a click does.
    click_at $FIELD
    # A menu opened from the bar with the keyboard has its first item highlighted, and Right
    # on a submenu item opens it: Right from File stops in Formulas' Kinematics submenu. Left
    # passes the bar's last menu, Help, which has no items, and opens Internet.
    key alt+f
    key Left
    key Left
    [[ $down -eq 1 ]] && key Down
    key Return
    box=$(wait_for_other_window)
    [[ -n "$box" ]] || fail "no message box for Internet item $((down + 1))"
    [[ "$(xprop -id "$box" _NET_WM_WINDOW_TYPE)" == *"= _NET_WM_WINDOW_TYPE_DIALOG"* ]] ||
        fail "Internet item $((down + 1)) showed a window that is not a message box"
    key Return
    [[ -z $(windows_besides "") ]] || fail "the message box did not close"
done
rmdir "$no_programs"
close_app_expect_success

echo "Ctrl+Q quits with status 0"
start_app "$1"
click_at $FIELD
xdotool key ctrl+q
expect_exit_status_0
echo "PASS"
