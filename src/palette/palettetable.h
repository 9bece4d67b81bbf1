// The symbol palette as data: one row per button. The keypad (page 0) is always visible; pages
// 1 to 5 are the tab pages in tab order. Rows of a page are listed in that page's keyboard focus
// order. Boxes are window coordinates at the design size; a page button's box inside the tab
// panel is its box moved by the panel's design origin.
//
// Captions and snippets are used character for character: no trimming, no normalisation.
// Characters that have look-alikes are written as \u escapes so that a reader sees which one is
// meant. " \u20DE" (space + U+20DE) is the placeholder mark.
#pragma once

#include "editor/completion.h"

#include <QList>
#include <QRect>
#include <QStringView>
#include <array>
#include <string_view>

namespace formulox::palette {

// One button of the palette, written as a positional aggregate, so each table row lists its values
// in field order: name, page, caption, snippet, box, point size, tooltip, spoken. The views in the
// table refer to string literals with static storage. That is why PalettePanel can capture a row
// by reference in a click handler, and why the snippet and spoken name it emits stay valid for the
// life of the program.
struct PaletteKey {
    // layout::objectNameOf turns this into the QObject name when the button is built.
    // setFocusOrder converts it the same way when it looks the button up in its name-to-widget
    // hash. So each row needs a name that no other named control under the content area shares;
    // with a duplicate, the hash keeps only the last widget found under it.
    std::string_view name; // object name of the button
    // Sets both the parent and the anchor reference. 0 puts the button on the content area and
    // anchors it to that area. A value n from 1 to kPageCount puts it on tab page n − 1, counted
    // from 0, and anchors it to the tab panel. Only rows whose page is not 0 join the focus chain
    // after the tab panel, in table order.
    int page;              // 0 = keypad, 1..5 = tab pages
    // The text drawn on the button, which need not match what it inserts: the key captioned "sub
    // o" inserts "_{o}". A caption that ends in a space shows that space as written.
    QStringView caption;
    // The LaTeX text emitted with snippetChosen on a press and given to describeSnippet for the
    // accessible description. Spaces are part of it: " \\times" and " \\cdot " keep their leading
    // and trailing blanks. Each empty slot is written as the placeholder mark, so the fraction
    // key's snippet holds it twice, once inside each pair of braces.
    QStringView snippet;
    // Braced as QRect(left, top, width, height). The equals key's {20, 147, 56, 36} spans x 20 to
    // 75 and y 147 to 182, since QRect's right is left + width − 1 and its bottom is top + height
    // − 1. It is handed to Anchors::anchor together with kPaletteAnchors, which every button
    // shares.
    QRect box; // window coordinates at the design size
    // Passed to layout::systemFontAt to set the button's font; the rows use 15 and 16.
    int pointSize;
    // Converted with toString for setToolTip. In the table, only the thin space key sets one.
    QStringView tooltip; // empty for none
    // Also emitted through keyInserted after each press, and paired with the snippet in
    // paletteSnippets for command completion. Spoken names are not unique: the three keys that
    // insert "t", on the keypad, the Kinematics page and the Dynamics page, are all spoken as "t".
    QStringView spoken;  // accessible name read by screen readers
};

// The number of tab pages, so page values run from 0 to this value. PalettePanel builds its pages
// from kTabCaptions, not from this constant, so the caption list must supply at least this many
// pages for pages.at(page - 1) to find every page.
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
    PaletteKey{"Button41", 0, u"ln \u20DE", u"\\ln\\left(  \u20DE\\right)", {196, 243, 56, 36}, 16, {}, u"natural logarithm of a blank"},
    PaletteKey{"Button42", 0, u"log \u20DE", u"\\log\\left(  \u20DE\\right)", {254, 243, 56, 36}, 16, {}, u"logarithm of a blank"},
    PaletteKey{"Button43", 0, u"e^ \u20DE", u"e^{ \u20DE}", {312, 243, 56, 36}, 16, {}, u"e to the power of a blank"},
    PaletteKey{"Button16", 0, u"\u03C0", u"\\pi", {386, 243, 40, 36}, 16, {}, u"Greek small letter pi"},
    PaletteKey{"Button27", 0, u"\u0278", u"\\phi", {433, 243, 40, 36}, 16, {}, u"Greek small letter phi"},
    PaletteKey{"Button103", 0, u"\u03B8", u"\\theta", {479, 243, 40, 36}, 16, {}, u"Greek small letter theta"},
    PaletteKey{"Button104", 0, u"x", u"x", {525, 243, 40, 36}, 16, {}, u"x"},
    PaletteKey{"Button105", 0, u"t", u"t", {571, 243, 40, 36}, 16, {}, u"t"},
    PaletteKey{"Button112", 0, u"r", u"r", {617, 242, 40, 36}, 16, {}, u"r"},
    // Math and Greek (page 1), in focus order
    PaletteKey{"Button46", 1, u"<", u"<", {40, 397, 55, 36}, 15, {}, u"less than"},
    PaletteKey{"Button47", 1, u">", u">", {107, 397, 55, 36}, 15, {}, u"greater than"},
    PaletteKey{"Button54", 1, u"\u2264", u"\\leq", {40, 445, 55, 36}, 15, {}, u"less than or equal to"},
    PaletteKey{"Button55", 1, u"\u2265", u"\\geq", {107, 445, 55, 36}, 15, {}, u"greater than or equal to"},
    PaletteKey{"Button56", 1, u"\u2260", u"\\neq", {40, 351, 55, 36}, 15, {}, u"not equal to"},
    PaletteKey{"Button85", 1, u"\u2248", u"\\approx", {174, 351, 55, 36}, 15, {}, u"approximately equal to"},
    PaletteKey{"Button94", 1, u"\u221D", u"\\propto", {241, 351, 55, 36}, 15, {}, u"proportional to"},
    PaletteKey{"Button101", 1, u"\u2234", u"\\therefore", {605, 445, 40, 36}, 16, {}, u"therefore"},
    PaletteKey{"Button86", 1, u"\u03B1", u"\\alpha", {419, 351, 40, 36}, 16, {}, u"Greek small letter alpha"},
    PaletteKey{"Button49", 1, u"\u03C9", u"\\omega", {419, 397, 40, 36}, 16, {}, u"Greek small letter omega"},
    PaletteKey{"Button48", 1, u"\u03C4", u"\\tau", {466, 397, 40, 36}, 16, {}, u"Greek small letter tau"},
    PaletteKey{"Button111", 1, u"\u03BB", u"\\lambda", {559, 351, 40, 36}, 16, {}, u"Greek small letter lambda"},
    PaletteKey{"Button113", 1, u"\u03B3", u"\\gamma", {513, 351, 40, 36}, 16, {}, u"Greek small letter gamma"},
    PaletteKey{"Button114", 1, u"\u03B2", u"\\beta", {466, 351, 40, 36}, 16, {}, u"Greek small letter beta"},
    PaletteKey{"Button121", 1, u"\u2192 \u20DE", u"\\vec{ \u20DE}", {322, 351, 73, 36}, 15, {}, u"vector over a blank"},
    PaletteKey{"Button122", 1, u"\u2261", u"\\equiv", {107, 351, 55, 36}, 15, {}, u"identical to"},
    PaletteKey{"Button123", 1, u"\u2208", u"\\in", {174, 397, 55, 36}, 15, {}, u"element of"},
    PaletteKey{"Button124", 1, u"\u2192", u"\\rightarrow", {419, 445, 40, 36}, 15, {}, u"right arrow"},
    PaletteKey{"Button125", 1, u"...", u"\\ldots", {513, 445, 40, 36}, 16, {}, u"ellipsis on the line"},
    PaletteKey{"Button126", 1, u"\u22EF", u"\\cdots", {559, 445, 40, 36}, 16, {}, u"centred ellipsis"},
    PaletteKey{"Button83", 1, u"\u00B1", u"\\pm", {241, 397, 55, 36}, 15, {}, u"plus or minus"},
    PaletteKey{"Button15", 1, u"bar", u"\\overline{ \u20DE} ", {322, 397, 73, 36}, 16, {}, u"bar over a blank"},
    PaletteKey{"Button127", 1, u"bar\u2192 \u20DE", u"\\vec{\\overline{ \u20DE} }", {322, 445, 73, 36}, 15, {}, u"vector over a bar over a blank"},
    PaletteKey{"Button128", 1, u"\u03C1", u"\\rho", {513, 397, 40, 36}, 16, {}, u"Greek small letter rho"},
    PaletteKey{"Button129", 1, u"\u03C3", u"\\sigma", {559, 397, 40, 36}, 16, {}, u"Greek small letter sigma"},
    PaletteKey{"Button130", 1, u"\u03BC ", u"\\mu", {605, 351, 40, 36}, 16, {}, u"Greek small letter mu"},
    PaletteKey{"Button131", 1, u"\u03B4", u"\\delta", {605, 397, 40, 36}, 16, {}, u"Greek small letter delta"},
    PaletteKey{"Button132", 1, u"\u21D2", u"\\Rightarrow", {466, 445, 40, 36}, 15, {}, u"double right arrow, implies"},
    // Calculus (page 2), in focus order
    PaletteKey{"Button12", 2, u"lim t\u279D0  \u20DE", u"\\lim_{t\\rightarrow 0} \u20DE", {40, 346, 120, 36}, 16, {}, u"limit as t approaches 0 of a blank"},
    PaletteKey{"Button39", 2, u"d/dt  \u20DE", u"\\frac{d}{dt} \u20DE", {40, 392, 120, 36}, 16, {}, u"d by d t of a blank"},
    PaletteKey{"Button13", 2, u"\u222B a\u279Db ( \u20DE)dt", u"\\int^{b}_{a} \\left( \u20DE\\right)  dt", {40, 439, 120, 36}, 16, {}, u"integral from a to b of a blank, d t"},
    PaletteKey{"Button80", 2, u"\u222B", u"\\int", {282, 440, 31, 36}, 16, {}, u"integral sign"},
    PaletteKey{"Button75", 2, u"\u222E", u"\\oint", {316, 440, 31, 36}, 16, {}, u"contour integral sign"},
    PaletteKey{"Button76", 2, u"\u222C", u"\\iint", {349, 440, 31, 36}, 16, {}, u"double integral sign"},
    PaletteKey{"Button79", 2, u"d\u00B2x/dt\u00B2 ", u"\\frac{d^{2}x}{dt^{2}} ", {172, 392, 98, 36}, 16, {}, u"second derivative of x with respect to t"},
    PaletteKey{"Button73", 2, u"\u03A3 \u20DE", u"\\Sigma  \u20DE", {403, 441, 43, 36}, 16, {}, u"Greek capital letter sigma, then a blank"},
    PaletteKey{"Button57", 2, u"\u03A3 a to b  \u20DE", u"\\sum^{b}_{a} \u20DE", {458, 441, 93, 36}, 16, {}, u"sum from a to b of a blank"},
    PaletteKey{"Button106", 2, u"\u221E", u"\\infty", {172, 346, 40, 36}, 16, {}, u"infinity"},
    PaletteKey{"Button107", 2, u"\u222B( \u20DE)dt", u"\\int^{}_{} \\left( \u20DE\\right)  dt", {172, 440, 98, 36}, 16, {}, u"integral of a blank, d t"},
    PaletteKey{"Button108", 2, u"eval bar a to b", u"\\left. \\right|_{a}^{b}", {224, 344, 149, 36}, 16, {}, u"evaluation bar from a to b"},
    // Kinematics (page 3), in focus order
    PaletteKey{"Button23", 3, u"\u279Da\u2092\u00B2", u"\\vec{a^{2}_{o}}", {174, 435, 55, 36}, 15, {}, u"vector a sub o squared"},
    PaletteKey{"Button22", 3, u"\u279Dv\u2092\u00B2", u"\\vec{v^{2}_{o}}", {107, 435, 55, 36}, 15, {}, u"vector v sub o squared"},
    PaletteKey{"Button21", 3, u"\u279Dx\u2092\u00B2", u"\\vec{x^{2}_{o}}", {40, 435, 55, 36}, 15, {}, u"vector x sub o squared"},
    PaletteKey{"Button20", 3, u"\u279Da\u2092", u"\\vec{a_{o}}", {174, 387, 55, 36}, 15, {}, u"vector a sub o"},
    PaletteKey{"Button19", 3, u"\u279Dv\u2092", u"\\vec{v_{o}}", {107, 387, 55, 36}, 15, {}, u"vector v sub o"},
    PaletteKey{"Button18", 3, u"\u279Dx\u2092", u"\\vec{x_{o}}", {40, 387, 55, 36}, 15, {}, u"vector x sub o"},
    PaletteKey{"Button6", 3, u"\u279Da", u"\\vec{a}", {174, 339, 55, 36}, 15, {}, u"vector a"},
    PaletteKey{"Button5", 3, u"\u279Dv", u"\\vec{v}", {107, 339, 55, 36}, 15, {}, u"vector v"},
    PaletteKey{"Button4", 3, u"\u2192x", u"\\vec{x}", {40, 339, 55, 36}, 15, {}, u"vector x"},
    PaletteKey{"Button36", 3, u"t\u2092", u"t_{o}", {586, 339, 55, 36}, 15, {}, u"t sub o"},
    PaletteKey{"Button28", 3, u"t", u"t", {519, 339, 55, 36}, 15, {}, u"t"},
    PaletteKey{"Button87", 3, u"dx/dt", u"\\frac{dx}{dt}", {335, 339, 80, 36}, 16, {}, u"d x by d t"},
    PaletteKey{"Button88", 3, u"dv/dt", u"\\frac{dv}{dt}", {335, 387, 80, 36}, 16, {}, u"d v by d t"},
    PaletteKey{"Button89", 3, u"da/dt", u"\\frac{da}{dt} ", {335, 435, 80, 36}, 16, {}, u"d a by d t"},
    PaletteKey{"Button90", 3, u"d\u279Dx/dt", u"\\frac{d\\vec{x} }{dt}", {427, 339, 80, 36}, 16, {}, u"d vector x by d t"},
    PaletteKey{"Button91", 3, u"d\u279Dv/dt", u"\\frac{d\\vec{v} }{dt}", {427, 387, 80, 36}, 16, {}, u"d vector v by d t"},
    PaletteKey{"Button92", 3, u"d\u279Da/dt", u"\\frac{d\\vec{a} }{dt}", {427, 435, 80, 36}, 16, {}, u"d vector a by d t"},
    PaletteKey{"Button93", 3, u"\u279Dg", u"\\vec{g}", {241, 339, 55, 36}, 15, {}, u"vector g"},
    // Vectors (page 4), in focus order
    PaletteKey{"Button52", 4, u"\u2192R = \u20DEx\u0302 + \u20DE\u0177", u"\\vec{R} \\  = \u20DE\\hat{x} + \u20DE\\hat{y}", {343, 379, 126, 36}, 16, {}, u"vector R equals a blank x hat plus a blank y hat"},
    PaletteKey{"Button53", 4, u"\u2192A", u"\\vec{A}", {104, 339, 55, 36}, 15, {}, u"vector A"},
    PaletteKey{"Button51", 4, u"i\u0302", u"\\hat{i}", {171, 339, 31, 36}, 16, {}, u"i hat"},
    PaletteKey{"Button64", 4, u"j\u0302", u"\\hat{j}", {214, 339, 31, 36}, 16, {}, u"j hat"},
    PaletteKey{"Button65", 4, u"k\u0302", u"\\hat{k}", {257, 339, 31, 36}, 16, {}, u"k hat"},
    PaletteKey{"Button66", 4, u"x\u0302", u"\\hat{x}", {171, 379, 31, 36}, 16, {}, u"x hat"},
    PaletteKey{"Button67", 4, u"y\u0302", u"\\hat{y}", {214, 379, 31, 36}, 16, {}, u"y hat"},
    PaletteKey{"Button68", 4, u"z\u0302", u"\\hat{z}", {257, 379, 31, 36}, 16, {}, u"z hat"},
    PaletteKey{"Button69", 4, u"\u2192R = \u20DEi\u0302 + \u20DEj\u0302", u"\\vec{R} \\  = \u20DE\\hat{i} + \u20DE\\hat{j}", {343, 339, 126, 36}, 16, {}, u"vector R equals a blank i hat plus a blank j hat"},
    PaletteKey{"Button102", 4, u"\u2192R = \u20DE, \u20DE\u00BA", u"\\vec{R}= \u20DE, \u20DE^{\\circ }", {481, 339, 126, 36}, 16, {}, u"vector R equals a blank magnitude at a blank angle in degrees"},
    PaletteKey{"Button115", 4, u"\u2192B", u"\\vec{B}", {104, 379, 55, 36}, 15, {}, u"vector B"},
    PaletteKey{"Button116", 4, u"\u2192C", u"\\vec{C}", {104, 419, 55, 36}, 15, {}, u"vector C"},
    PaletteKey{"Button117", 4, u"\u2192R", u"\\vec{R}", {104, 458, 55, 36}, 15, {}, u"vector R"},
    PaletteKey{"Button118", 4, u"\u2192 \u20DE", u"\\vec{ \u20DE}", {40, 339, 55, 36}, 15, {}, u"vector over a blank"},
    PaletteKey{"Button119", 4, u"r\u0302", u"\\hat{r}", {300, 339, 31, 36}, 16, {}, u"r hat"},
    PaletteKey{"Button120", 4, u"\u2329  \u20DE ,  \u20DE \u232A", u"\\left< \u20DE, \u20DE\\right>", {343, 419, 126, 36}, 16, {}, u"angle brackets around two blanks"},
    // Dynamics (page 5), in focus order
    PaletteKey{"Button8", 5, u"\u279DF\u2093", u"\\vec{F_{x}}", {94, 387, 55, 36}, 15, {}, u"vector F sub x"},
    PaletteKey{"Button7", 5, u"\u279DF", u"\\vec{F}", {94, 339, 55, 36}, 15, {}, u"vector F"},
    PaletteKey{"Button40", 5, u"m", u"m", {295, 387, 55, 36}, 15, {}, u"m"},
    PaletteKey{"Button44", 5, u"t\u2092", u"t_{o}", {362, 435, 55, 36}, 15, {}, u"t sub o"},
    PaletteKey{"Button29", 5, u"t", u"t", {295, 435, 55, 36}, 15, {}, u"t"},
    PaletteKey{"Button45", 5, u"\u03BC", u"\\mu", {429, 435, 55, 36}, 15, {}, u"Greek small letter mu"},
    PaletteKey{"Button58", 5, u"\u279DT", u"\\vec{T}", {161, 339, 55, 36}, 15, {}, u"vector T"},
    PaletteKey{"Button59", 5, u"\u279DN", u"\\vec{N}", {228, 339, 55, 36}, 15, {}, u"vector N"},
    PaletteKey{"Button60", 5, u"\u279DFf", u"\\vec{F_{f}}", {295, 339, 55, 36}, 15, {}, u"vector F sub f"},
    PaletteKey{"Button61", 5, u"\u279Dmg", u"m\\vec{g}", {362, 339, 55, 36}, 15, {}, u"m times vector g"},
    PaletteKey{"Button62", 5, u"m\u279Da", u"m\\vec{a}", {429, 339, 55, 36}, 15, {}, u"m times vector a"},
    PaletteKey{"Button71", 5, u"\u279Dg", u"\\vec{g}", {496, 339, 55, 36}, 15, {}, u"vector g"},
    PaletteKey{"Button72", 5, u"\u03A3 \u20DE", u"\\Sigma  \u20DE", {39, 339, 43, 36}, 16, {}, u"Greek capital letter sigma, then a blank"},
    PaletteKey{"Button95", 5, u"\u03BC\u2096", u"\\mu_{k}", {496, 435, 55, 36}, 15, {}, u"mu sub k"},
    PaletteKey{"Button96", 5, u"\u03BC\u209B", u"\\mu_{s}", {563, 435, 55, 36}, 15, {}, u"mu sub s"},
    PaletteKey{"Button97", 5, u"\u279DF\u1D67", u"\\vec{F_{y}}", {94, 435, 55, 36}, 15, {}, u"vector F sub y"},
    PaletteKey{"Button98", 5, u"m\u2081", u"m_{1}", {362, 387, 55, 36}, 15, {}, u"m sub 1"},
    PaletteKey{"Button99", 5, u"m\u2082", u"m_{2}", {429, 387, 55, 36}, 15, {}, u"m sub 2"},
    PaletteKey{"Button100", 5, u"m\u2083", u"m_{3}", {496, 387, 55, 36}, 15, {}, u"m sub 3"},
    PaletteKey{"Button109", 5, u"\u279DF\u209C", u"\\vec{F_{T}}", {161, 387, 55, 36}, 15, {}, u"vector F sub T"},
    PaletteKey{"Button110", 5, u"\u279DF\u2099", u"\\vec{F_{N}}", {228, 387, 55, 36}, 15, {}, u"vector F sub N"},
};
// clang-format on

