/*
 * Pure string helpers: spliceSnippet clamps a selection and then splices into the text, and
 * differingSpan finds the changed middle between two texts.
 */
#include "editor/expression.h"

#include <algorithm>

namespace formulox::editor {

QString spliceSnippet(const QString& text, qsizetype start, qsizetype length, QStringView snippet) {
    // Clamping: a start of -3 becomes 0, a negative length becomes 0, and start 8 with length 5 in
    // a 10-unit text replaces only units 8 and 9.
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

TextChange differingSpan(QStringView from, QStringView to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype prefix = 0;
    while (prefix < shorter && from[prefix] == to[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is limited to what the prefix left, so the two never overlap: "aa" to "aaa" gives
    // prefix 2, suffix 0, and the change {2, 0, 1}.
    while (suffix < shorter - prefix &&
           from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    const auto splits = [](QStringView s, qsizetype at) {
        return at > 0 && at < s.size() && (s[at].isLowSurrogate() || s[at].isMark());
    };
    // An end that falls on a low surrogate or a mark moves back one unit at a time until it lands
    // on a whole character.
    while (prefix > 0 && (splits(from, prefix) || splits(to, prefix)))
        --prefix;
    while (suffix > 0 && (splits(from, from.size() - suffix) || splits(to, to.size() - suffix)))
        --suffix;
    return {prefix, from.size() - prefix - suffix, to.size() - prefix - suffix};
}

} // namespace formulox::editor
