/*
 * Reads and writes the caret choice in the process's shared settings, false when the key is
 * absent.
 */
#include "preferences/editingpreferences.h"

#include "platform/usersettings.h"

namespace formulox::preferences {
namespace {

constexpr auto kCaretInPieceKey = "editing/caretInPiece";

} // namespace

bool caretInPiece() {
    return platform::userSettings().value(kCaretInPieceKey, false).toBool();
}

void setCaretInPiece(bool inPiece) {
    platform::userSettings().setValue(kCaretInPieceKey, inPiece);
}

} // namespace formulox::preferences
