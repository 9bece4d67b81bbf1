// Colours that stay readable: WCAG 2's contrast ratio, and the colours chosen by it for text on
// a background and for the ring that shows the keyboard focus. They follow the palette, so that
// they suit the desktop's light or dark theme.
#pragma once

#include <QColor>

namespace formulox::layout {

// WCAG's level for normal text.
inline constexpr double kMinimumContrast = 4.5;

// WCAG 2's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `from` moved a `share` of the way to `to`, channel by channel.
QColor mixed(const QColor& from, const QColor& to, double share);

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

} // namespace formulox::layout
