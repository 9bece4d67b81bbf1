// The history of the expression field: `LastExpression`, a list that is only ever appended
// to, and `mainInc`, the index of the entry that Undo and Redo show.
//
// Recording rules:
//  - the list starts with the empty text (the state of a freshly opened window);
//  - a key released in the field records the text after the key, unless the text is exactly
//    what it was after the last history event (so shortcut and arrow-key releases add nothing);
//  - a palette insertion records the text after the insertion;
//  - every append adds 1 to `mainInc`, wherever Undo left it;
//  - Undo steps down to entry 0, Redo up to the last entry; both show the entry under
//    `mainInc` even when it did not move;
//  - Clear and formula commands record nothing, but count as history events.
#pragma once

#include <QList>
#include <QString>

namespace formulox::editor {

class History {
public:
    History();

    const QList<QString>& LastExpression() const { return entries_; }
    qint64 mainInc() const { return mainInc_; }

    // Key released in the field; `text` is the field's text after the key.
    void recordKeyRelease(const QString& text);
    // A palette insertion; `text` is the field's text after it.
    void recordInsertion(const QString& text);
    // A whole-text assignment that is not recorded (Clear, a formula command).
    void noteAssignment(const QString& text);

    // Steps `mainInc` and returns the entry the field must show.
    const QString& undo();
    const QString& redo();

private:
    void append(const QString& text);

    QList<QString> entries_;
    qint64 mainInc_ = 0;
    QString afterLastEvent_;
};

} // namespace formulox::editor
