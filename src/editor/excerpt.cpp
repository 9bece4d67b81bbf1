#include "editor/excerpt.h"

#include "editor/pastedcontent.h"

namespace formulox::editor {

QStringView startOf(QStringView text, qsizetype units) {
    if (text.size() <= units)
        return text;
    return text.first(units > 0 && text[units].isLowSurrogate() ? units - 1 : units);
}

QString excerpt(QStringView text) {
    QStringView start = startOf(text, kExcerptUnits);
    qsizetype lineEnd = -1;
    for (int line = 0; line < kExcerptLines; ++line) {
        lineEnd = start.indexOf(u'\n', lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0)
        start = start.first(lineEnd);
    if (start.size() == text.size())
        return text.toString();
    return start.toString() + QStringLiteral("\u2026 (") + characterCount(text.size()) + u')';
}

} // namespace formulox::editor
