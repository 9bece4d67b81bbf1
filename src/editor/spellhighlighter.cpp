#include "editor/spellhighlighter.h"

#include "editor/spellchecker.h"

#include <QTextBlock>
#include <QTimer>

namespace formulox::editor {
namespace {

// The block state of a paragraph left for a later slice. Scan states are never negative, and
// -1 is Qt's state of a paragraph never highlighted.
constexpr int kUnchecked = -2;

int stateBefore(const QTextBlock& block) {
    const int previous = block.previous().isValid() ? block.previous().userState() : -1;
    return previous < 0 ? kScanStart : previous;
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellChecker& checker)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), checker_(checker), unchecked_(document) {
    misspelled_.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled_.setUnderlineColor(Qt::red);
    // Each edit is checked in a slice of its own: connected before setDocument(), this runs
    // before Qt highlights the paragraphs the edit changed.
    connect(document, &QTextDocument::contentsChange, this, [this] { slice_.invalidate(); });
    setDocument(document);
}

void SpellHighlighter::highlightBlock(const QString& text) {
    const int previous = previousBlockState();
    if (previous == kUnchecked || !withinSlice()) {
        postpone();
        return;
    }
    int state = previous < 0 ? kScanStart : previous;
    for (const WordSpan& word : wordsToCheck(text, state)) {
        if (!checker_.isCorrect(text.sliced(word.start, word.length)))
            setFormat(int(word.start), int(word.length), misspelled_);
    }
    setCurrentBlockState(state);
}

bool SpellHighlighter::withinSlice() {
    if (!slice_.isValid()) {
        slice_.start();
        // The slice lasts until control is back in the event loop.
        QTimer::singleShot(0, this, [this] { slice_.invalidate(); });
    }
    return slice_.elapsed() < kSliceMs;
}

void SpellHighlighter::postpone() {
    // Every paragraph after an unchecked one is unchecked too: a paragraph whose state changes
    // makes Qt highlight the next one, which the check above postpones in turn.
    setCurrentBlockState(kUnchecked);
    const int position = currentBlock().position();
    if (!resumeScheduled_) {
        resumeScheduled_ = true;
        unchecked_.setPosition(position);
        QTimer::singleShot(0, this, &SpellHighlighter::resume);
    } else if (position < unchecked_.position()) {
        unchecked_.setPosition(position);
    }
}

void SpellHighlighter::resume() {
    resumeScheduled_ = false;
    // Edits since may have checked the paragraphs where the unchecked ones began.
    QTextBlock block = document()->findBlock(unchecked_.position());
    while (block.isValid() && block.userState() != kUnchecked)
        block = block.next();
    if (!block.isValid())
        return;
    // A slice of its own, whatever ran before in this pass of the event loop, so that each
    // resumption checks at least one paragraph; and the event after it starts its own.
    slice_.invalidate();
    // Checking the paragraph changes its state, so Qt goes on to the next ones until the
    // slice is over.
    rehighlightBlock(block);
    slice_.invalidate();
}

std::optional<WordSpan> SpellHighlighter::misspelledAt(const QTextBlock& block,
                                                       qsizetype positionInBlock) {
    if (block.userState() == kUnchecked)
        return std::nullopt;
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
