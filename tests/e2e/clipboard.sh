#!/usr/bin/env bash
# End to end on a real X server: what other programs put on the clipboard. Text over the
# expression's limit is refused with a message and changes nothing; a clipboard owner that
# never answers does not freeze the window.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"

# Copies the expression with Ctrl+S and waits up to `$2` seconds for the clipboard to hold `$1`.
expect_copied_within() {
    local deadline=$(($(date +%s%N) + $2 * 1000000000))
    xdotool key ctrl+s
    while (($(date +%s%N) < deadline)); do
        [[ "$(timeout 0.5 xclip -o -selection clipboard 2>/dev/null || true)" == "$1" ]] && return
        sleep 0.1
    done
    fail "the expression '$1' was not copied within $2 s"
}

echo "text over the limit is refused, with a message, and changes nothing"
start_app "$1"
click_at $FIELD
type_text 'abc'
head -c 1500000 /dev/zero | tr '\0' 'x' | xclip -i -selection clipboard
sleep 0.2
xdotool key ctrl+v
box=$(wait_for_other_window)
[[ -n "$box" ]] || fail "no message about the length"
close_window "$box"
sleep 0.2
click_at $FIELD
size=$(xclip -o -selection clipboard | wc -c)
[[ $size -eq 1500000 ]] || fail "the clipboard changed to $size bytes"
expect_copied_within 'abc' 2

echo "a clipboard owner that never answers does not freeze the window"
owner_log=$(mktemp)
owner=""
trap '[[ -n "$owner" ]] && kill "$owner" 2>/dev/null; rm -f "$owner_log"; rm -rf "$XDG_CONFIG_HOME"' EXIT
take_clipboard_silently() {
    : >"$owner_log"
    /usr/bin/python3 "$E2E_DIR/silent_owner.py" 30 >"$owner_log" 2>&1 &
    owner=$!
    for _ in $(seq 50); do
        grep -q owning "$owner_log" && return
        sleep 0.1
    done
    fail "the silent owner did not take the clipboard"
}
release_clipboard() {
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
    owner=""
}
take_clipboard_silently
type_text 'd'
expect_copied_within 'abcd' 2
release_clipboard

echo "a paste from it gives up and changes nothing"
take_clipboard_silently
xdotool key ctrl+v
type_text 'e'
expect_copied_within 'abcde' 8
release_clipboard

echo "closing the main window ends the process with status 0"
close_app_expect_success
echo "PASS"
