// Underlines misspelled prose in the expression field. Formats set here live in the text
// layout only: they are never part of the text, its undo stack or what is copied.
//
// Checking runs in slices, so that a long paste returns to the event loop at once: each edit,
// and otherwise each event, checks paragraphs for at most kSliceMs; the paragraphs past that
// stay without underlines, marked unchecked, and a zero-delay timer goes on from the first
// unchecked one, a slice at a time, until all are checked. A paragraph is only checked once
// every paragraph before it is (a text group may open in one and close in another), so an edit
// among checked paragraphs is underlined at once, one among unchecked paragraphs when the
// check reaches it.
#pragma once

#include "editor/spellscan.h"

#include <QElapsedTimer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <optional>

namespace formulox::editor {

class SpellChecker;

class SpellHighlighter : public QSyntaxHighlighter {
public:
    SpellHighlighter(QTextDocument* document, SpellChecker& checker);

    // The misspelled word that covers `positionInBlock` of `block`, if there is one; none in a
    // paragraph not checked yet, which shows none.
    std::optional<WordSpan> misspelledAt(const QTextBlock& block, qsizetype positionInBlock);

protected:
    void highlightBlock(const QString& text) override;

private:
    static constexpr qint64 kSliceMs = 10;

    // Whether the current slice has time left; the first call after an edit, or in an event,
    // starts one.
    bool withinSlice();
    // Leaves the current paragraph unchecked, for a later slice.
    void postpone();
    // Checks on from the first unchecked paragraph, for one slice.
    void resume();

    SpellChecker& checker_;
    QTextCharFormat misspelled_;
    QElapsedTimer slice_;
    // At the first unchecked paragraph while a slice is scheduled; a cursor, so that edits
    // before it move it along.
    QTextCursor unchecked_;
    bool resumeScheduled_ = false;
};

} // namespace formulox::editor
