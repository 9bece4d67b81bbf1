#include "preview/previewprotocol.h"

#include "editor/expression.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace formulox::preview {
namespace {

// The enclosing square of the placeholder mark; also taken alone, without its space.
constexpr QChar kEnclosingSquare = editor::kPlaceholderMark[1];

// Macros whose braced argument is text rather than math.
bool opensText(QStringView macro) {
    static constexpr QStringView kTextMacros[] = {u"text",   u"textrm", u"textit",
                                                  u"textbf", u"textsf", u"texttt",
                                                  u"mbox",   u"hbox",   u"textnormal"};
    return std::find(std::begin(kTextMacros), std::end(kTextMacros), macro) !=
           std::end(kTextMacros);
}

} // namespace

QByteArray encodeRequest(qint64 id, QStringView tex) {
    QJsonObject request{{QStringLiteral("id"), id}, {QStringLiteral("tex"), tex.toString()}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

HelperMessage decodeMessage(QByteArrayView line) {
    HelperMessage message;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    if (!document.isObject())
        return message;
    const QJsonObject object = document.object();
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
    message.id = id.toInteger(-1);
    message.svg = object.value(QStringLiteral("svg")).toString();
    message.mathml = object.value(QStringLiteral("mathml")).toString();
    message.error = object.value(QStringLiteral("error")).toString();
    if (message.id >= 0 && (!message.error.isEmpty() || !message.svg.isEmpty()))
        message.kind = HelperMessage::Kind::Answer;
    return message;
}

qsizetype unreadableCharacter(QStringView expression) {
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        if (c.isHighSurrogate() && i + 1 < expression.size() &&
            expression[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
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
    // One entry per open group: 'm' a math brace group, 't' a text brace group, '$' math
    // inside text.
    QList<char> groups;
    bool textNext = false; // the next brace opens the argument of a text macro
    qsizetype i = 0;
    const auto inText = [&groups] { return !groups.isEmpty() && groups.last() == 't'; };
    while (i < expression.size()) {
        const QChar c = expression[i];
        if (c == u'\\') {
            qsizetype end = i + 1;
            while (end < expression.size() && expression[end].isLetter())
                ++end;
            if (end == i + 1 && end < expression.size())
                ++end; // a control symbol such as \{ or \$
            const QStringView macro = expression.sliced(i + 1, end - i - 1);
            textNext = opensText(macro);
            tex += expression.sliced(i, end - i);
            i = end;
            continue;
        }
        const bool slot = c == kEnclosingSquare || (c == u' ' && i + 1 < expression.size() &&
                                                    expression[i + 1] == kEnclosingSquare);
        if (slot) {
            // The slot keeps the mark's space, so the text around it reads as before.
            tex += inText() ? QStringLiteral(" $\\square$") : QStringLiteral(" {\\square}");
            i += c == u' ' ? 2 : 1;
            textNext = false;
            continue;
        }
        if (c == u'{') {
            groups.append(textNext || inText() ? 't' : 'm');
        } else if (c == u'}') {
            while (!groups.isEmpty() && groups.last() == '$')
                groups.removeLast();
            if (!groups.isEmpty())
                groups.removeLast();
        } else if (c == u'$' && inText()) {
            groups.append('$');
        } else if (c == u'$' && !groups.isEmpty() && groups.last() == '$') {
            groups.removeLast();
        }
        if (!c.isSpace())
            textNext = false;
        tex += c;
        ++i;
    }
    return tex;
}

} // namespace formulox::preview
