#include "editor/expressionhighlighter.h"

#include "editor/bracketmarks.h"
#include "editor/spellchecker.h"
#include "editor/syntaxcolours.h"

#include <QEvent>
#include <QTextBlock>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace formulox::editor {
namespace {

// The block state of a paragraph left for a later slice. Scan states are never negative, and
// -1 is Qt's state of a paragraph never highlighted.
constexpr int kUnchecked = -2;

int stateBefore(const QTextBlock& block) {
    const int previous = block.previous().isValid() ? block.previous().userState() : -1;
    return previous < 0 ? kScanStart : previous;
}

QTextCharFormat coloured(const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

// The first token at or after `position`.
qsizetype firstTokenFrom(const QList<LatexToken>& tokens, qsizetype position) {
    return std::lower_bound(
               tokens.begin(), tokens.end(), position,
               [](const LatexToken& token, qsizetype at) { return token.start < at; }) -
           tokens.begin();
}

} // namespace

ExpressionHighlighter::ExpressionHighlighter(QTextDocument* document, QWidget* view)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), view_(view), unchecked_(document) {
    misspelled_.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled_.setUnderlineColor(Qt::red);
    takeColours();
    view_->installEventFilter(this);
    // Connected before setDocument(), these run before Qt highlights the paragraphs an edit
    // changed: each edit is highlighted in a slice of its own, knowing the whole text's
    // brackets.
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                slice_.invalidate();
                takeEdit(from, removed, added);
            });
    setDocument(document);
}

void ExpressionHighlighter::setSpellChecker(SpellChecker* checker) {
    checker_ = checker;
    rehighlight();
}

void ExpressionHighlighter::takeColours() {
    const SyntaxColours colours = syntaxColours(view_->palette());
    command_ = coloured(colours.command);
    comment_ = coloured(colours.comment);
    prose_ = coloured(colours.prose);
    unmatched_ = coloured(colours.unmatched);
    unmatched_.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    unmatched_.setUnderlineColor(colours.unmatched);
    errorMark_ = QTextCharFormat();
    errorMark_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    errorMark_.setUnderlineColor(colours.unmatched);
    pair_ = QTextCharFormat();
    pair_.setBackground(colours.pairBackground);
}

bool ExpressionHighlighter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::PaletteChange) {
        takeColours();
        rehighlight();
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void ExpressionHighlighter::readWholeText() {
    if (document()->revision() == revision_)
        return;
    revision_ = document()->revision();
    // The raw text keeps the document's positions, its paragraph separators among them.
    tokens_ = latexTokens(document()->toRawText());
    unmatchedStarts_ = unmatchedStarts(tokens_);
}

void ExpressionHighlighter::takeEdit(int from, int removed, int added) {
    if (document()->revision() == revision_)
        return; // only formats changed
    // Where the unmatched brackets outside the edit were, as positions of the new text.
    QList<qsizetype> before;
    before.reserve(unmatchedStarts_.size());
    for (const qsizetype start : std::as_const(unmatchedStarts_)) {
        if (start < from)
            before.append(start);
        else if (start >= from + removed)
            before.append(start + added - removed);
    }
    readWholeText();
    QList<qsizetype> changed;
    std::set_symmetric_difference(before.cbegin(), before.cend(), unmatchedStarts_.cbegin(),
                                  unmatchedStarts_.cend(), std::back_inserter(changed));
    // Qt highlights the edited paragraphs itself.
    const QTextBlock firstEdited = document()->findBlock(from);
    const QTextBlock lastEdited = document()->findBlock(from + added);
    int done = -1;
    for (const qsizetype start : std::as_const(changed)) {
        const QTextBlock block = document()->findBlock(int(start));
        const int number = block.blockNumber();
        if (number == done ||
            (number >= firstEdited.blockNumber() && number <= lastEdited.blockNumber()))
            continue;
        done = number;
        rehighlightBlock(block);
    }
}

void ExpressionHighlighter::highlightBlock(const QString& text) {
    const int previous = previousBlockState();
    if (previous == kUnchecked || !withinSlice()) {
        postpone();
        return;
    }
    readWholeText();
    const qsizetype offset = currentBlock().position();
    // The same tokens in the whole text, which know whether a bracket has a partner.
    qsizetype whole = firstTokenFrom(tokens_, offset);
    int state = previous < 0 ? kScanStart : previous;
    for (const LatexToken& token : latexTokens(text, state)) {
        QTextCharFormat format;
        if (token.kind == TokenKind::Command)
            format = command_;
        else if (token.kind == TokenKind::Comment)
            format = comment_;
        else if (token.has(InText))
            format = prose_;
        if (checker_ && isWordToCheck(token, text) &&
            !checker_->isCorrect(text.sliced(token.start, token.length)))
            format.merge(misspelled_);
        while (whole < tokens_.size() && tokens_[whole].start < offset + token.start)
            ++whole;
        if (whole < tokens_.size() && tokens_[whole].start == offset + token.start &&
            isUnmatched(tokens_, whole))
            format.merge(unmatched_);
        if (format.propertyCount() > 0)
            setFormat(int(token.start), int(token.length), format);
    }
    setCurrentBlockState(state);
}

QList<QTextEdit::ExtraSelection> ExpressionHighlighter::caretPairMarks(qsizetype caret) {
    readWholeText();
    QList<QTextEdit::ExtraSelection> marks;
    for (const TokenSpan& span : caretPair(tokens_, caret)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(int(span.start));
        mark.cursor.setPosition(int(span.start + span.length), QTextCursor::KeepAnchor);
        mark.format = pair_;
        marks.append(mark);
    }
    return marks;
}

bool ExpressionHighlighter::withinSlice() {
    if (!slice_.isValid()) {
        slice_.start();
        // The slice lasts until control is back in the event loop.
        QTimer::singleShot(0, this, [this] { slice_.invalidate(); });
    }
    return slice_.elapsed() < kSliceMs;
}

void ExpressionHighlighter::postpone() {
    // Every paragraph after an unchecked one is unchecked too: a paragraph whose state changes
    // makes Qt highlight the next one, which the check above postpones in turn.
    setCurrentBlockState(kUnchecked);
    const int position = currentBlock().position();
    if (!resumeScheduled_) {
        resumeScheduled_ = true;
        unchecked_.setPosition(position);
        QTimer::singleShot(0, this, &ExpressionHighlighter::resume);
    } else if (position < unchecked_.position()) {
        unchecked_.setPosition(position);
    }
}

void ExpressionHighlighter::resume() {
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

std::optional<WordSpan> ExpressionHighlighter::misspelledAt(const QTextBlock& block,
                                                            qsizetype positionInBlock) {
    if (!checker_ || block.userState() == kUnchecked)
        return std::nullopt;
    const QString text = block.text();
    int state = stateBefore(block);
    for (const WordSpan& word : wordsToCheck(text, state)) {
        if (positionInBlock >= word.start && positionInBlock <= word.start + word.length &&
            !checker_->isCorrect(text.sliced(word.start, word.length)))
            return word;
    }
    return std::nullopt;
}

} // namespace formulox::editor
