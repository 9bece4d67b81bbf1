#include "palette/palettetable.h"

#include "editor/expression.h"

#include <QString>

namespace formulox::palette {

QString describeSnippet(QStringView snippet) {
    QString latex = snippet.toString();
    latex.replace(editor::kPlaceholderMark.toString(), QStringLiteral(" blank "));
    return QStringLiteral("Inserts the LaTeX %1").arg(latex.trimmed());
}

} // namespace formulox::palette