// The number of buttons on `page`.
constexpr int keyCountOn(int page) {
    // Counts rows with a linear scan of the whole table. Because the function is constexpr, it
    // runs at compile time in the static_asserts below, so a wrong count stops the build. A page
    // outside 0 to kPageCount matches no row and gives 0.
    int count = 0;
    for (const PaletteKey& key : kPaletteKeys) {
        // For example, keyCountOn(2) matches the twelve Calculus rows and returns 12.
        if (key.page == page)
            ++count;
    }
    return count;
}

// Ties the table to PalettePanel::keys(), which is documented as holding 128 buttons. Adding or
// removing a row means changing this number and the count for that row's page below.
static_assert(kPaletteKeys.size() == 128);
// Per-page counts, keypad included: 33 + 28 + 12 + 18 + 16 + 21 = 128. Together with the total,
// this proves that every row's page lies between 0 and 5.
static_assert(keyCountOn(0) == 33 && keyCountOn(1) == 28 && keyCountOn(2) == 12 &&
              keyCountOn(3) == 18 && keyCountOn(4) == 16 && keyCountOn(5) == 21);

// The accessible description of a button: what it inserts, read as words, and how many empty
// slots that leaves to fill in.
QString describeSnippet(QStringView snippet);

// Every key's snippet with its name in words, in table order: what command completion offers
// for the command a snippet starts with.
QList<editor::Snippet> paletteSnippets();

} // namespace formulox::palette
