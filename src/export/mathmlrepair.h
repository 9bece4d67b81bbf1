// MathML for other programs: MathJax's presentation MathML made into what office suites import
// as a native equation (LibreOffice's Tools ▸ Import MathML from Clipboard and a paste into
// Math, Word's paste).
//
// MathJax writes MathML for browsers, which forgive what the importers do not:
//   - LibreOffice Math expects the content of <math> to be one <mrow>; it sets each of several
//     top-level elements on a line of its own;
//   - MathJax writes operator names (lim, max, ...) as <mo>, which the importers take for an
//     operator symbol (LibreOffice keeps only its first letter); as <mi> they read as the word
//     they are;
//   - LibreOffice keeps an invisible operator (U+2061 after sin, ...) as a character of the
//     formula, so they are dropped; sin before it stays an upright word;
//   - the empty <mi></mi> MathJax writes as the base of a script without one (^{2}) reads in
//     LibreOffice as a stray attribute (nitalic ^ 2); an empty <mrow> is its { } ^ 2;
//   - fences: LibreOffice takes a bar for one only when it says so (| as a prefix, then a
//     postfix fence: lline and rline; bare, mline, a stray divides); \left, \right, \lvert and
//     the fences of matrices are marked so too, \left\{ of cases as stretchy, so that the
//     empty closing fence of cases is its right none. Bars pair in order within a row; an odd
//     number of them is left alone;
//   - ⊥ and ∥ alone as a script or a scripted base (F_{\perp}) are identifiers, not relations;
//   - an operator of several characters reads as its first (x : v t for x := vt): :=, =: and
//     :: are written as the one character that means them (≔, ≕, ∷);
//   - an operator name with a space in it (MathJax's lim&#x2006;sup) is written as one word,
//     which LibreOffice knows (limsup); with the space, lim is an operator without argument;
//   - accents (\vec, \hat, \bar, \dot, ...) carry accent="true" on their operator, so
//     browsers set them close over the base; ^ and ~ become the spacing accents U+02C6 and
//     U+02DC (LibreOffice reads a bare ^ as a superscript without base). LibreOffice 7.4 drops
//     the accent of a <mover> that has any attribute at all, so <mover accent> is not written;
//   - LibreOffice reads the number of a numbered equation (<mlabeledtr>, first cell) as cells
//     of their own; a plain row with the number as its last cell reads as the equation and
//     its number;
//   - only the attributes MathML 3 defines for each element stay: MathJax's own data-mjx-*
//     attributes and any other mean nothing elsewhere and fail a MathML 3 schema.
//
// The text of the formula is never changed: only its MathML rendering is.
//
// tst_libreoffice imports the exported MathML into LibreOffice Math, reads back its formula
// text and draws it to PDF, where an error mark (¿) or a lost character shows. There \vec's
// <mover> reads as an arrow set above (F csup toward); LibreOffice has no reading of <mspace>
// (\,) and leaves the gap out.
#pragma once

#include <QString>
#include <QStringView>

namespace formulox::exporting {

// The exported MathML for `mathjax`, the MathML MathJax wrote for a formula: indented like
// MathJax's, every character beyond ASCII written as a character reference. Text that is no
// MathML comes back unchanged.
QString exportMathML(QStringView mathjax);

} // namespace formulox::exporting
