// The start of a long text, where showing or reading all of it would take too long: a message
// that offers a formula of a million characters shows its first lines and its length.
#pragma once

#include <QString>
#include <QStringView>

namespace formulox::editor {

// Messages show this many units of a text at most, and this many lines.
inline constexpr qsizetype kExcerptUnits = 300;
inline constexpr int kExcerptLines = 6;

// The first `units` units of `text` at most, one less rather than half a surrogate pair.
QStringView startOf(QStringView text, qsizetype units);

// `text` when it is short; otherwise its first kExcerptUnits units and kExcerptLines lines at
// most, then "… (N characters)".
QString excerpt(QStringView text);
// The same for a text of `length` characters, of which `text` is all or only the start.
QString excerpt(QStringView text, qsizetype length);

} // namespace formulox::editor
