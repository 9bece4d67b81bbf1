// The colours the expression field shows LaTeX in, taken from the palette so that they follow
// the desktop's light or dark theme, and adjusted so that each stays readable: at least
// layout::kMinimumContrast (WCAG's level for normal text) against the base colour the text is
// shown on.
#pragma once

#include <QColor>
#include <QPalette>

namespace formulox::editor {

struct SyntaxColours {
    QColor command;        // \frac, \left
    QColor comment;        // % to the end of the line
    QColor prose;          // inside \text{...}
    QColor unmatched;      // a bracket without a partner
    QColor pairBackground; // behind the bracket at the caret and its partner
};

// The colours for the palette's active group: commands in its link colour, prose in its
// visited-link colour, comments in a grey between text and base, unmatched brackets in red,
// each made readable on the base colour; the pair's background a tint of the highlight colour
// on which the text colour keeps kMinimumContrast.
SyntaxColours syntaxColours(const QPalette& palette);

} // namespace formulox::editor
