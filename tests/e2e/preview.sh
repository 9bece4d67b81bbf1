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
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
    echo "$HEIGHT"
}

echo "F5 opens the preview below the keypad and shows the typed formula"
start_app "$1"
before=$(window_height)
click_at $FIELD
type_text 'x=\frac{1}{2}at^{2}'
xdotool key F5
found=""
for _ in $(seq 100); do
    read -r share ink <<<"$(preview_ink)"
    # Mostly the field's background, with the formula's ink in it.
    if awk "BEGIN { exit !($share > 0.8) }" && [[ $ink -gt 100 ]]; then
        found=yes
        break
    fi
    sleep 0.1
done
[[ -n "$found" ]] || fail "no formula in the preview area (background share $share, ink $ink)"
[[ $(window_height) -eq $((before + 140)) ]] || fail "the window did not grow by 140 pixels"

echo "F5 again hides it and gives the height back"
xdotool key F5
sleep 0.3
[[ $(window_height) -eq $before ]] || fail "the window did not shrink back"

close_app_expect_success
echo "PASS"
