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
//   - MathJax's own data-mjx-* attributes mean nothing elsewhere and are dropped.
//
// tst_libreoffice imports the exported MathML into LibreOffice Math and reads back its formula
// text. There \vec's <mover> reads as an arrow set above (F csup toward); LibreOffice has no
// reading of <mspace> (\,) and leaves the gap out.
#pragma once

#include <QString>
#include <QStringView>

namespace formulox::preview {

// The exported MathML for `mathjax`, the MathML MathJax wrote for a formula: indented like
// MathJax's, every character beyond ASCII written as a character reference. Text that is no
// MathML comes back unchanged.
QString exportMathML(QStringView mathjax);

} // namespace formulox::preview
