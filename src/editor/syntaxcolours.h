// The colours the expression field shows LaTeX in, taken from the palette so that they follow
// the desktop's light or dark theme, and adjusted so that each stays readable: at least
// kMinimumContrast (WCAG's level for normal text) against the base colour the text is shown on.
// Also the colour of the ring that shows the keyboard focus, chosen the same way.
#pragma once

#include <QColor>
#include <QPalette>

namespace formulox::editor {

inline constexpr double kMinimumContrast = 4.5;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `colour` when it has kMinimumContrast on `background`, else the first colour on the way from
// it to `toward` (a colour readable on `background`, such as the palette's text) that does.
QColor readableOn(const QColor& colour, const QColor& background, const QColor& toward);

// The colour of a focus ring between `inside` (the control's own background) and `outside`
// (what surrounds it): `accent` (the palette's highlight) when it has kMinimumContrast against
// both, else the colour nearest to it on the way to black or to white that has. Styles shade a
// control's face a little lighter or darker than its palette colour; aiming at the level of
// text keeps the ring at WCAG's 3:1 for graphics against those shades. When no colour has it
// against both (a light field in a dark window), the one that stands out most from the closer of
// the two.
QColor focusRingColour(const QColor& accent, const QColor& inside, const QColor& outside);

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
