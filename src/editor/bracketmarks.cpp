#include "editor/bracketmarks.h"

#include <algorithm>

namespace formulox::editor {
namespace {

bool isBracket(TokenKind kind) {
    switch (kind) {
    case TokenKind::OpenBrace:
    case TokenKind::CloseBrace:
    case TokenKind::OpenBracket:
    case TokenKind::CloseBracket:
    case TokenKind::OpenParen:
    case TokenKind::CloseParen:
        return true;
    default:
        return false;
    }
}

// The \left, \right or \middle that delimiter token `index` belongs to: the command before it,
// past any white space.
qsizetype ownerOf(const QList<LatexToken>& tokens, qsizetype index) {
    qsizetype owner = index - 1;
    while (owner >= 0 && tokens[owner].kind == TokenKind::Space)
        --owner;
    return owner;
}

// The delimiter after command token `index`, or kNoPartner when none follows.
qsizetype delimiterOf(const QList<LatexToken>& tokens, qsizetype index) {
    qsizetype next = index + 1;
    while (next < tokens.size() && tokens[next].kind == TokenKind::Space)
        ++next;
    return next < tokens.size() && tokens[next].has(Delimiter) ? next : kNoPartner;
}

// The token that stands for the end token `index` is part of: the bracket itself, or the \left
// or \right of a delimiter; kNoPartner when it is no end. Only \left, \right and \middle are
// followed by a delimiter, and a \middle is told by its partner, a \left paired with another.
qsizetype endOf(const QList<LatexToken>& tokens, qsizetype index) {
    if (index < 0 || index >= tokens.size())
        return kNoPartner;
    const LatexToken& token = tokens[index];
    if (token.has(Delimiter)) {
        const qsizetype owner = ownerOf(tokens, index);
        return owner >= 0 ? endOf(tokens, owner) : kNoPartner;
    }
    if (isBracket(token.kind))
        return index;
    if (token.kind != TokenKind::Command || delimiterOf(tokens, index) == kNoPartner)
        return kNoPartner;
    // A \middle pairs with its \left, whose own partner is the \right.
    const qsizetype partner = token.partner;
    if (partner != kNoPartner && tokens[partner].partner != index)
        return kNoPartner;
    return index;
}

void appendEnd(const QList<LatexToken>& tokens, qsizetype end, QList<TokenSpan>& spans) {
    spans.append({tokens[end].start, tokens[end].length});
    if (tokens[end].kind == TokenKind::Command) {
        const qsizetype delimiter = delimiterOf(tokens, end);
        spans.append({tokens[delimiter].start, tokens[delimiter].length});
    }
}

} // namespace

QList<TokenSpan> caretPair(const QList<LatexToken>& tokens, qsizetype caret) {
    // The tokens cover the text in order: the one starting at the caret is just after it, the
    // one before that just before it.
    const auto after =
        std::lower_bound(tokens.begin(), tokens.end(), caret,
                         [](const LatexToken& token, qsizetype at) { return token.start < at; });
    const qsizetype afterIndex = after - tokens.begin();
    qsizetype candidates[2] = {kNoPartner, kNoPartner};
    if (after != tokens.end() && after->start == caret)
        candidates[0] = afterIndex;
    if (afterIndex > 0 && tokens[afterIndex - 1].start + tokens[afterIndex - 1].length == caret)
        candidates[1] = afterIndex - 1;
    for (const qsizetype candidate : candidates) {
        const qsizetype end = endOf(tokens, candidate);
        if (end == kNoPartner || tokens[end].partner == kNoPartner)
            continue;
        QList<TokenSpan> spans;
        appendEnd(tokens, end, spans);
        appendEnd(tokens, tokens[end].partner, spans);
        return spans;
    }
    return {};
}

bool isUnmatched(const QList<LatexToken>& tokens, qsizetype index) {
    const LatexToken& token = tokens[index];
    if (token.has(Delimiter)) {
        const qsizetype owner = ownerOf(tokens, index);
        return owner >= 0 && tokens[owner].partner == kNoPartner;
    }
    if (isBracket(token.kind))
        return token.partner == kNoPartner;
    // A command followed by a delimiter is a \left, \right or \middle: without a partner, it
    // is a \left never closed, a \right never opened or a \middle outside both.
    return token.kind == TokenKind::Command && token.partner == kNoPartner &&
           delimiterOf(tokens, index) != kNoPartner;
}

QList<qsizetype> unmatchedStarts(const QList<LatexToken>& tokens) {
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isUnmatched(tokens, i))
            starts.append(tokens[i].start);
    }
    return starts;
}

} // namespace formulox::editor
