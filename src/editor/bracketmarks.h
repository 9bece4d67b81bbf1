// Which brackets the expression field marks: the pair whose end the caret touches, and every
// end that has no partner.
//
// The ends of a pair are braces, brackets and parentheses, and \left and \right, each end of
// those with the delimiter after it (\left( ... \right)). A \middle is no end, nor is an escaped
// brace (\{ is a command) or anything inside a comment. All positions are the UTF-16 units of
// the text the tokens were read from.
#pragma once

#include "editor/latextokens.h"

#include <QList>

namespace formulox::editor {

struct TokenSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TokenSpan& a, const TokenSpan& b) {
        return a.start == b.start && a.length == b.length;
    }
};

// The spans to mark for a caret at `caret`: the end just after the caret, or else the one just
// before it, that has a partner, and that partner; an end of \left or \right is two spans, the
// command and its delimiter. Empty when no end with a partner touches the caret. `tokens` are
// those of the whole text (latexTokens(text)).
QList<TokenSpan> caretPair(const QList<LatexToken>& tokens, qsizetype caret);

// Whether token `index` is an end without a partner: an opener never closed, a closer never
// opened, a \left without \right or a \right without \left (and the delimiter of either).
bool isUnmatched(const QList<LatexToken>& tokens, qsizetype index);

// The start of every token that isUnmatched(), in order.
QList<qsizetype> unmatchedStarts(const QList<LatexToken>& tokens);

} // namespace formulox::editor
