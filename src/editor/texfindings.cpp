/*
 * Reads the token list twice: once to learn whether any command in kDefining appears anywhere,
 * then in reading order to return the message for the first unpaired brace, unpaired \left or
 * \right, or letter-named command that isTexCommand does not accept. Pairing comes from each
 * token's partner, which latexTokens sets.
 */
#include "editor/texfindings.h"

#include "editor/completion.h"
#include "editor/latextokens.h"

#include <algorithm>

namespace formulox::editor {
namespace {

// Commands after which the formula's own commands are no longer known from the tables.
constexpr QStringView kDefining[] = {
    u"newcommand",
    u"renewcommand",
    u"def",
    u"let",
    u"require",
    u"DeclareMathOperator",
    u"newenvironment",
    u"renewenvironment",
    u"Newextarrow",
};

} // namespace

std::optional<QString> texFinding(QStringView text) {
    const QList<LatexToken> tokens = latexTokens(text);
    // Decided over the whole formula before the loop, so a definition placed after its use still
    // silences the unknown-command check: "\foo \def\foo{x}" yields no finding.
    const bool defines = std::any_of(tokens.cbegin(), tokens.cend(), [text](const LatexToken& t) {
        return t.kind == TokenKind::Command &&
               std::find(std::begin(kDefining), std::end(kDefining), t.commandName(text)) !=
                   std::end(kDefining);
    });
    for (const LatexToken& token : tokens) {
        const bool alone = token.partner == kNoPartner;
        if (token.kind == TokenKind::OpenBrace && alone)
            return QStringLiteral("Missing close brace");
        if (token.kind == TokenKind::CloseBrace && alone)
            return QStringLiteral("Extra close brace or missing open brace");
        // Braces are judged even inside text prose; only the command checks below skip tokens
        // marked InText.
        if (token.kind != TokenKind::Command || token.has(InText))
            continue;
        if (token.isCommand(text, u"left") && alone)
            return QStringLiteral("Missing \\right or extra \\left");
        if (token.isCommand(text, u"right") && alone)
            return QStringLiteral("Extra \\right or missing \\left");
        const QStringView name = token.commandName(text);
        if (!defines && isLetterName(name) && !isTexCommand(name))
            return QStringLiteral("Undefined control sequence \\%1").arg(name);
    }
    return std::nullopt;
}

} // namespace formulox::editor
