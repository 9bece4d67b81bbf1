/*
 * Turns requests into single JSON lines for the helper and helper lines back into HelperMessage
 * values. It also finds characters MathJax's parser cannot read, and rewrites placeholder slots as
 * visible squares in the TeX sent out.
 */
#include "preview/previewprotocol.h"

#include "editor/expression.h"
#include "editor/latextokens.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace formulox::preview {
namespace {

// The enclosing square of the placeholder mark; also taken alone, without its space.
constexpr QChar kEnclosingSquare = editor::kPlaceholderMark[1];

} // namespace

QByteArray encodeRequest(qint64 id, QStringView tex, bool speech) {
    QJsonObject request{{QStringLiteral("id"), id}, {QStringLiteral("tex"), tex.toString()}};
    if (speech)
        request.insert(QStringLiteral("speech"), true);
    // The trailing line break ends the message. Compact JSON escapes any line break inside the
    // TeX, so each request is exactly one line.
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

HelperMessage decodeMessage(QByteArrayView line) {
    HelperMessage message;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    if (!document.isObject())
        return message;
    const QJsonObject object = document.object();
    // Ready and fatal messages are recognised before any id is looked at, so they need no id.
    if (object.value(QStringLiteral("ready")).toBool()) {
        message.kind = HelperMessage::Kind::Ready;
        return message;
    }
    if (object.value(QStringLiteral("fatal")).toString() == u"node") {
        message.kind = HelperMessage::Kind::MissingNode;
        message.message = object.value(QStringLiteral("message")).toString();
        return message;
    }
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isDouble())
        return message;
    // A JSON number that is not a whole number yields -1 here, so such a line stays Garbled.
    message.id = id.toInteger(-1);
    message.svg = object.value(QStringLiteral("svg")).toString();
    message.mathml = object.value(QStringLiteral("mathml")).toString();
    message.error = object.value(QStringLiteral("error")).toString();
    message.speech = object.value(QStringLiteral("speech")).toString();
    // A negative id leaves the message Garbled, even though its fields have been filled in.
    if (message.id < 0)
        return message;
    // An error or an SVG makes it an answer. Only when both are empty does a speech text make it a
    // Speech message. A line with none of the three stays Garbled.
    if (!message.error.isEmpty() || !message.svg.isEmpty())
        message.kind = HelperMessage::Kind::Answer;
    else if (!message.speech.isEmpty())
        message.kind = HelperMessage::Kind::Speech;
    return message;
}

qsizetype unreadableCharacter(QStringView expression) {
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        // A well-formed surrogate pair is one character and is skipped whole. Only a lone half is
        // reported.
        if (c.isHighSurrogate() && i + 1 < expression.size() &&
            expression[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        // C0 controls other than tab, line feed and carriage return, plus the C1 range 0x80 to
        // 0x9F.
        const bool control =
            (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x80 && u <= 0x9F);
        if (control || c.isSurrogate())
            return i;
    }
    return -1;
}

QString withVisibleSlots(QStringView expression) {
    QString tex;
    tex.reserve(expression.size() + 16);
    for (const editor::LatexToken& token : editor::latexTokens(expression)) {
        const QStringView text = token.text(expression);
        const bool slot = token.kind == editor::TokenKind::Slot ||
                          (token.kind == editor::TokenKind::Symbol && text == kEnclosingSquare);
        if (!slot) {
            tex += text;
            continue;
        }
        // The slot keeps the mark's space, so the text around it reads as before.
        tex += token.has(editor::InText) ? QStringLiteral(" $\\square$")
                                         : QStringLiteral(" {\\square}");
    }
    return tex;
}

} // namespace formulox::preview
