#!/usr/bin/env bash
# End to end on a real X server: the formula library and the recovery of a draft. A formula
# copied is kept; Ctrl+Shift+L opens the library window, a piece of the formula typed there
# finds it, Enter puts it back into the field and gives the focus back to the main window. A
# formula left in the field when the program is killed is offered at the next start, and
# Restore puts it back; after a normal quit nothing is offered. Ctrl+Q while another program
# holds the library locked asks before the window closes, and Quit Now loses no formula: it
# joins the library at the next start.
source "$(dirname "$0")/lib.sh"

FIELD="300 40"

library_shown() {
    window_shown '^Formula Library$'
}
offer_shown() {
    window_shown '^Restore Formula$'
}
# Whether the draft kept on the disk holds exactly `$1`.
draft_holds() {
    local draft
    draft=$(find "$XDG_DATA_HOME" -name draft.tex -print -quit 2>/dev/null)
    [[ -n "$draft" && "$(cat "$draft")" == "$1" ]]
}

echo "a copied formula is kept, found in the library and put back"
start_app "$1"
focus_field "$FIELD"
type_text 'E=mc^2'
press ctrl+s
expect_clipboard 'E=mc^2'
press ctrl+a BackSpace
set_clipboard 'elsewhere'
press ctrl+shift+l
wait_until "$DEADLINE" "the library window" library_shown
LIBRARY=$(windows_named '^Formula Library$' | head -1)
wait_for_focus "$LIBRARY" "the library window"
xdotool type --delay 20 'mc^'
xdotool key Return
wait_for_focus "$APP_WINDOW" "the main window, after Enter in the library window,"
press ctrl+s
expect_clipboard 'E=mc^2'

echo "the formula being composed is kept, and offered after the program is killed"
type_text '+x'
wait_until "$DEADLINE" "the draft on the disk" draft_holds 'E=mc^2+x'
kill -9 "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
start_app "$1"
wait_until "$DEADLINE" "the offer to restore the formula" offer_shown
OFFER=$(windows_named '^Restore Formula$' | head -1)
press_in "$OFFER" Return
wait_until "$DEADLINE" "the offer to close" is_gone "$OFFER"
focus_field "$FIELD"
press ctrl+s
expect_clipboard 'E=mc^2+x'
close_app_expect_success

echo "after a normal quit nothing is offered"
start_app "$1"
focus_field "$FIELD"
! poll_until 3 offer_shown || fail "a formula was offered after a normal quit"
close_app_expect_success

echo "Ctrl+Q while another program holds the library: asked, and nothing is lost"
LIBRARY_FILE=$(find "$XDG_DATA_HOME" -name library.sqlite -print -quit)
[[ -n "$LIBRARY_FILE" ]] || fail "no library file"
HELD="$XDG_CONFIG_HOME/held"
# Another program's write lock, held until it is killed.
python3 -c '
import sqlite3, sys, time
connection = sqlite3.connect(sys.argv[1], isolation_level=None)
connection.execute("BEGIN IMMEDIATE")
open(sys.argv[2], "w").close()
time.sleep(600)
' "$LIBRARY_FILE" "$HELD" &
HOLDER=$!
trap 'kill "$HOLDER" 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME"' EXIT
wait_until "$DEADLINE" "the lock on the library" test -e "$HELD"
start_app "$1"
focus_field "$FIELD"
type_text 'p=mv'
press ctrl+s
expect_clipboard 'p=mv'
press ctrl+q
wait_until "$DEADLINE" "the question before quitting" window_shown '^Saving Formulas$'
ASKED=$(windows_named '^Saving Formulas$' | head -1)
press_in "$ASKED" alt+q
expect_exit_status_0
grep -qF '"latex":"p=mv"' "$LIBRARY_FILE-pending" || fail "the formula is not kept beside the library"
kill "$HOLDER"
wait "$HOLDER" 2>/dev/null || true
start_app "$1"
focus_field "$FIELD"
press ctrl+shift+l
wait_until "$DEADLINE" "the library window" library_shown
LIBRARY=$(windows_named '^Formula Library$' | head -1)
wait_for_focus "$LIBRARY" "the library window"
xdotool type --delay 20 'p=m'
xdotool key Return
wait_for_focus "$APP_WINDOW" "the main window, after Enter in the library window,"
press ctrl+s
expect_clipboard 'p=mv'
close_app_expect_success
echo "PASS"
