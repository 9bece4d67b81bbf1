// What the preview remarks on a formula that typesets, but perhaps not as meant: text after a %
// (a TeX comment, silently dropped), math delimiters around the whole formula, and a line break
// \\ outside any environment. Read from the expression's tokens.
#pragma once

#include <QStringList>
#include <QStringView>

namespace formulox::preview {

// The remarks on `text`, in the order above; none for most formulas.
QStringList previewRemarks(QStringView text);

} // namespace formulox::preview
