#include "editor/expression.h"

#include <algorithm>

namespace formulox::editor {

QString spliceSnippet(const QString& text, qsizetype start, qsizetype length, QStringView snippet) {
    const qsizetype begin = std::clamp<qsizetype>(start, 0, text.size());
    const qsizetype end =
        std::clamp<qsizetype>(begin + std::max<qsizetype>(length, 0), begin, text.size());
    QString result;
    result.reserve(text.size() - (end - begin) + snippet.size());
    result.append(QStringView(text).first(begin));
    result.append(snippet);
    result.append(QStringView(text).sliced(end));
    return result;
}

bool containsPlaceholder(QStringView text) {
    return text.contains(kPlaceholderMark);
}

} // namespace formulox::editor
