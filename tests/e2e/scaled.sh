#!/usr/bin/env bash
# End to end at large scale factors on the 1280x1024 screen: the main window stays on the
# screen, and the page button at the bottom right of the first page ("therefore") is reached
# with the mouse: by scrolling at twice the size, and with the preview shown at one and a half.
source "$(dirname "$0")/lib.sh"

SCREEN_WIDTH=1280
SCREEN_HEIGHT=1024
# The button's centre from the content area's bottom-right corner, in logical pixels: the
# first page at the bottom right, with the content at its least size or larger.
BUTTON_FROM_RIGHT=52
BUTTON_FROM_BOTTOM=49
# The scroll bars' width in logical pixels, in the style the tests run with (Fusion).
SCROLL_BAR=14

# Sets X, Y, WIDTH and HEIGHT to the main window's box on the screen, in device pixels.
window_box() {
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
}

# At a fractional factor Qt rounds the screen's logical size to whole pixels, up as well as
# down: at 1.5 the 1024 rows are 683 logical ones, 1024.5 in device pixels. A window that fills
# that height may reach half a logical pixel, rounded to one device pixel, past the bottom.
ROUNDING=0

window_on_screen() {
    window_box
    ((X >= 0 && Y >= 0 && X + WIDTH <= SCREEN_WIDTH + ROUNDING &&
        Y + HEIGHT <= SCREEN_HEIGHT + ROUNDING))
}

expect_window_on_screen() {
    poll_until "$DEADLINE" window_on_screen ||
        fail "the window at $X,$Y ${WIDTH}x$HEIGHT reaches past the ${SCREEN_WIDTH}x$SCREEN_HEIGHT screen"
}

# The window grown by the preview: taller than `$1` device pixels and still on the screen.
window_grown_on_screen() {
    window_box
    ((HEIGHT > $1)) && window_on_screen
}

# press_therefore FACTOR BARS: clicks "therefore" near the content area's bottom right (scroll
# bars in the way when BARS is 1), copies, and expects it on the clipboard.
press_therefore() {
    local factor=$1 bars=$2 x y
    window_box
    x=$(awk -v e="$X" -v w="$WIDTH" -v f="$factor" -v d=$((BUTTON_FROM_RIGHT + bars * SCROLL_BAR)) \
        'BEGIN { printf "%d", e + w - d * f }')
    y=$(awk -v e="$Y" -v h="$HEIGHT" -v f="$factor" -v d=$((BUTTON_FROM_BOTTOM + bars * SCROLL_BAR)) \
        'BEGIN { printf "%d", e + h - d * f }')
    xdotool mousemove "$x" "$y" click 1
    wait_for_focus "$APP_WINDOW" "the main window, after a click on the button,"
    press ctrl+s
    expect_clipboard '\therefore'
}

echo "at 2: the window fits the screen, and scrolling reaches the bottom right page button"
start_app env QT_SCALE_FACTOR=2 "$1"
expect_window_on_screen
((WIDTH == SCREEN_WIDTH && HEIGHT == SCREEN_HEIGHT)) ||
    fail "the window is ${WIDTH}x$HEIGHT, expected the whole screen"
# A click on the field first: the application takes the focus while handling it, by which time
# it has laid the window out at its final size, so the wheel meets the scroll area's full range.
xdotool mousemove $((X + 300)) $((Y + 120)) click 1
wait_for_focus "$APP_WINDOW" "the main window, after a click on the field,"
# Down and to the right as far as it goes; X hands the wheel to the application before the
# click that follows.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 10 5 click --repeat 10 7
press_therefore 2 1
close_app_expect_success

echo "at 1.5: the preview grows the window within the screen; the page buttons stay on it"
start_app env QT_SCALE_FACTOR=1.5 "$1"
ROUNDING=1
expect_window_on_screen
height=$HEIGHT
# Any point of the field gives the window the focus.
xdotool mousemove $((X + 450)) $((Y + 100)) click 1
press F5
poll_until "$DEADLINE" window_grown_on_screen "$height" ||
    fail "the window at $X,$Y ${WIDTH}x$HEIGHT did not grow from $height within the screen"
press_therefore 1.5 0
close_app_expect_success
echo "PASS"
