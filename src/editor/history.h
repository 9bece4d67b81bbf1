// The history of the expression field: `LastExpression`, a list that is only ever appended
// to, and `mainInc`, the index of the entry that Undo and Redo show.
//
// Recording rules:
//  - the list starts with the empty text (the state of a freshly opened window);
//  - a key released in the field records the text after the key, unless the text is exactly
//    what it was after the last history event (so shortcut and arrow-key releases add nothing);
//  - a palette insertion records the text after the insertion;
//  - a change made with the mouse or a menu (a paste, a drop, Cut, Delete, a spelling
//    replacement) records the text after it, under the same condition as a key release;
//  - every append adds 1 to `mainInc`, wherever Undo left it;
//  - Undo steps down to entry 0, Redo up to the last entry; both show the entry under
//    `mainInc` even when it did not move;
//  - Clear and formula commands record nothing, but count as history events.
//
// Each entry is kept as the change from the entry before it, not as a whole copy, so typing a
// long expression key by key costs memory in proportion to what was typed, not to its square.
// The newest entry and the one last shown are kept whole; Undo and Redo step from the latter.
#pragma once

#include <QList>
#include <QString>

namespace formulox::editor {

class History {
public:
    History();

    // Every entry, oldest first.
    QList<QString> LastExpression() const;
    qsizetype size() const { return changes_.size() + 1; }
    qint64 mainInc() const { return mainInc_; }

    // Key released in the field; `text` is the field's text after the key.
    void recordKeyRelease(const QString& text);
    // A change made with the mouse or a menu; `text` is the field's text after it.
    void recordEdit(const QString& text);
    // A palette insertion; `text` is the field's text after it.
    void recordInsertion(const QString& text);
    // A whole-text assignment that is not recorded (Clear, a formula command).
    void noteAssignment(const QString& text);

    // Steps `mainInc` and returns the entry the field must show.
    QString undo();
    QString redo();

    // Bytes held by the texts the history keeps.
    qint64 bytesHeld() const;

private:
    // Entry i - 1 becomes entry i by replacing `removed` at `start` with `inserted`.
    struct Change {
        qsizetype start;
        QString removed;
        QString inserted;
    };

    void append(const QString& text);
    // Entry `index`, reached from the nearest entry kept whole.
    QString entryAt(qsizetype index);

    QList<Change> changes_;
    QString newest_;           // the last entry
    qsizetype shownIndex_ = 0; // an entry kept whole for Undo and Redo to step from
    QString shown_;
    qint64 mainInc_ = 0;
    QString afterLastEvent_;
};

} // namespace formulox::editor
