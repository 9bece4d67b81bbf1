// Underlines misspelled prose in the expression field. Formats set here live in the text
// layout only: they are never part of the text, its undo stack or what is copied.
#pragma once

#include "editor/spellscan.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <optional>

namespace formulox::editor {

class SpellChecker;

class SpellHighlighter : public QSyntaxHighlighter {
public:
    SpellHighlighter(QTextDocument* document, SpellChecker& checker);

    // The misspelled word that covers `positionInBlock` of `block`, if there is one.
    std::optional<WordSpan> misspelledAt(const QTextBlock& block, qsizetype positionInBlock);

protected:
    void highlightBlock(const QString& text) override;

private:
    SpellChecker& checker_;
    QTextCharFormat misspelled_;
};

} // namespace formulox::editor
