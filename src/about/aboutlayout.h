// The About window's fixed layout: sizes, the boxes of its four controls, their texts, fonts
// and colours. Boxes are pixels from the top-left corner of the content area; every control is
// anchored to the left and top edges only, so none moves or grows when the window is resized.
#pragma once

#include "layout/anchorgeometry.h"

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStringView>
#include <string_view>

namespace formulox::about {

inline constexpr QSize kDesignSize{454, 175};
inline constexpr QSize kMinimumSize{64, 64};
inline constexpr QSize kMaximumSize{32000, 32000};
inline constexpr QStringView kWindowTitle = u"About";

using layout::ControlBox;
inline constexpr layout::Edges kAnchors = layout::kLeft | layout::kTop;

// Controls in creation order; a later one lies above an earlier one where they overlap.
// Label1's box reaches above the content area; its one line is centred vertically in the box,
// so the line's middle lies 31 pixels below the top edge, above Label5.
inline constexpr ControlBox kLabel1{"Label1", {174, -34, 260, 130}, kAnchors};
inline constexpr ControlBox kLabel4{"Label4", {155, 131, 192, 24}, kAnchors};
inline constexpr ControlBox kCanvas1{"Canvas1", {20, 20, 135, 135}, kAnchors};
// The icon as a screen reader presents it; it takes the focus, and Return or Space opens the
// poem as a click does.
inline constexpr QStringView kCanvasSpoken = u"Formulox icon";
inline constexpr QStringView kCanvasDescription = u"Press Return or Space to read a short poem";
inline constexpr ControlBox kLabel5{"Label5", {174, 56, 260, 84}, kAnchors};

// Label1 reads "Formulox v" and the major and minor version.
inline constexpr QStringView kProductName = u"Formulox";
inline constexpr int kTitlePointSize = 24;
inline constexpr QStringView kOwnershipNotice = u"\u00A9 2026 Quorbit";
inline constexpr QStringView kDescription =
    u"Just a simple LaTex editor designed to quickly make latex equations for physics class. "
    u"Export the LaTex equation into your application of choice.";

// Fixed colours: black text on a white window, whatever the platform's appearance.
inline constexpr QRgb kTextColour = 0xFF000000;
inline constexpr QRgb kBackground = 0xFFFFFFFF;

} // namespace formulox::about
