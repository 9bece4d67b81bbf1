#include "editor/spellhighlighter.h"

#include "editor/spellchecker.h"

#include <QTextBlock>

namespace formulox::editor {
namespace {

int stateBefore(const QTextBlock& block) {
    const int previous = block.previous().isValid() ? block.previous().userState() : -1;
    return previous < 0 ? kScanStart : previous;
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellChecker& checker)
    : QSyntaxHighlighter(document), checker_(checker) {
    misspelled_.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled_.setUnderlineColor(Qt::red);
}

void SpellHighlighter::highlightBlock(const QString& text) {
    int state = previousBlockState() < 0 ? kScanStart : previousBlockState();
    for (const WordSpan& word : wordsToCheck(text, state)) {
        if (!checker_.isCorrect(text.sliced(word.start, word.length)))
            setFormat(int(word.start), int(word.length), misspelled_);
    }
    setCurrentBlockState(state);
}

std::optional<WordSpan> SpellHighlighter::misspelledAt(const QTextBlock& block,
                                                       qsizetype positionInBlock) {
    const QString text = block.text();
    int state = stateBefore(block);
    for (const WordSpan& word : wordsToCheck(text, state)) {
        if (positionInBlock >= word.start && positionInBlock <= word.start + word.length &&
            !checker_.isCorrect(text.sliced(word.start, word.length)))
            return word;
    }
    return std::nullopt;
}

} // namespace formulox::editor
