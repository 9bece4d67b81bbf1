// The main window's fixed layout: sizes, the boxes and anchors of the controls that are not
// palette buttons, colours, fonts and the keyboard focus order. All boxes are window
// coordinates at the design size (the content area below the menu bar).
#pragma once

#include "layout/anchorgeometry.h"
#include "layout/windowfit.h"

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStringView>
#include <array>
#include <string_view>

namespace formulox::palette {

using namespace layout;

inline constexpr QSize kDesignSize{681, 512};
inline constexpr QSize kMinimumSize{677, 500};
// The content area shrinks down to kMinimumSize, or to the room the screen's available area
// leaves below the menu bar where that is smaller (a large scale on a small screen): what does
// not fit then scrolls.
constexpr QSize minimumContentSize(QSize available, int menuHeight) {
    return kMinimumSize.boundedTo(roomForContent(available, menuHeight));
}
// The content area grows up to the screens' available area, the menu bar taken off; a window
// larger than every screen would only cost memory and time to paint.
constexpr QSize maximumContentSize(QSize available, int menuHeight) {
    return roomForContent(available, menuHeight);
}
inline constexpr QStringView kWindowTitle = u"Formulox";

inline constexpr ControlBox kOutputfield{"Outputfield", {0, 0, 681, 85}, kLeft | kTop | kRight};
// What a screen reader calls the field and tells about it.
inline constexpr QStringView kOutputfieldSpoken = u"Expression";
inline constexpr QStringView kOutputfieldDescription =
    u"The LaTeX expression you are composing. Type here or insert symbols from the palette; "
    u"Control L brings you back here from anywhere in the window.";
inline constexpr ControlBox kStrip{"Rectangle1", {0, 87, 681, 45}, kLeft | kTop | kRight};
inline constexpr ControlBox kTabPanel{"TabPanel1", {20, 301, 645, 199}, kLeft | kRight | kBottom};
inline constexpr QStringView kTabPanelSpoken = u"Palette pages";
// Keypad and page buttons are anchored to the left and top of their parent.
inline constexpr Edges kPaletteAnchors = kLeft | kTop;

// The strip's controls; their anchors are relative to the strip.
struct StripButton {
    ControlBox control;
    QStringView text;
};
inline constexpr std::array kStripButtons{
    StripButton{{"clearButton", {20, 100, 80, 20}, kLeft | kBottom}, u"Clear"},
    StripButton{{"UndoButton", {141, 100, 80, 20}, kLeft | kBottom}, u"Undo"},
    StripButton{{"ReDoButton", {228, 100, 80, 20}, kLeft | kBottom}, u"Redo"},
    StripButton{{"Button32", {531, 100, 138, 20}, kRight | kBottom}, u"Copy to Clipboard"},
};
// The label's box is the least it gets: it grows to the left until its whole text shows.
inline constexpr ControlBox kCopiedLabel{"CopiedLabel", {443, 95, 77, 33}, kTop | kRight};
// "Copied", a space, U+2714 HEAVY CHECK MARK and U+FE0E (text presentation).
inline constexpr QStringView kCopiedText = u"Copied \u2714\uFE0E";
// What a screen reader says for it.
inline constexpr QStringView kCopiedSpoken = u"Copied";

// Tab captions, one text with a carriage return between captions.
inline constexpr QStringView kTabCaptions =
    u"Math and Greek\rCalculus\rKinematics\rVectors\rDynamics";

inline constexpr QRgb kFieldBackground = 0xFFE9FEFF;
inline constexpr QRgb kFieldText = 0xFF000000;
inline constexpr QRgb kStripFill = 0xFF0065B3;
inline constexpr QRgb kStripBorder = 0xFF005493;
inline constexpr QRgb kCopiedTextColour = 0xFF94BCD5;
// The ring the strip draws around its focused button: white on the strip's fill is about 6:1.
inline constexpr QRgb kStripFocusRing = 0xFFFFFFFF;

inline constexpr int kFieldPointSize = 18;
inline constexpr int kCopiedPointSize = 16;

// Keyboard focus order at window level. "TabPanel1" stands for the tab bar followed by the
// selected page's buttons in their page order; "Rectangle1" for the strip's buttons in the
// order Button32, ReDoButton, UndoButton, clearButton.
inline constexpr std::array<std::string_view, 36> kWindowFocusOrder{
    "Button1",   "Button2",   "Button3",     "Button9",   "Button10",    "Button11",
    "Button14",  "Button16",  "equalButton", "Button25",  "Button27",    "Button33",
    "Button34",  "Button35",  "Button37",    "Button38",  "Outputfield", "Button41",
    "Button43",  "TabPanel1", "Button50",    "Button63",  "Button70",    "Rectangle1",
    "Button77",  "Button78",  "Button81",    "Button84",  "Button24",    "Button30",
    "Button103", "Button104", "Button105",   "Button112", "Button42",    "Button82",
};
inline constexpr std::array<std::string_view, 4> kStripFocusOrder{"Button32", "ReDoButton",
                                                                  "UndoButton", "clearButton"};

} // namespace formulox::palette
