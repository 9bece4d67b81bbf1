#include "preview/previewremarks.h"

#include "editor/latextokens.h"

#include <QList>
#include <algorithm>

namespace formulox::preview {
namespace {

using editor::LatexToken;
using editor::TokenKind;

// Whether the first and last tokens other than white space and comments open and close math.
bool wrappedInDelimiters(const QList<LatexToken>& tokens, QStringView text) {
    const LatexToken* first = nullptr;
    const LatexToken* last = nullptr;
    for (const LatexToken& token : tokens) {
        if (token.kind == TokenKind::Space || token.kind == TokenKind::Comment)
            continue;
        if (!first)
            first = &token;
        last = &token;
    }
    // A lone meaningful token, such as a single $, is both first and last and cannot both open and
    // close math, so it never counts as wrapped.
    if (!first || first == last)
        return false;
    if (first->kind == TokenKind::MathShift && last->kind == TokenKind::MathShift)
        return true;
    return (first->isCommand(text, u"[") && last->isCommand(text, u"]")) ||
           (first->isCommand(text, u"(") && last->isCommand(text, u")"));
}

// Whether a \\ stands outside every \begin...\end.
bool breaksLinesAtTopLevel(const QList<LatexToken>& tokens, QStringView text) {
    int environments = 0;
    for (const LatexToken& token : tokens) {
        if (token.isCommand(text, u"begin"))
            ++environments;
        else if (token.isCommand(text, u"end"))
            environments = std::max(environments - 1, 0);
        else if (environments == 0 && token.isCommand(text, u"\\"))
            return true;
    }
    return false;
}

} // namespace

QStringList previewRemarks(QStringView text) {
    const QList<LatexToken> tokens = editor::latexTokens(text);
    QStringList remarks;
    for (const LatexToken& token : tokens) {
        if (token.kind == TokenKind::Comment) {
            remarks << QStringLiteral("text after % is ignored: write \\% for a percent sign");
            // One remark covers every comment in the text, so the scan stops at the first.
            break;
        }
    }
    if (wrappedInDelimiters(tokens, text))
        remarks << QStringLiteral("remove the math delimiters: the formula is math already");
    if (breaksLinesAtTopLevel(tokens, text))
        remarks << QStringLiteral("use \\begin{aligned}…\\end{aligned} for several lines");
    return remarks;
}

} // namespace formulox::preview
