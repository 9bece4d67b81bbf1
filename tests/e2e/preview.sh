#!/usr/bin/env bash
# End to end on a real X server: type a formula, press F5, and find it typeset in the preview
# area of a screenshot; F5 again gives the window its height back.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"
PREVIEW_X=20 PREVIEW_Y=281 PREVIEW_WIDTH=638 PREVIEW_HEIGHT=140

preview_ink() {
    /usr/bin/python3 "$E2E_DIR/preview_ink.py" $((ORIGIN_X + PREVIEW_X)) \
        $((ORIGIN_Y + PREVIEW_Y)) $PREVIEW_WIDTH $PREVIEW_HEIGHT
}

window_height() {
    # shellcheck disable=SC2034 # all set by the eval, kept from leaking
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
    echo "$HEIGHT"
}

height_is() {
    [[ $(window_height) -eq $1 ]]
}

# Mostly the field's background, with the formula's ink in it. Sets `share` and `ink`.
formula_in_preview() {
    read -r share ink <<<"$(preview_ink)"
    awk "BEGIN { exit !($share > 0.8) }" && [[ $ink -gt 100 ]]
}

echo "F5 opens the preview below the keypad and shows the typed formula"
start_app "$1"
before=$(window_height)
focus_field "$FIELD"
type_text 'x=\frac{1}{2}at^{2}'
press F5
# The first formula waits for the preview's helper to start: a longer deadline.
share="" ink=""
poll_until 30 formula_in_preview ||
    fail "no formula in the preview area after 30 s (background share $share, ink $ink)"
poll_until "$DEADLINE" height_is $((before + 140)) ||
    fail "the window did not grow by 140 pixels: $(window_height) high, was $before"

echo "F5 again hides it and gives the height back"
press F5
poll_until "$DEADLINE" height_is "$before" ||
    fail "the window did not shrink back within $DEADLINE s: $(window_height) high, was $before"

close_app_expect_success
echo "PASS"
