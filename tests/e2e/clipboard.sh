#!/usr/bin/env bash
# End to end on a real X server: what other programs put on the clipboard. Text over the
# expression's limit is refused with a message and changes nothing; a clipboard owner that
# never answers does not freeze the window, not even for a paste from it.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"
# Another point of the field, past the end of the text: a second click on the first point soon
# after it would be a double-click, which selects the word under it.
FIELD_AGAIN="500 60"

# Copies the expression with Ctrl+S and waits up to `$2` seconds for the clipboard to hold `$1`.
# Each read gives up after half a second: until the copy, the owner may be one that never
# answers.
expect_copied_within() {
    press ctrl+s
    poll_until "$2" clipboard_holds "$1" 0.5 ||
        fail "the expression '$1' was not copied within $2 s (the clipboard holds '$(clipboard)')"
}

clipboard_size() {
    { timeout 5 xclip -o -selection clipboard 2>/dev/null || true; } | wc -c
}

clipboard_size_is() {
    [[ $(clipboard_size) -eq $1 ]]
}

echo "text over the limit is refused, with a message, and changes nothing"
start_app "$1"
focus_field "$FIELD"
type_text 'abc'
head -c 1500000 /dev/zero | tr '\0' 'x' | xclip -i -selection clipboard
wait_until "$DEADLINE" "1500000 bytes on the clipboard" clipboard_size_is 1500000
press ctrl+v
wait_for_dialog "a message about the length"
close_box "$DIALOG"
# Back in the main window, which has returned from the box by the time it takes the focus.
focus_field "$FIELD_AGAIN"
size=$(clipboard_size)
[[ $size -eq 1500000 ]] || fail "the clipboard changed to $size bytes"
expect_copied_within 'abc' 2

echo "a clipboard owner that never answers does not freeze the window"
owner_log=$(mktemp)
owner=""
trap '[[ -n "$owner" ]] && kill "$owner" 2>/dev/null; rm -f "$owner_log"; rm -rf "$XDG_CONFIG_HOME"' EXIT
owner_ready() {
    grep -q owning "$owner_log"
}
take_clipboard_silently() {
    : >"$owner_log"
    /usr/bin/python3 "$E2E_DIR/silent_owner.py" 30 >"$owner_log" 2>&1 &
    owner=$!
    wait_until "$DEADLINE" "the silent owner to take the clipboard" owner_ready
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

echo "a paste from it waits without freezing the window, then says so and changes nothing"
take_clipboard_silently
press ctrl+v
type_text 'e'
expect_copied_within 'abcde' 3
wait_for_dialog "a message that the clipboard's owner does not answer"
close_box "$DIALOG"
focus_field "$FIELD"
type_text 'f'
expect_copied_within 'abcdef' 3
release_clipboard

echo "a paste from a program that answers goes in at once"
set_clipboard 'g'
press ctrl+v
expect_copied_within 'abcdefg' 3

echo "closing the main window ends the process with status 0"
close_app_expect_success
echo "PASS"
