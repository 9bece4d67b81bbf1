// The symbol palette as data: one row per button. The keypad (page 0) is always visible; pages
// 1 to 5 are the tab pages in tab order. Rows of a page are listed in that page's keyboard focus
// order. Boxes are window coordinates at the design size; a page button's box inside the tab
// panel is its box moved by the panel's design origin.
//
// Captions and snippets are used character for character: no trimming, no normalisation.
// Characters that have look-alikes are written as \u escapes so that a reader sees which one is
// meant. " \u20DE" (space + U+20DE) is the placeholder mark.
#pragma once

#include <QRect>
#include <QStringView>
#include <array>
#include <string_view>

namespace formulox::palette {

struct PaletteKey {
    std::string_view name; // object name of the button
    int page;              // 0 = keypad, 1..5 = tab pages
    QStringView caption;
    QStringView snippet;
    QRect box; // window coordinates at the design size
    int pointSize;
    QStringView tooltip; // empty for none
    QStringView spoken;  // accessible name read by screen readers
};

inline constexpr int kPageCount = 5;

// clang-format off
inline constexpr std::array kPaletteKeys{
    // Keypad, row 1
    PaletteKey{"equalButton", 0, u"=", u"=", {20, 147, 56, 36}, 16, {}, u"equals"},
    PaletteKey{"Button30", 0, u"\u2423", u"\\,", {79, 147, 56, 36}, 16, u"This adds a space", u"thin space"},
    PaletteKey{"Button9", 0, u"+", u"+", {138, 147, 56, 36}, 16, {}, u"plus"},
    PaletteKey{"Button10", 0, u"-", u"-", {196, 147, 56, 36}, 16, {}, u"minus"},
    PaletteKey{"Button77", 0, u"\u00F7", u"\\div", {254, 147, 56, 36}, 16, {}, u"divided by"},
    PaletteKey{"Button78", 0, u"\u00D7", u" \\times", {312, 147, 56, 36}, 16, {}, u"times"},
    PaletteKey{"Button25", 0, u"\u1427", u" \\cdot ", {370, 147, 56, 36}, 16, {}, u"centred dot, multiplication"},
    PaletteKey{"Button84", 0, u"%", u"\\% ", {428, 147, 56, 36}, 16, {}, u"percent"},
    PaletteKey{"Button70", 0, u"\u00BA", u"^{\\circ }", {486, 147, 56, 36}, 16, {}, u"degrees"},
    PaletteKey{"Button63", 0, u"text", u"\\text{ \u20DE}", {602, 147, 56, 36}, 16, {}, u"text with a blank"},
    // Keypad, row 2
    PaletteKey{"Button1", 0, u"\u2610/\u2610", u"\\frac{ \u20DE}{ \u20DE}", {20, 194, 56, 36}, 16, {}, u"fraction with two blanks"},
    PaletteKey{"Button37", 0, u"(  \u20DE )", u"\\left(  \u20DE\\right)", {79, 195, 56, 36}, 16, {}, u"parentheses around a blank"},
    PaletteKey{"Button11", 0, u"sub o", u"_{o}", {138, 195, 56, 36}, 16, {}, u"subscript o"},
    PaletteKey{"Button38", 0, u"\u2206", u"\\Delta  \u20DE", {196, 195, 56, 36}, 16, {}, u"capital delta, change in a blank"},
    PaletteKey{"Button2", 0, u"\u00BD", u"\\frac{1}{2}", {254, 195, 56, 36}, 16, {}, u"one half"},
    PaletteKey{"Button3", 0, u"\u00B2", u"^{2}", {312, 195, 56, 36}, 16, {}, u"squared"},
    PaletteKey{"Button14", 0, u"\u221A \u20DE", u"\\sqrt{ \u20DE}", {370, 195, 56, 36}, 16, {}, u"square root of a blank"},
    PaletteKey{"Button24", 0, u"^a/b", u"^{\\frac{a}{b} }", {428, 195, 56, 36}, 16, {}, u"to the power a over b"},
    PaletteKey{"Button50", 0, u"[  \u20DE ]", u"\\left[ \u20DE\\right]", {486, 195, 56, 36}, 16, {}, u"square brackets around a blank"},
    PaletteKey{"Button81", 0, u"{  \u20DE }", u"\\left\\{  \u20DE\\right\\}", {544, 195, 56, 36}, 16, {}, u"braces around a blank"},
    PaletteKey{"Button82", 0, u"|  \u20DE |", u"\\left| \u20DE\\right|", {602, 194, 55, 36}, 15, {}, u"absolute value bars around a blank"},
    // Keypad, row 3
    PaletteKey{"Button33", 0, u"cos \u20DE", u"\\cos  \u20DE", {20, 241, 56, 36}, 16, {}, u"cosine of a blank"},
    PaletteKey{"Button34", 0, u"sin \u20DE", u"\\sin  \u20DE", {79, 243, 56, 36}, 16, {}, u"sine of a blank"},
    PaletteKey{"Button35", 0, u"tan \u20DE", u"\\tan  \u20DE", {138, 243, 56, 36}, 16, {}, u"tangent of a blank"},
    PaletteKey{"Button41", 0, u"ln \u20DE", u"ln\\left(  \u20DE\\right)", {196, 243, 56, 36}, 16, {}, u"natural logarithm of a blank"},
    PaletteKey{"Button42", 0, u"log \u20DE", u"log\\left(  \u20DE\\right)", {254, 243, 56, 36}, 16, {}, u"logarithm of a blank"},
    PaletteKey{"Button43", 0, u"e^ \u20DE", u"e^{ \u20DE}", {312, 243, 56, 36}, 16, {}, u"e to the power of a blank"},
    PaletteKey{"Button16", 0, u"\u03C0", u"\\pi", {386, 243, 40, 36}, 16, {}, u"Greek small letter pi"},
    PaletteKey{"Button27", 0, u"\u0278", u"\\phi", {433, 243, 40, 36}, 16, {}, u"Greek small letter phi"},
    PaletteKey{"Button103", 0, u"\u03B8", u"\\theta", {479, 243, 40, 36}, 16, {}, u"Greek small letter theta"},
    PaletteKey{"Button104", 0, u"x", u"x", {525, 243, 40, 36}, 16, {}, u"x"},
    PaletteKey{"Button105", 0, u"t", u"t", {571, 243, 40, 36}, 16, {}, u"t"},
    PaletteKey{"Button112", 0, u"r", u"r", {617, 242, 40, 36}, 16, {}, u"r"},
};
// clang-format on

// The accessible description of a button: the LaTeX it inserts, with each placeholder mark
// read as a blank.
QString describeSnippet(QStringView snippet);

} // namespace formulox::palette
