// Where the preview goes in the main window, and where a formula goes in the preview.
//
// The keypad stays where it is while the tab panel follows the bottom edge, so a taller window
// opens a gap between them. The preview fills that gap at the keypad's width; a slim toggle
// sits at the bottom of the gap, in the free strip above the tab panel that the window has even
// at its design size.
#pragma once

#include "layout/anchorgeometry.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace formulox::preview {

// The height by which showing the preview grows the window, and hiding shrinks it.
inline constexpr int kPreviewHeight = 140;
// A formula's size in the preview before any zoom: a one-line formula about a third of the
// preview's height, its subscripts large enough to check. MathJax measures in thousandths of
// an em.
inline constexpr double kPreviewEmPixels = 32.0;
inline constexpr double kPixelsPerViewBoxUnit = kPreviewEmPixels / 1000.0;

// Design boxes (window coordinates at the design size). The preview has no height until the
// window grows; the toggle follows the bottom edge, just above the tab panel.
inline constexpr layout::ControlBox kPreviewBox{
    "Preview", {20, 281, 638, 0}, layout::kLeft | layout::kTop | layout::kBottom};
inline constexpr layout::ControlBox kPreviewToggleBox{
    "PreviewToggle", {20, 282, 120, 17}, layout::kLeft | layout::kBottom};
// The lowest edge of the keypad, which the toggle must stay below.
inline constexpr int kKeypadBottom = 279;

struct PreviewGeometry {
    QRect preview; // empty when the gap is closed
    QRect toggle;
    bool toggleFits; // false when the window is too short for the toggle to clear the keypad
};

// The preview's and the toggle's boxes for a content area of `content` size.
PreviewGeometry previewGeometry(QSize content);

// The preview's zoom: a factor on the natural size, from kLeastZoom to kMostZoom, in steps.
inline constexpr double kLeastZoom = 0.5;
inline constexpr double kMostZoom = 3.0;
// The next zoom step above (`steps` > 0) or below (< 0) `zoom`, within the bounds.
double zoomStep(double zoom, int steps);
// `zoom` brought within the bounds; 1 for a value that is no number.
double boundedZoom(double zoom);

// A formula shrinks to fit the preview, but not below this many pixels per em: a wider or
// taller one scrolls instead.
inline constexpr double kLeastEmPixels = 18.0;

// The box a formula of natural size `natural` is drawn in at `zoom`, inside `area`: centred,
// scaled down (never up) to fit but no smaller than kLeastEmPixels per em (or its zoomed size,
// when that is smaller), with its top-left corner on a whole pixel so it stays crisp. A box
// larger than the area starts at the area's edge on that side: the rest is scrolled to.
QRectF formulaPlacement(QSizeF natural, QRectF area, double zoom = 1.0);

} // namespace formulox::preview
