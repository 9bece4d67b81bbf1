/*
 * Shortens text for messages: startOf keeps a bounded number of units, and excerpt then keeps at
 * most kExcerptLines lines, appending the full length when anything was cut.
 */
#include "editor/excerpt.h"

#include "editor/pastedcontent.h"

namespace formulox::editor {

QStringView startOf(QStringView text, qsizetype units) {
    if (text.size() <= units)
        return text;
    return text.first(units > 0 && text[units].isLowSurrogate() ? units - 1 : units);
}

QString excerpt(QStringView text) {
    return excerpt(text, text.size());
}

QString excerpt(QStringView text, qsizetype length) {
    QStringView start = startOf(text, kExcerptUnits);
    qsizetype lineEnd = -1;
    // After the loop, lineEnd is the kExcerptLines-th newline, if there is one, and the excerpt
    // ends before it.
    for (int line = 0; line < kExcerptLines; ++line) {
        lineEnd = start.indexOf(u'\n', lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0)
        start = start.first(lineEnd);
    if (start.size() == length)
        return start.toString();
    return start.toString() + QStringLiteral("\u2026 (") + characterCount(length) + u')';
}

} // namespace formulox::editor
