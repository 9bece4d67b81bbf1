/*
 * Applies each command to the text and the history. The change is always measured against the old
 * text before text_ is replaced, so the returned Shown turns the field's current text into the new
 * one. clear, assign, undo and redo all finish in replaceWhole.
 */
#include "editor/editorsession.h"

namespace formulox::editor {

Shown EditorSession::insert(QStringView snippet, Selection selection, CaretAfterInsert caret) {
    QString next = spliceSnippet(text_, selection.start, selection.length, snippet);
    const TextChange change = differingSpan(text_, next);
    history_.recordInsertion(next);
    text_ = std::move(next);
    if (caret == CaretAfterInsert::TextEnd)
        return {text_, change, text_.size()};
    // In the piece, the snippet's first placeholder is selected: \sqrt[ ⃞]{ ⃞} inserted at 3
    // selects units 9 and 10.
    const qsizetype blank = snippet.indexOf(kPlaceholderMark);
    if (blank < 0)
        return {text_, change, selection.start + snippet.size()};
    return {text_, change, selection.start + blank, kPlaceholderMark.size()};
}

void EditorSession::keyReleased(const QString& text) {
    text_ = text;
    history_.recordKeyRelease(text);
}

void EditorSession::fieldEdited(const QString& text) {
    text_ = text;
}

void EditorSession::editedWithoutKeys(const QString& text) {
    text_ = text;
    history_.recordEdit(text);
}

Shown EditorSession::clear() {
    history_.noteAssignment(QString());
    return replaceWhole(QString());
}

Shown EditorSession::assign(const QString& text) {
    history_.noteAssignment(text);
    return replaceWhole(text);
}

Shown EditorSession::undo() {
    return replaceWhole(history_.undo());
}

Shown EditorSession::redo() {
    return replaceWhole(history_.redo());
}

Shown EditorSession::replaceWhole(const QString& next) {
    const TextChange change = differingSpan(text_, next);
    text_ = next;
    Shown shown{text_, change, std::nullopt};
    // The caret is placed only when the text changed; otherwise it stays unset and the field keeps
    // its own caret.
    if (shown.changesText())
        shown.caret = change.start + change.inserted;
    return shown;
}

} // namespace formulox::editor
