// Shows the LaTeX of the expression field: commands, comments and prose (text arguments) in
// quiet colours of the palette, misspelled prose underlined, brackets without a partner in the
// error colour, and the pair of brackets at the caret on a tinted background. Formats set here
// live in the text layout only, and the pair's marks are extra selections of the field: none is
// ever part of the text, its undo stack or what is copied.
//
// Each paragraph is highlighted in one pass over its tokens. Whether a bracket has a partner
// depends on the whole text (a { on one line may close on another): the whole text is read
// again once per edit, before the edited paragraphs are highlighted, and a paragraph elsewhere
// whose brackets gained or lost a partner is highlighted again. Moving the caret reads nothing
// again: its pair is looked up in the tokens of the last edit.
//
// Highlighting runs in slices, so that a long paste returns to the event loop at once: each
// edit, and otherwise each event, highlights paragraphs for at most kSliceMs; the paragraphs past
// that stay plain, marked unchecked, and a zero-delay timer goes on from the first unchecked one,
// a slice at a time, until all are highlighted. A paragraph is only highlighted once every
// paragraph before it is (a text group may open in one and close in another), so an edit among
// highlighted paragraphs shows at once, one among unchecked paragraphs when the slices reach it.
#pragma once

#include "editor/latextokens.h"
#include "editor/spellscan.h"

#include <QElapsedTimer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>

namespace formulox::editor {

class SpellChecker;

class ExpressionHighlighter : public QSyntaxHighlighter {
public:
    // Highlights `document` in the colours of `view`'s palette, following its changes.
    ExpressionHighlighter(QTextDocument* document, QWidget* view);

    // Underlines the words `checker` rejects from now on; null underlines none. The checker
    // must outlive its use here.
    void setSpellChecker(SpellChecker* checker);

    // The misspelled word that covers `positionInBlock` of `block`, if there is one; none in a
    // paragraph not checked yet, which shows none.
    std::optional<WordSpan> misspelledAt(const QTextBlock& block, qsizetype positionInBlock);

    // The marks of the bracket at `caret` and its partner (see caretPair()), for the view's
    // extra selections.
    QList<QTextEdit::ExtraSelection> caretPairMarks(qsizetype caret);
    // How the view underlines the stretch a TeX error is about: wavy, in the error colour.
    const QTextCharFormat& errorMarkFormat() const { return errorMark_; }

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr qint64 kSliceMs = 10;

    // Takes the view's palette's colours.
    void takeColours();
    // Reads the whole text again if it changed since it was last read.
    void readWholeText();
    // After an edit that replaced `removed` units at `from` by `added`: reads the whole text
    // and highlights again the paragraphs outside the edit whose unmatched brackets changed.
    void takeEdit(int from, int removed, int added);
    // Whether the current slice has time left; the first call after an edit, or in an event,
    // starts one.
    bool withinSlice();
    // Leaves the current paragraph unchecked, for a later slice.
    void postpone();
    // Checks on from the first unchecked paragraph, for one slice.
    void resume();

    QWidget* view_;
    SpellChecker* checker_ = nullptr;
    QTextCharFormat command_;
    QTextCharFormat comment_;
    QTextCharFormat prose_;
    QTextCharFormat misspelled_;
    QTextCharFormat unmatched_;
    QTextCharFormat errorMark_;
    QTextCharFormat pair_;
    // The tokens of the whole text as of document revision revision_, and the start of each
    // one without a partner.
    QList<LatexToken> tokens_;
    QList<qsizetype> unmatchedStarts_;
    int revision_ = -1;
    QElapsedTimer slice_;
    // At the first unchecked paragraph while a slice is scheduled; a cursor, so that edits
    // before it move it along.
    QTextCursor unchecked_;
    bool resumeScheduled_ = false;
};

} // namespace formulox::editor
