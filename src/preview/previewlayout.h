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
// A formula's size: MathJax measures in thousandths of an em.
inline constexpr double kPreviewEmPixels = 24.0;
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

// The box a formula of natural size `natural` is drawn in, inside `area`: centred, scaled
// down (never up) to fit, with its top-left corner on a whole pixel so it stays crisp.
QRectF formulaPlacement(QSizeF natural, QRectF area);

} // namespace formulox::preview
