#!/usr/bin/env bash
# End to end on a real X server: the Edit menu's shortcuts typed while the expression field has
# the focus, the About window opened from the File menu with the keyboard, its title and its
# poem, quitting while it is open, the Internet commands on a desktop without a browser, and
# Ctrl+Q.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"

# Visible windows of the application other than the main window, one id per line.
other_windows() {
    xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$APP_WINDOW" || true
}

no_other_windows() {
    [[ -z "$(other_windows)" ]]
}

about_windows() {
    windows_named '^About$'
}

about_shown() {
    window_shown '^About$'
}

about_has_focus() {
    [[ "$(xdotool getwindowname "$(focused_window)" 2>/dev/null)" == About ]]
}

echo "Ctrl+S copies the expression"
start_app "$1"
focus_field "$FIELD"
type_text 'abc'
press ctrl+s
expect_clipboard 'abc'

echo "Ctrl+[ twice steps back twice, Ctrl+] steps forward"
press ctrl+bracketleft
press ctrl+bracketleft
press ctrl+s
expect_clipboard 'a'
press ctrl+bracketright
press ctrl+s
expect_clipboard 'ab'

echo "Ctrl+D clears the expression"
press ctrl+d
type_text 'z'
press ctrl+s
expect_clipboard 'z'

echo "File > About, chosen twice with the keyboard, opens one About window"
menu_keys 1 alt+f
menu_keys 0 Return
wait_until "$DEADLINE" "the About window" about_shown
about=$(about_windows | head -1)
wait_for_focus "$about" "the About window"
eval "$(xdotool getwindowgeometry --shell "$about")"
[[ "${WIDTH}x${HEIGHT}" == "454x175" ]] || fail "About window is ${WIDTH}x${HEIGHT}"
# The title the desktop shows is the window's own, with no application name appended.
for property in _NET_WM_NAME WM_NAME; do
    title=$(xprop -id "$about" "$property")
    [[ "$title" == *' = "About"' ]] || fail "About window's title: $title"
done
ABOUT_X=$X
ABOUT_Y=$Y
focus_field "$FIELD"
menu_keys 1 alt+f
menu_keys 0 Return
# The command is done once it has given the focus to an About window, the one already open.
wait_until "$DEADLINE" "an About window to take the focus again" about_has_focus
[[ $(about_windows | wc -l) -eq 1 ]] || fail "more than one About window"
[[ "$(focused_window)" == "$about" ]] || fail "the focus went to another About window"

echo "a click on the icon shows the poem"
xdotool mousemove $((ABOUT_X + 80)) $((ABOUT_Y + 80)) click 1
wait_for_dialog "the poem box"
close_box "$DIALOG"

echo "closing the main window while About is open ends the process with status 0"
close_app_expect_success

echo "with no web browser or e-mail program, each Internet command says so in a message box"
no_programs=$(mktemp -d)
start_app env PATH="$no_programs" "$1"
for down in 0 1; do
    # Nothing gives the focus back to the main window when a box closes: a click does.
    focus_field "$FIELD"
    # A menu opened from the bar with the keyboard has its first item highlighted, and Right
    # on a submenu item opens it: Right from File stops in Formulas' Kinematics submenu. Left
    # passes the bar's last menu, Help, which has no items, and opens Internet.
    menu_keys 1 alt+f
    menu_keys 1 Left Left
    [[ $down -eq 1 ]] && press Down
    menu_keys 0 Return
    wait_for_dialog "a message box for Internet item $((down + 1))"
    box=$DIALOG
    press_in "$box" Return
    wait_until "$DEADLINE" "the message box to close on Return" no_other_windows
done
rmdir "$no_programs"
close_app_expect_success

echo "Ctrl+Q quits with status 0"
start_app "$1"
focus_field "$FIELD"
press ctrl+q
expect_exit_status_0
echo "PASS"
