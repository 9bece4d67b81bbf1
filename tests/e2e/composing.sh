#!/usr/bin/env bash
# End to end on a real X server: composing in the middle of a formula. Shift+clicks on palette
# buttons leave the caret in the piece inserted; F4 right after a plain click fills the piece
# just inserted; the result reaches the system clipboard exactly.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"
BUTTON_FRACTION="48 212"  # keypad fraction with two blanks
BUTTON_ROOT="398 213"     # keypad square root with a blank
BUTTON_PLUS_MINUS="268 415" # "Math and Greek" page, shown at start

# Clicks the point "x y" of the content area with Shift held.
shift_click_at() {
    local x y
    read -r x y <<<"$1"
    xdotool mousemove $((ORIGIN_X + x)) $((ORIGIN_Y + y)) keydown shift click 1 keyup shift
}

echo "the quadratic formula from Shift+clicks, typing and one F4"
start_app "$1"
focus_field "$FIELD"
type_text 'x = '
shift_click_at "$BUTTON_FRACTION"
type_text '-b'
shift_click_at "$BUTTON_PLUS_MINUS"
shift_click_at "$BUTTON_ROOT"
type_text 'b^2-4ac'
press F4
type_text '2a'
press ctrl+s
expect_clipboard 'x = \frac{-b\pm\sqrt{b^2-4ac}}{2a}'

echo "plain clicks keep the caret at the end; F4 then fills the piece just inserted"
press ctrl+a BackSpace
click_at "$BUTTON_FRACTION"
type_text ' + '
click_at "$BUTTON_ROOT"
press F4
type_text 'x'
press F4
type_text '1'
press F4
type_text '2'
press ctrl+s
expect_clipboard '\frac{1}{2} + \sqrt{x}'

close_app_expect_success
echo "PASS"
