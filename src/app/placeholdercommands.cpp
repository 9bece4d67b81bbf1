/*
 * Wires Next Blank and Previous Blank to F4 and Shift+F4 for the whole window and the field's
 * context menu, and reports through `announce_` where each move lands. pieceInserted() records a
 * just-inserted piece, and every later cursorPositionChanged from the field clears it, so a move
 * starts from that piece only until the caret moves again. caretMoved() compares the document's
 * revision with the one it last saw, to tell a plain caret step from an edit. Only a step that
 * leaves a bare caret right before a mark is announced.
 */
#include "app/placeholdercommands.h"

#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "editor/placeholders.h"

#include <QAction>
#include <QTextDocument>
#include <QWidget>
#include <utility>

namespace formulox {
namespace {

// Whether a mark starts at `position` of `document`, read without copying its text.
bool startsMark(const QTextDocument& document, qsizetype position) {
    // Compares the document's characters to the mark one by one; characterAt() gives a null
    // character past the end, so a mark cut off by the end of the text fails here instead of
    // reading out of range.
    for (qsizetype i = 0; i < editor::kPlaceholderMark.size(); ++i) {
        if (document.characterAt(int(position + i)) != editor::kPlaceholderMark[i])
            return false;
    }
    return true;
}

} // namespace

PlaceholderCommands::PlaceholderCommands(editor::ExpressionField* field, QWidget* window,
                                         Announce announce)
    : QObject(window), field_(field), announce_(std::move(announce)),
      next_(new QAction(tr("Next Blank"), this)),
      previous_(new QAction(tr("Previous Blank"), this)) {
    const std::pair<QAction*, QKeySequence> shortcuts[] = {
        {next_, QKeySequence(Qt::Key_F4)}, {previous_, QKeySequence(Qt::SHIFT | Qt::Key_F4)}};
    for (const auto& [action, keys] : shortcuts) {
        action->setShortcut(keys);
        // The whole window: from a palette button too, so the next blank follows a press.
        action->setShortcutContext(Qt::WindowShortcut);
        // Kept on the window so the shortcut fires wherever the focus is; the same action in the
        // context menu runs the same move().
        window->addAction(action);
        field->addContextAction(action);
    }
    connect(next_, &QAction::triggered, this, [this] { move(true); });
    connect(previous_, &QAction::triggered, this, [this] { move(false); });
    connect(field_, &QTextEdit::cursorPositionChanged, this, &PlaceholderCommands::caretMoved);
}

void PlaceholderCommands::pieceInserted(qsizetype start, qsizetype length) {
    // Replaces any earlier piece.
    piece_ = Piece{start, length};
}

void PlaceholderCommands::caretMoved() {
    piece_.reset();
    // An edit moves the caret too: typing just before a blank is not reaching it.
    const int revision = field_->document()->revision();
    // std::exchange stores the new revision and returns the old one: with revision_ at 5, a caret
    // move after typing (revision 6) counts as an edit, and a later arrow-key move at 6 does not.
    const bool edited = std::exchange(revision_, revision) != revision;
    const qsizetype caret = field_->selectionStart();
    // A selection, like the whole mark that move() selects, is skipped here, so a move is not
    // announced twice.
    if (edited || field_->selectionLength() != 0 || !startsMark(*field_->document(), caret))
        return;
    if (const auto reached = editor::placeholderStartingAt(field_->expression(), caret))
        announce_(editor::announce::blankSelected(*reached));
}

void PlaceholderCommands::move(bool forward) {
    const QString text = field_->expression();
    const qsizetype start = field_->selectionStart();
    const qsizetype end = start + field_->selectionLength();
    // A recorded piece comes first; otherwise the search runs after or before the current
    // selection.
    const std::optional<editor::PlaceholderAt> reached =
        piece_    ? editor::placeholderFromPiece(text, piece_->start, piece_->length, forward)
        : forward ? editor::nextPlaceholder(text, start, end)
                  : editor::previousPlaceholder(text, start, end);
    if (!reached) {
        announce_(editor::announce::noBlankLeft());
        return;
    }
    // Selects the whole mark, so typing replaces it.
    field_->setSelection(reached->start, editor::kPlaceholderMark.size());
    field_->setFocus(Qt::ShortcutFocusReason);
    announce_(editor::announce::blankSelected(*reached));
}

} // namespace formulox
