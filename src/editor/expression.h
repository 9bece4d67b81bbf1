// Pure text operations on the expression: snippet insertion and the placeholder test.
// Positions and lengths are UTF-16 code units, the same unit QTextCursor uses, so a
// selection taken from the field splits the string exactly where the field shows it.
#pragma once

#include <QString>
#include <QStringView>

namespace formulox::editor {

// A slot the user is expected to fill in: a space followed by U+20DE COMBINING ENCLOSING SQUARE.
inline constexpr QStringView kPlaceholderMark = u" \u20DE";

// The text with the `length` units from `start` replaced by `snippet`. Out-of-range selections
// are clamped to the text, so the result always keeps every character outside the selection.
QString spliceSnippet(const QString& text, qsizetype start, qsizetype length, QStringView snippet);

// True when the text still holds a placeholder mark (U+20DE directly after a space).
bool containsPlaceholder(QStringView text);

// How one text becomes another: `removed` units at `start` give way to `inserted` units.
struct TextChange {
    qsizetype start;
    qsizetype removed;
    qsizetype inserted;
};

// The smallest such change: what lies between the common prefix and the common suffix of
// `from` and `to`. Neither end splits a surrogate pair or cuts a combining mark off the
// character before it, so the replaced text is always whole characters.
TextChange differingSpan(QStringView from, QStringView to);

} // namespace formulox::editor
