// The editing session behind the expression field: the text, the history and the rules of
// when the history records. Every command goes through it and gets back what the field must
// show, so no command can forget a rule; the field only mirrors the result.
//
//  - insert(): a palette snippet replaces the selection; the text after it is recorded and the
//    caret goes to the end of the text, or, when asked, into the piece inserted;
//  - keyReleased(): the text after a key is recorded, unless it is exactly the text after the
//    last history event (so shortcut and arrow-key releases add nothing);
//  - fieldEdited(): the user changed the text in the field; the session follows it and
//    records nothing (typing is recorded when the key is released);
//  - editedWithoutKeys(): the user changed the text with the mouse or a menu (a paste, a drop,
//    Cut, Delete, a spelling replacement); the text after it is recorded, as after a key, so
//    Undo and Redo can return to it;
//  - clear() and assign() (a formula) replace the whole text and record nothing, but count as
//    history events;
//  - undo() and redo() show the entry under `mainInc` after stepping it.
#pragma once

#include "editor/expression.h"
#include "editor/history.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::editor {

// A selection in the field: `length` units from `start` (0 for a plain caret).
struct Selection {
    qsizetype start = 0;
    qsizetype length = 0;
};

// What the field must show after a command: the whole text, the smallest change that turns
// the field's current text into it, and the caret, when the command places it, with the
// `selected` units after it.
struct Shown {
    QString text;
    TextChange change;
    std::optional<qsizetype> caret;
    qsizetype selected = 0;

    bool changesText() const { return change.removed != 0 || change.inserted != 0; }
};

// Where an insertion leaves the caret: at the end of the text, or in the piece inserted, its
// first blank selected, or just after the piece when it holds none.
enum class CaretAfterInsert { TextEnd, InPiece };

class EditorSession {
public:
    const QString& text() const { return text_; }
    const History& history() const { return history_; }

    Shown insert(QStringView snippet, Selection selection,
                 CaretAfterInsert caret = CaretAfterInsert::TextEnd);
    void keyReleased(const QString& text);
    void fieldEdited(const QString& text);
    void editedWithoutKeys(const QString& text);
    Shown clear();
    Shown assign(const QString& text);
    Shown undo();
    Shown redo();

private:
    // The text becomes `next`; the caret goes to the end of what changed, or stays where it
    // is when nothing did.
    Shown replaceWhole(const QString& next);

    QString text_;
    History history_;
};

} // namespace formulox::editor
