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
BUTTON_LN="224 261"       # keypad "ln" with a blank
BUTTON_ALPHA="439 369"   # "Math and Greek" page, shown at start
TAB_CALCULUS="178 315"
BUTTON_INFINITY="192 364" # "Calculus" page
# The field's inside, clear of its frame: "x y width height".
FIELD_INSIDE="4 4 673 77"
# The fraction's first blank, alone in the field: the middle of the space its square encloses.
FIRST_BLANK="68 25"

echo "typed text is copied exactly"
start_app "$1"
focus_field "$FIELD"
type_text 'v = d/t'
click_at "$COPY"
expect_clipboard 'v = d/t'

echo "palette presses and Undo reach the clipboard"
click_at "$BUTTON_X"
click_at "$BUTTON_T"
click_at "$UNDO"
click_at "$COPY"
expect_clipboard 'v = d/tx'

echo "page buttons insert at the caret; another page's buttons after choosing its tab"
focus_field "$FIELD"
press ctrl+d
type_text 'a'
click_at "$BUTTON_ALPHA"
click_at "$TAB_CALCULUS"
click_at "$BUTTON_INFINITY"
press ctrl+s
expect_clipboard 'a\alpha\infty'

echo "a formula chosen from the menu with the keyboard lands on the clipboard"
# Formulas > Dynamics > Vector Notation > third item. A menu opened from the bar with the
# keyboard has its first item highlighted: Right on a submenu item opens it.
menu_keys 1 alt+f # File
menu_keys 1 Right # Edit
menu_keys 1 Right # Formulas, Kinematics highlighted
press Down        # Dynamics
menu_keys 2 Right # Dynamics' submenu, Vector Notation highlighted
menu_keys 3 Right # Vector Notation's items, the first highlighted
press Down Down
menu_keys 0 Return
expect_clipboard '\vec{F}_{fk}=\mu_{k}\vec{N}'

echo "a placeholder leaves the clipboard untouched"
set_clipboard 'sentinel'
click_at "$BUTTON_FRACTION"
click_at "$COPY"
wait_for_dialog "a message box about the placeholder"
expect_clipboard_unchanged 'sentinel' "while the message box is open"
close_box "$DIALOG"
# The main window takes the focus back on a click once it has returned from the box: a copy
# made after the box closed is on the clipboard by then.
focus_field "$FIELD"
expect_clipboard_unchanged 'sentinel' "after the message box closed"

echo "F4 selects each blank of a fraction in turn; typing fills it"
press ctrl+d
click_at "$BUTTON_FRACTION"
press F4
type_text 'a'
press F4
type_text 'b'
press ctrl+s
expect_clipboard '\frac{a}{b}'

echo "a double-click on a blank selects it; Shift+F4 goes around to the last one"
press ctrl+d
click_at "$BUTTON_FRACTION"
double_click_at "$FIRST_BLANK"
type_text 'x'
press shift+F4
type_text 'y'
press ctrl+s
expect_clipboard '\frac{x}{y}'

echo "a command completed with Enter has its blanks filled in turn"
press ctrl+d
type_text '\fr'
press Return
type_text '1'
press F4
type_text '2'
press ctrl+s
expect_clipboard '\frac{1}{2}'

echo "ln is inserted as the function it names"
press ctrl+d
click_at "$BUTTON_LN"
press F4
type_text 'x'
press ctrl+s
expect_clipboard '\ln\left( x\right)'

# count_is EXPECTED COUNT: whether a pixel count is 0, or "some" (more than 0).
count_is() {
    [[ $1 == some ]] && (($2 > 0)) || { [[ $1 == 0 ]] && (($2 == 0)); }
}

# field_colours RED TINT: whether the field shows red pixels and tinted ones, each 0 or "some".
field_colours() {
    local x y width height red tint
    read -r x y width height <<<"$FIELD_INSIDE"
    read -r red tint < <(/usr/bin/python3 "$E2E_DIR/field_colours.py" $((ORIGIN_X + x)) $((ORIGIN_Y + y)) \
        "$width" "$height")
    count_is "$1" "$red" && count_is "$2" "$tint"
}

echo "an open brace without a partner is red; once closed, the pair at the caret is tinted"
press ctrl+d
type_text 'x^{'
wait_until "$DEADLINE" "the unmatched brace in red" field_colours some 0
type_text '2}'
wait_until "$DEADLINE" "the closed pair tinted, nothing red" field_colours 0 some
press Home
wait_until "$DEADLINE" "no tint once the caret leaves the brackets" field_colours 0 0

echo "the blanks of a fraction are drawn tinted"
press ctrl+d
click_at "$BUTTON_FRACTION"
press Home # away from the brackets, whose pair would be tinted too
wait_until "$DEADLINE" "the blanks tinted" field_colours 0 some

echo "Shift+F10 and the Menu key open the field's context menu, Escape closes it"
menu_open() {
    [[ -n "$(open_menus)" ]]
}
for keys in shift+F10 Menu; do
    press "$keys"
    wait_until "$DEADLINE" "a context menu opened by $keys" menu_open
    press Escape
    wait_until "$DEADLINE" "the context menu closed" no_menus_open
done

echo "closing the main window ends the process with status 0"
close_app_expect_success
echo "PASS"
