/*
 * Stores each history entry as a Change against the entry before it, and rebuilds texts by
 * replaying changes forward from the empty text or backwards from a whole copy. append extends
 * changes_ and newest_. undo and redo move mainInc_ and fetch entryAt, which walks the whole copy
 * shown_ to the requested index. afterLastEvent_ holds the text after the last history event.
 */
#include "editor/history.h"

#include "editor/expression.h"

namespace formulox::editor {

History::History() = default;

QList<QString> History::LastExpression() const {
    QList<QString> entries{QString()};
    QString text;
    for (const Change& change : changes_) {
        // Replaying from the empty first entry yields each entry in turn.
        text.replace(change.start, change.removed.size(), change.inserted);
        entries.append(text);
    }
    return entries;
}

void History::recordKeyRelease(const QString& text) {
    if (text == afterLastEvent_)
        return;
    append(text);
}

void History::recordEdit(const QString& text) {
    recordKeyRelease(text);
}

void History::recordInsertion(const QString& text) {
    append(text);
}

void History::noteAssignment(const QString& text) {
    afterLastEvent_ = text;
}

QString History::undo() {
    if (mainInc_ > 0)
        --mainInc_;
    afterLastEvent_ = entryAt(mainInc_);
    return afterLastEvent_;
}

QString History::redo() {
    if (mainInc_ + 1 < size())
        ++mainInc_;
    afterLastEvent_ = entryAt(mainInc_);
    return afterLastEvent_;
}

qint64 History::bytesHeld() const {
    qint64 units = newest_.capacity() + shown_.capacity();
    for (const Change& change : changes_)
        units += change.removed.capacity() + change.inserted.capacity();
    return units * qint64(sizeof(QChar)) + qint64(changes_.capacity() * sizeof(Change));
}

void History::append(const QString& text) {
    const TextChange change = differingSpan(newest_, text);
    changes_.append({change.start, newest_.sliced(change.start, change.removed),
                     text.sliced(change.start, change.inserted)});
    newest_ = text;
    // This counts from wherever Undo left mainInc_. With entries 0 to 4 and mainInc_ at 2, an
    // append creates entry 5 but sets mainInc_ to 3.
    ++mainInc_;
    afterLastEvent_ = text;
}

QString History::entryAt(qsizetype index) {
    const qsizetype newest = size() - 1;
    // Start from whichever whole entry lies nearest: the one last shown, the newest or the
    // empty first one.
    const qsizetype fromShown = std::abs(index - shownIndex_);
    // With the newest entry at 99, the shown one at 10 and an index of 95, the newest is 4 steps
    // away against 85, so the walk starts from 99 and steps back 4.
    if (newest - index < fromShown) {
        shownIndex_ = newest;
        shown_ = newest_;
    }
    if (index < std::abs(index - shownIndex_)) {
        shownIndex_ = 0;
        shown_.clear();
    }
    for (; shownIndex_ < index; ++shownIndex_) {
        const Change& change = changes_.at(shownIndex_);
        shown_.replace(change.start, change.removed.size(), change.inserted);
    }
    for (; shownIndex_ > index; --shownIndex_) {
        const Change& change = changes_.at(shownIndex_ - 1);
        // Stepping back swaps a change's inserted text back for the removed one.
        shown_.replace(change.start, change.inserted.size(), change.removed);
    }
    return shown_;
}

} // namespace formulox::editor
