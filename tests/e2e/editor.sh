#!/usr/bin/env bash
# End to end on a real X server: type, press palette and strip buttons, copy, read the system
# clipboard, and quit by closing the main window.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"
COPY="600 110"
UNDO="181 110"
BUTTON_X="545 261"       # keypad "x"
BUTTON_T="591 261"       # keypad "t"
BUTTON_FRACTION="48 212" # keypad fraction with two blanks
BUTTON_ALPHA="439 369"   # "Math and Greek" page, shown at start
TAB_CALCULUS="178 315"
BUTTON_INFINITY="192 364" # "Calculus" page

echo "typed text is copied exactly"
start_app "$1"
click_at $FIELD
type_text 'v = d/t'
click_at $COPY
expect_clipboard 'v = d/t'

echo "palette presses and Undo reach the clipboard"
click_at $BUTTON_X
click_at $BUTTON_T
click_at $UNDO
click_at $COPY
expect_clipboard 'v = d/tx'

echo "page buttons insert at the caret; another page's buttons after choosing its tab"
click_at $FIELD
xdotool key ctrl+d
type_text 'a'
click_at $BUTTON_ALPHA
click_at $TAB_CALCULUS
click_at $BUTTON_INFINITY
xdotool key ctrl+s
sleep 0.2
expect_clipboard 'a\alpha\infty'

echo "a formula chosen from the menu with the keyboard lands on the clipboard"
# Formulas > Dynamics > Vector Notation > third item
for key in alt+f Right Right Down Right Right Down Down Return; do
    xdotool key "$key"
    sleep 0.2
done
expect_clipboard '\vec{F}_{fk}=\mu_{k}\vec{N}'

echo "a placeholder leaves the clipboard untouched"
set_clipboard 'sentinel'
click_at $BUTTON_FRACTION
click_at $COPY
sleep 0.3
expect_clipboard 'sentinel'
box=$(wait_for_other_window)
[[ -n "$box" ]] || fail "no message box about the placeholder"
close_window "$box"
sleep 0.2

echo "closing the main window ends the process with status 0"
close_app_expect_success
echo "PASS"
