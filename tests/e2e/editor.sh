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
