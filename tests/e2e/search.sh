#!/usr/bin/env bash
# End to end on a real X server: Find Symbol. Ctrl+K in the expression field opens the search
# window with the keyboard focus; a name typed and Enter insert its button's snippet and give
# the focus back to the main window; Escape closes the window and changes nothing; a formula
# found by name is put in the field and on the clipboard as its menu item does.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"

search_windows() {
    windows_named '^Find Symbol$'
}

search_shown() {
    window_shown '^Find Symbol$'
}

# Opens the search window with Ctrl+K and waits until it holds the focus; sets SEARCH to it.
SEARCH=""
open_search() {
    press ctrl+k
    wait_until "$DEADLINE" "the search window" search_shown
    SEARCH=$(search_windows | head -1)
    wait_for_focus "$SEARCH" "the search window"
}

# Types `$1` into the search window, then presses the key `$2` there.
search_for() {
    wait_for_focus "$SEARCH" "the search window"
    xdotool type --delay 20 "$1"
    xdotool key "$2"
}

echo "Ctrl+K, alpha, Enter inserts the alpha button's snippet"
start_app "$1"
focus_field "$FIELD"
type_text 'x='
open_search
search_for 'alpha' Return
wait_for_focus "$APP_WINDOW" "the main window, after Enter in the search window,"
press ctrl+s
expect_clipboard 'x=\alpha'

echo "typing goes on in the field, after the inserted snippet"
type_text '+1'
press ctrl+s
expect_clipboard 'x=\alpha+1'

echo "Escape closes the search window and changes nothing"
open_search
search_for 'beta' Escape
wait_until "$DEADLINE" "the search window to close" is_gone "$SEARCH"
wait_for_focus "$APP_WINDOW" "the main window, after Escape in the search window,"
press ctrl+s
expect_clipboard 'x=\alpha+1'

echo "a formula found by name is put in the field and copied"
open_search
search_for 'newton' Return
expect_clipboard '\Sigma \vec{F}=m\vec{a}'
wait_for_focus "$APP_WINDOW" "the main window, after choosing a formula,"
type_text '!'
press ctrl+s
expect_clipboard '\Sigma \vec{F}=m\vec{a}!'

close_app_expect_success
echo "PASS"
