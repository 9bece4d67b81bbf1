#include "preferences/editingpreferences.h"

#include "platform/usersettings.h"

namespace formulox::preferences {
namespace {

constexpr auto kCaretInPieceKey = "editing/caretInPiece";

} // namespace

bool caretInPiece() {
    const auto settings = platform::userSettings();
    return settings && settings->value(kCaretInPieceKey, false).toBool();
}

void setCaretInPiece(bool inPiece) {
    if (const auto settings = platform::userSettings())
        settings->setValue(kCaretInPieceKey, inPiece);
}

} // namespace formulox::preferences
