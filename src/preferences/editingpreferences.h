// How palette buttons leave the caret, as the user chose in Preferences: at the end of the text
// (the classic, and the default) or in the piece just inserted. Shift with a press always does
// the other.
#pragma once

namespace formulox::preferences {

// "editing/caretInPiece" in the user's settings; off when unset or unreadable.
bool caretInPiece();
void setCaretInPiece(bool inPiece);

// Whether a press leaves the caret in the piece: the setting, turned over by Shift.
constexpr bool pressLeavesCaretInPiece(bool setting, bool shifted) {
    return setting != shifted;
}

} // namespace formulox::preferences
