/*
 * Finds the place in an expression that a typesetter's error message points at, and builds the
 * sentence a screen reader speaks for the error. errorSpan tokenizes the expression once, then
 * either looks up the command that commandNamed takes from the message or, for four exact brace
 * and \left/\right messages, gives firstUnmatched a test for the token it wants. spokenError turns
 * a span's UTF-16 start into a count of characters from 1.
 */
#include "preview/errorplace.h"

#include "editor/bracketmarks.h"
#include "editor/latextokens.h"

#include <QList>

namespace formulox::preview {
namespace {

using editor::LatexToken;
using editor::TokenKind;

// The first token without a partner that `wanted` accepts.
template <typename Wanted>
std::optional<ErrorSpan> firstUnmatched(QStringView text, const QList<LatexToken>& tokens,
                                        Wanted wanted) {
    // Tokens are scanned in text order, so the earliest one that isUnmatched reports and the test
    // accepts wins.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (editor::isUnmatched(tokens, i) && wanted(tokens.at(i), text))
            return ErrorSpan{tokens.at(i).start, tokens.at(i).length};
    }
    return std::nullopt;
}

// The command a message is about: "Undefined control sequence \\name" with or without a hint
// after it, or "\\name is not shown in the preview: ...".
QStringView commandNamed(QStringView message) {
    static constexpr QStringView kUndefined = u"Undefined control sequence \\";
    static constexpr QStringView kLeftOut = u" is not shown in the preview";
    if (!message.startsWith(kUndefined) &&
        !(message.startsWith(u'\\') && message.contains(kLeftOut)))
        return {};
    // The message itself is tokenized and the name of its first Command token is returned; for
    // "Undefined control sequence \foo" that is the \foo after the prefix.
    for (const LatexToken& token : editor::latexTokens(message)) {
        if (token.kind == TokenKind::Command)
            return token.commandName(message);
    }
    return {};
}

} // namespace

std::optional<ErrorSpan> errorSpan(QStringView text, QStringView message) {
    const QList<LatexToken> tokens = editor::latexTokens(text);
    if (const QStringView name = commandNamed(message); !name.isEmpty()) {
        for (const LatexToken& token : tokens) {
            if (token.isCommand(text, name))
                return ErrorSpan{token.start, token.length};
        }
        // A named command that the expression does not hold gives no place; the brace messages
        // below are then not tried.
        return std::nullopt;
    }
    // Messages are compared whole, so one with any more text after it names no place.
    if (message == u"Extra open brace or missing close brace" ||
        message == u"Missing close brace") {
        return firstUnmatched(text, tokens, [](const LatexToken& token, QStringView) {
            return token.kind == TokenKind::OpenBrace;
        });
    }
    if (message == u"Extra close brace or missing open brace") {
        return firstUnmatched(text, tokens, [](const LatexToken& token, QStringView) {
            return token.kind == TokenKind::CloseBrace;
        });
    }
    if (message == u"Extra \\left or missing \\right") {
        return firstUnmatched(text, tokens, [](const LatexToken& token, QStringView source) {
            return token.isCommand(source, u"left");
        });
    }
    if (message == u"Missing \\left or extra \\right") {
        return firstUnmatched(text, tokens, [](const LatexToken& token, QStringView source) {
            return token.isCommand(source, u"right");
        });
    }
    return std::nullopt;
}

QString spokenError(QStringView text, QStringView message, const std::optional<ErrorSpan>& span) {
    QString words = QStringLiteral("Error: ") + message.toString();
    if (span) {
        // Characters, not UTF-16 units: a letter outside the Basic Multilingual Plane is one.
        const qsizetype character = text.first(span->start).toUcs4().size() + 1;
        // For the text a😀\x and a span starting at UTF-16 unit 3, the two characters before it
        // make this character 3.
        words += QStringLiteral(", at character %1").arg(character);
    }
    return words;
}

} // namespace formulox::preview
