// Which words of a LaTeX expression are prose, and so worth a spell check.
//
// Checked: words of prose inside text arguments (\text{...}, \textbf{...}, whatever
// isTextCommand() names) of two or more letters, and outside them words of three or more
// letters. Never checked: command names (\frac, \vec, \Delta), single letters, sub- and
// superscripts (x_{max}, e^{kt}), digits, the placeholder mark, comments, and words that are not
// all in the Latin script (Greek letters typed directly, mathematical alphanumerics), which an
// English-language dictionary cannot judge.
//
// The scan runs one paragraph at a time. A text group may span paragraphs, so each paragraph
// starts in the state the previous one ended in (the LaTeX tokenizer's); states are plain ints
// so that a syntax highlighter can keep them per block.
#pragma once

#include "editor/latextokens.h"

#include <QList>
#include <QStringView>

namespace formulox::editor {

struct WordSpan {
    qsizetype start;
    qsizetype length;
    friend bool operator==(const WordSpan& a, const WordSpan& b) {
        return a.start == b.start && a.length == b.length;
    }
};

// The state at the start of an expression.
inline constexpr int kScanStart = kLatexStart;

// Whether `token`, read from `paragraph`, is a word to check.
bool isWordToCheck(const LatexToken& token, QStringView paragraph);

// The words of `paragraph` to check, given the state the previous paragraph ended in; the
// state at the end of this paragraph is stored in `state`.
QList<WordSpan> wordsToCheck(QStringView paragraph, int& state);

} // namespace formulox::editor
