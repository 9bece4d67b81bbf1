// Text rules of the editor as the model tests predict them, written down plainly and kept
// apart from the application's own code, so that a slip there cannot hide in the prediction.
// Positions are UTF-16 units, as in the field.
#pragma once

#include <QString>
#include <algorithm>

namespace formulox::testing {

// `text` with the `length` units from `start` replaced by `with`.
inline QString spliced(const QString& text, qsizetype start, qsizetype length,
                       const QString& with) {
    return text.left(start) + with + text.mid(start + length);
}

// True when a space is directly followed by U+20DE COMBINING ENCLOSING SQUARE somewhere.
inline bool hasPlaceholder(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == u' ' && text.at(i + 1).unicode() == 0x20DE)
            return true;
    }
    return false;
}

// Where the field may be cut: not inside a surrogate pair, not between a character and a
// combining mark on it.
inline bool isCut(const QString& s, qsizetype at) {
    if (at <= 0 || at >= s.size())
        return true;
    return !s.at(at).isLowSurrogate() && !s.at(at).isMark();
}

struct Span {
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

// The span of `to` that differs from `from`: the longest common start and then the longest
// common end of what is left, each ending only where both texts may be cut.
inline Span spanBetween(const QString& from, const QString& to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype head = 0;
    while (head < shorter && from.at(head) == to.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && from.at(from.size() - 1 - tail) == to.at(to.size() - 1 - tail))
        ++tail;
    while (!isCut(from, head) || !isCut(to, head))
        --head;
    while (!isCut(from, from.size() - tail) || !isCut(to, to.size() - tail))
        --tail;
    return {head, from.size() - head - tail, to.size() - head - tail};
}

} // namespace formulox::testing
