// Makes MathJax's SVG drawable by Qt's SVG renderer, which skips nested <svg> elements.
//
// MathJax draws every stretchy piece (bars, arrows, tall delimiters and roots) as a glyph
// stretched inside a nested <svg x y width height viewBox>, which places the glyph and clips
// it to the box. Each nested element becomes a <g> holding its paths with that placement
// applied and the clipping done on the geometry, so the drawing is the same without nesting.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace formulox::preview {

// The SVG with every nested <svg> replaced by an equivalent <g>. Text that is no SVG, or an
// SVG without nesting, comes back unchanged.
QByteArray flattenNestedSvg(const QByteArray& svg);

// The size of the picture in `svg`: its root's viewBox, in MathJax's thousandths of an em. None
// without a viewBox of finite, positive size, as in a layout meant to be as wide as a page
// (width="100%"), which has no size of its own to draw it at.
std::optional<QSizeF> viewBoxSize(const QByteArray& svg);
// The root's viewBox itself, under the same conditions.
std::optional<QRectF> viewBoxRect(const QByteArray& svg);

} // namespace formulox::preview
