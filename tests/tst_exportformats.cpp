// The export formats without a helper: the repairs of MathJax's MathML, the standalone SVG,
// the PNG's size and the file name's format.
#include "export/imageexport.h"
#include "export/mathmlrepair.h"
#include "mathml3check.h"
#include "preview/svgrepair.h"

#include <QRegularExpression>
#include <QTest>
#include <limits>

using namespace formulox::exporting;
using namespace formulox::preview;

class TestExportFormats : public QObject {
    Q_OBJECT
private slots:
    void contentBecomesOneRow();
    void operatorNamesBecomeIdentifiers();
    void invisibleOperatorsAreDropped();
    void emptyScriptBaseBecomesEmptyRow();
    void charactersStayReferences();
    void repairsForImporters_data();
    void repairsForImporters();
    void mathML3CheckFindsWhatIsWrong_data();
    void mathML3CheckFindsWhatIsWrong();
    void otherTextIsLeftAlone();
    void svgStandsAlone();
    void pngIsTwiceThePreviewScale();
    void inkIsSearchedInABoundedPicture();
    void pngSizeIsBounded_data();
    void pngSizeIsBounded();
    void fileNamesChooseTheFormat();
    void pictureIsCroppedToItsInk();
};

// Each case checks that exportMathML wraps the content of <math> in a single <mrow> and re-indents
// it by two spaces a level, while the <math> tag keeps its own attributes.
void TestExportFormats::contentBecomesOneRow() {
    QCOMPARE(
        exportMathML(u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                     u"display=\"block\">\n  <mi>a</mi>\n  <mo>+</mo>\n  <mi>b</mi>\n</math>"),
        QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">\n"
                       "  <mrow>\n    <mi>a</mi>\n    <mo>+</mo>\n    <mi>b</mi>\n  </mrow>\n"
                       "</math>"));
    // A single element is wrapped too; a single row already is one.
    QCOMPARE(exportMathML(u"<math><mfrac><mn>1</mn><mn>2</mn></mfrac></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <mfrac>\n      <mn>1</mn>\n      <mn>2</mn>\n"
                            "    </mfrac>\n  </mrow>\n</math>"));
    // A lone MathJax row serves as the wrapping row itself, so it is not nested again, and its
    // data-mjx-texclass attribute is dropped.
    QCOMPARE(exportMathML(u"<math><mrow data-mjx-texclass=\"INNER\"><mi>a</mi><mo>+</mo>"
                          u"<mi>b</mi></mrow></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <mi>a</mi>\n    <mo>+</mo>\n    <mi>b</mi>\n"
                            "  </mrow>\n</math>"));
}

// An operator that only spells a name is rewritten as an identifier: "lim" in an <mo> with
// movablelimits becomes a bare <mi>lim</mi>, losing both attributes.
void TestExportFormats::operatorNamesBecomeIdentifiers() {
    const QString exported = exportMathML(
        u"<math><munder><mo data-mjx-texclass=\"OP\" movablelimits=\"true\">lim</mo>"
        u"<mrow data-mjx-texclass=\"ORD\"><mi>x</mi><mo stretchy=\"false\">&#x2192;</mo>"
        u"<mn>0</mn></mrow></munder><mi>x</mi></math>");
    // The arrow keeps stretchy="false" and stays the reference &#x2192;, and the texclass-only row
    // under the limit stays a row with its attribute gone.
    QCOMPARE(exported,
             QStringLiteral("<math>\n  <mrow>\n    <munder>\n      <mi>lim</mi>\n      <mrow>\n"
                            "        <mi>x</mi>\n        <mo stretchy=\"false\">&#x2192;</mo>\n"
                            "        <mn>0</mn>\n      </mrow>\n    </munder>\n    <mi>x</mi>\n"
                            "  </mrow>\n</math>"));
}

// The two cases show the dropped set: &#x2061; and &#x2062; are removed from rows, but &#x2065; at
// the top level is kept, so not every character near them goes.
void TestExportFormats::invisibleOperatorsAreDropped() {
    // Function application after sin, at the top and inside a fraction; invisible times.
    QCOMPARE(exportMathML(u"<math><mi>sin</mi><mo data-mjx-texclass=\"NONE\">&#x2061;</mo>"
                          u"<mi>x</mi><mfrac><mrow><mi>cos</mi><mo>&#x2061;</mo><mi>y</mi>"
                          u"</mrow><mrow><mi>a</mi><mo>&#x2062;</mo><mi>b</mi></mrow></mfrac>"
                          u"</math>"),
             QStringLiteral("<math>\n  <mrow>\n    <mi>sin</mi>\n    <mi>x</mi>\n    <mfrac>\n"
                            "      <mrow>\n        <mi>cos</mi>\n        <mi>y</mi>\n"
                            "      </mrow>\n      <mrow>\n        <mi>a</mi>\n"
                            "        <mi>b</mi>\n      </mrow>\n    </mfrac>\n  </mrow>\n"
                            "</math>"));
    // Visible operators stay, and so does an invisible one that is a script's argument.
    QCOMPARE(exportMathML(u"<math><msup><mo>&#x2061;</mo><mo>&#x2060;</mo></msup>"
                          u"<mo>&#x2212;</mo><mo>&#x2065;</mo></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <msup>\n      <mo>&#x2061;</mo>\n"
                            "      <mo>&#x2060;</mo>\n    </msup>\n    <mo>&#x2212;</mo>\n"
                            "    <mo>&#x2065;</mo>\n  </mrow>\n</math>"));
}

// Both an empty <mi></mi> and a self-closing <mi/> become <mrow></mrow> as a script's base, and
// the exponent's texclass-only row survives without its attribute.
void TestExportFormats::emptyScriptBaseBecomesEmptyRow() {
    QCOMPARE(exportMathML(u"<math><msup><mi></mi><mrow data-mjx-texclass=\"ORD\"><mn>2</mn>"
                          u"</mrow></msup><msub><mi/><mi>o</mi></msub></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <msup>\n      <mrow></mrow>\n"
                            "      <mrow>\n        <mn>2</mn>\n      </mrow>\n    </msup>\n"
                            "    <msub>\n      <mrow></mrow>\n      <mi>o</mi>\n    </msub>\n"
                            "  </mrow>\n</math>"));
    // An identifier with text is one.
    QCOMPARE(exportMathML(u"<math><msup><mi>x</mi><mn>2</mn></msup></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <msup>\n      <mi>x</mi>\n"
                            "      <mn>2</mn>\n    </msup>\n  </mrow>\n</math>"));
}

// Characters outside ASCII come out as hexadecimal references, &lt; stays escaped, and &#x1D465;,
// which lies beyond 16 bits, stays one reference rather than two halves.
void TestExportFormats::charactersStayReferences() {
    QCOMPARE(exportMathML(u"<math><mtext>&#xA0;a&lt;b</mtext><mi>&#x1D465;</mi></math>"),
             QStringLiteral("<math>\n  <mrow>\n    <mtext>&#xA0;a&lt;b</mtext>\n"
                            "    <mi>&#x1D465;</mi>\n  </mrow>\n</math>"));
}

namespace {

// The exported MathML without its indentation.
QString unindented(const QString& mathml) {
    // The pattern is static, so it is compiled once for every row of the data test. It strips each
    // newline together with the spaces that follow it, which is the exporter's indentation,
    // because the expected strings are written on one line.
    static const QRegularExpression indentation(QStringLiteral("\n *"));
    return QString(mathml).remove(indentation);
}

} // namespace

// Each row holds what MathJax puts inside <math>; the repaired result is expected inside the
// single <mrow> that exportMathML adds.
void TestExportFormats::repairsForImporters_data() {
    // Content of <math> as MathJax writes it, and of its one <mrow> as exported.
    QTest::addColumn<QString>("mathjax");
    QTest::addColumn<QString>("exported");
    // |x|, and |r||F| where MathJax sets each bar as a row of its own: fences paired in order.
    QTest::newRow("bars")
        << "<mo stretchy=\"false\">|</mo><mi>x</mi><mo stretchy=\"false\">|</mo>"
        << "<mo stretchy=\"false\" fence=\"true\" form=\"prefix\">|</mo><mi>x</mi>"
           "<mo stretchy=\"false\" fence=\"true\" form=\"postfix\">|</mo>";
    // Bars that MathJax wraps in rows of their own are unwrapped and paired in order. The first
    // two | become prefix and postfix, and then the two &#x2016; do the same, each gaining
    // fence="true" and a form after any attribute it already had.
    QTest::newRow("bars wrapped")
        << "<mrow data-mjx-texclass=\"ORD\"><mo stretchy=\"false\">|</mo></mrow><mi>r</mi>"
           "<mrow data-mjx-texclass=\"ORD\"><mo stretchy=\"false\">|</mo></mrow>"
           "<mrow data-mjx-texclass=\"ORD\"><mo>&#x2016;</mo></mrow><mi>F</mi>"
           "<mrow data-mjx-texclass=\"ORD\"><mo>&#x2016;</mo></mrow>"
        << "<mo stretchy=\"false\" fence=\"true\" form=\"prefix\">|</mo><mi>r</mi>"
           "<mo stretchy=\"false\" fence=\"true\" form=\"postfix\">|</mo>"
           "<mo fence=\"true\" form=\"prefix\">&#x2016;</mo><mi>F</mi>"
           "<mo fence=\"true\" form=\"postfix\">&#x2016;</mo>";
    // |\psi|^2: the pair and what it fences become the base of the square.
    QTest::newRow("bar with a script")
        << "<mi>x</mi><mrow data-mjx-texclass=\"ORD\"><mo>|</mo></mrow><mi>a</mi><mi>b</mi>"
           "<msup><mrow data-mjx-texclass=\"ORD\"><mo>|</mo></mrow><mn>2</mn></msup><mi>d</mi>"
        << "<mi>x</mi><msup><mrow><mo fence=\"true\" form=\"prefix\">|</mo><mi>a</mi><mi>b</mi>"
           "<mo fence=\"true\" form=\"postfix\">|</mo></mrow><mn>2</mn></msup><mi>d</mi>";
    // When the first bar is a script's base, no pair is formed, so all three elements pass through
    // unchanged.
    QTest::newRow("opening bar with a script left alone")
        << "<msup><mo>|</mo><mn>2</mn></msup><mi>a</mi><mo>|</mo>"
        << "<msup><mo>|</mo><mn>2</mn></msup><mi>a</mi><mo>|</mo>";
    // With three bars there is no way to pair them, so none of them is marked as a fence.
    QTest::newRow("odd bars left alone")
        << "<mi>a</mi><mo>|</mo><mi>b</mi><mo>|</mo><mi>c</mi><mo>|</mo>"
        << "<mi>a</mi><mo>|</mo><mi>b</mi><mo>|</mo><mi>c</mi><mo>|</mo>";
    // &#x2225; and &#x22A5; standing as operators between identifiers are not bars and keep their
    // <mo> unchanged.
    QTest::newRow("relations stay") << "<mi>E</mi><mo>&#x2225;</mo><mi>B</mi><mo>&#x2225;</mo>"
                                       "<mi>C</mi><mo>&#x22A5;</mo><mi>D</mi>"
                                    << "<mi>E</mi><mo>&#x2225;</mo><mi>B</mi><mo>&#x2225;</mo>"
                                       "<mi>C</mi><mo>&#x22A5;</mo><mi>D</mi>";
    // MathJax's OPEN and CLOSE classes map to prefix and postfix. The existing fence="false" is
    // rewritten to "true" in its place, and form is added last.
    QTest::newRow("\\lvert")
        << "<mo data-mjx-texclass=\"OPEN\" fence=\"false\" stretchy=\"false\">|</mo><mi>a</mi>"
           "<mo data-mjx-texclass=\"CLOSE\" fence=\"false\" stretchy=\"false\">|</mo>"
        << "<mo fence=\"true\" stretchy=\"false\" form=\"prefix\">|</mo><mi>a</mi>"
           "<mo fence=\"true\" stretchy=\"false\" form=\"postfix\">|</mo>";
    // An inner row that is not the top level stays a row but loses its class. The opening brace
    // gains fence, form and stretchy="true", and the empty closing <mo> gets form="postfix" after
    // its own attributes.
    QTest::newRow("cases")
        << "<mi>f</mi><mrow data-mjx-texclass=\"INNER\"><mo data-mjx-texclass=\"OPEN\">{</mo>"
           "<mtable columnalign=\"left left\"><mtr><mtd><mn>0</mn></mtd></mtr></mtable>"
           "<mo data-mjx-texclass=\"CLOSE\" fence=\"true\" stretchy=\"true\" symmetric=\"true\">"
           "</mo></mrow>"
        << "<mi>f</mi><mrow><mo fence=\"true\" form=\"prefix\" stretchy=\"true\">{</mo>"
           "<mtable columnalign=\"left left\"><mtr><mtd><mn>0</mn></mtd></mtr></mtable>"
           "<mo fence=\"true\" stretchy=\"true\" symmetric=\"true\" form=\"postfix\"></mo>"
           "</mrow>";
    // An operator that is a whole script argument, either alone or inside a texclass-only row,
    // becomes an <mi>. This holds for a subscript and for a superscript's base alike.
    QTest::newRow("\\perp as a script")
        << "<msub><mi>F</mi><mrow data-mjx-texclass=\"ORD\"><mo>&#x22A5;</mo></mrow></msub>"
           "<msub><mi>v</mi><mo>&#x2225;</mo></msub><msup><mo>&#x22A5;</mo><mn>2</mn></msup>"
        << "<msub><mi>F</mi><mrow><mi>&#x22A5;</mi></mrow></msub>"
           "<msub><mi>v</mi><mi>&#x2225;</mi></msub><msup><mi>&#x22A5;</mi><mn>2</mn></msup>";
    // An ASCII ^ over a base is replaced by the reference &#x2C6;, and accent="true" is appended
    // after the existing stretchy.
    QTest::newRow("\\hat") << "<mi>a</mi><mrow data-mjx-texclass=\"ORD\"><mover><mi>x</mi><mo "
                              "stretchy=\"false\">^</mo>"
                              "</mover></mrow>"
                           << "<mi>a</mi><mrow><mover><mi>x</mi><mo stretchy=\"false\" "
                              "accent=\"true\">&#x2C6;</mo></mover>"
                              "</mrow>";
    // Each over-mark gains accent="true": the arrow keeps its code, ~ becomes &#x2DC;, and a mark
    // that already carries accent="true" is left as it is.
    QTest::newRow("\\vec, \\tilde, \\dot, \\overline")
        << "<mover><mi>v</mi><mo stretchy=\"false\">&#x2192;</mo></mover>"
           "<mover><mi>f</mi><mo stretchy=\"false\">~</mo></mover>"
           "<mover><mi>x</mi><mo>&#x2D9;</mo></mover>"
           "<mover><mi>v</mi><mo accent=\"true\">&#x2015;</mo></mover>"
        << "<mover><mi>v</mi><mo stretchy=\"false\" accent=\"true\">&#x2192;</mo></mover>"
           "<mover><mi>f</mi><mo stretchy=\"false\" accent=\"true\">&#x2DC;</mo></mover>"
           "<mover><mi>x</mi><mo accent=\"true\">&#x2D9;</mo></mover>"
           "<mover><mi>v</mi><mo accent=\"true\">&#x2015;</mo></mover>";
    // An accent over a base that also has a script under it: the accent is the over-script,
    // the last; what stands under is left as it is.
    QTest::newRow("accent of <munderover>")
        << "<munderover><mi>x</mi><mi>n</mi><mo>^</mo></munderover>"
           "<munderover><mi>y</mi><mo>~</mo><mi>m</mi></munderover>"
        << "<munderover><mi>x</mi><mi>n</mi><mo accent=\"true\">&#x2C6;</mo></munderover>"
           "<munderover><mi>y</mi><mo>~</mo><mi>m</mi></munderover>";
    // \overset{\to}{x}: MathJax says the arrow is no accent; a letter over a base is none.
    QTest::newRow("overset stays") << "<mover><mi>x</mi><mo accent=\"false\">&#x2192;</mo></mover>"
                                      "<mover><mo>=</mo><mi>^</mi></mover>"
                                   << "<mover><mi>x</mi><mo accent=\"false\">&#x2192;</mo></mover>"
                                      "<mover><mo>=</mo><mi>^</mi></mover>";
    // Two-character colon operators are replaced by single character references, while a lone
    // colon stays as written.
    QTest::newRow(":=") << "<mi>x</mi><mo>:=</mo><mi>v</mi><mo>=:</mo><mo>::</mo><mo>:</mo>"
                        << "<mi>x</mi><mo>&#x2254;</mo><mi>v</mi><mo>&#x2255;</mo>"
                           "<mo>&#x2237;</mo><mo>:</mo>";
    // The &#x2006; between the name's parts is removed and the name becomes an <mi>. This happens
    // for the OP-class limsup under a script and for the plain <mo> liminf.
    QTest::newRow("\\limsup")
        << "<munder><mo data-mjx-texclass=\"OP\" movablelimits=\"true\">lim&#x2006;sup</mo>"
           "<mi>n</mi></munder><mo>lim&#x2006;inf</mo>"
        << "<munder><mi>limsup</mi><mi>n</mi></munder><mi>liminf</mi>";
    // A labeled row becomes a plain <mtr>: its label cell moves from the first position to the
    // last and keeps its id.
    QTest::newRow("numbered equation")
        << "<mtable displaystyle=\"true\"><mlabeledtr><mtd id=\"mjx-eqn:1\"><mtext>(1)</mtext>"
           "</mtd><mtd><mi>F</mi></mtd></mlabeledtr></mtable><mi>x</mi>"
        << "<mtable displaystyle=\"true\"><mtr><mtd><mi>F</mi></mtd><mtd id=\"mjx-eqn:1\">"
           "<mtext>(1)</mtext></mtd></mtr></mtable><mi>x</mi>";
    // Attributes that MathML 3 does not define on an element are removed: data-* attributes,
    // stretchy on <mi>, an empty frame and rowspacing on <mtd>. Attributes it does define, such as
    // width, columnspacing, columnalign and scriptlevel, are kept.
    QTest::newRow("attributes MathML 3 does not define")
        << "<mpadded data-padding=\"1\" width=\"1em\"><mi mathvariant=\"normal\" "
           "stretchy=\"true\">A</mi></mpadded><mtable frame=\"\" columnspacing=\"1em\" "
           "data-frame-styles=\"\"><mtr><mtd columnalign=\"left\" rowspacing=\"1\"><mi>a</mi>"
           "</mtd></mtr></mtable><mstyle scriptlevel=\"0\"><mspace width=\"0.167em\" "
           "data-x=\"1\"></mspace></mstyle>"
        << "<mpadded width=\"1em\"><mi mathvariant=\"normal\">A</mi></mpadded>"
           "<mtable columnspacing=\"1em\"><mtr><mtd columnalign=\"left\"><mi>a</mi></mtd></mtr>"
           "</mtable><mstyle scriptlevel=\"0\"><mspace width=\"0.167em\"></mspace></mstyle>";
}

void TestExportFormats::repairsForImporters() {
    QFETCH(QString, mathjax);
    QFETCH(QString, exported);
    // Only the content matters here, so the indentation is removed from the export before
    // comparing it with the one-line expectation.
    QCOMPARE(unindented(exportMathML(QStringLiteral("<math>%1</math>").arg(mathjax))),
             QStringLiteral("<math><mrow>%1</mrow></math>").arg(exported));
}

// Each row pairs a document with the exact list of messages the checker is expected to return, in
// order; an empty list means the document is valid.
void TestExportFormats::mathML3CheckFindsWhatIsWrong_data() {
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("valid") << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                              "display=\"block\"><mrow><mfrac><mi>a</mi><mn>2</mn></mfrac>"
                              "<mo fence=\"true\" form=\"prefix\">|</mo></mrow></math>"
                           << QStringList();
    QTest::newRow("MathJax's attribute")
        << "<math><mpadded data-padding=\"1\"><mi>a</mi></mpadded></math>"
        << QStringList{"<mpadded> has no attribute data-padding"};
    // One empty attribute can break two rules at once, so both messages are expected, with the
    // emptiness reported first.
    QTest::newRow("empty frame") << "<math><mtable frame=\"\"></mtable></math>"
                                 << QStringList{"<mtable frame> is empty",
                                                "<mtable frame=\"\"> is no value of it"};
    QTest::newRow("attribute of another element")
        << "<math><mi accent=\"true\">a</mi></math>" << QStringList{"<mi> has no attribute accent"};
    QTest::newRow("value") << "<math><mo form=\"pre\">(</mo></math>"
                           << QStringList{"<mo form=\"pre\"> is no value of it"};
    QTest::newRow("arguments") << "<math><mfrac><mi>a</mi><mi>b</mi><mi>c</mi></mfrac></math>"
                               << QStringList{"<mfrac> has 3 arguments, not 2"};
    QTest::newRow("element") << "<math><mfoo/></math>"
                             << QStringList{"<mfoo> is no MathML 3 presentation element"};
    QTest::newRow("text in a row")
        << "<math><mrow>a</mrow></math>" << QStringList{"<mrow> holds text"};
    // A parse failure is reported as a single message: the fixed prefix followed by the XML
    // reader's own error text.
    QTest::newRow("not XML") << "<math><mi>a</math>"
                             << QStringList{"not well-formed XML: Opening and ending tag "
                                            "mismatch."};
}

void TestExportFormats::mathML3CheckFindsWhatIsWrong() {
    QFETCH(QString, mathml);
    QFETCH(QStringList, problems);
    // QStringList comparison is ordered, so the checker must report problems in exactly this
    // sequence.
    QCOMPARE(formulox::testing::mathML3Problems(mathml), problems);
}

// A root other than <math>, and <math> without its closing tag, are both returned unchanged rather
// than being wrapped or re-indented.
void TestExportFormats::otherTextIsLeftAlone() {
    QCOMPARE(exportMathML(u"<svg><g/></svg>"), QStringLiteral("<svg><g/></svg>"));
    QCOMPARE(exportMathML(u"<math><mi>x</mi>"), QStringLiteral("<math><mi>x</mi>"));
}

// The expected sizes come from the viewBox at 0.012 pt a unit (12 pt an em of 1000 units), not
// from the ex values: 778 gives 9.336pt and 705 gives 8.46pt. The style is dropped, currentColor
// becomes black, and an XML declaration and a final newline are added.
void TestExportFormats::svgStandsAlone() {
    const QByteArray svg = standaloneSvg(QStringLiteral(
        "<svg style=\"vertical-align: -0.05ex;\" xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"1.76ex\" height=\"1.5ex\" role=\"img\" focusable=\"false\" "
        "viewBox=\"0 -683 778 705\"><g stroke=\"currentColor\" fill=\"currentColor\">"
        "<path d=\"M0 0L10 10\"/></g></svg>"));
    QCOMPARE(svg, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                             "<svg width=\"9.336pt\" height=\"8.46pt\" "
                             "xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
                             "focusable=\"false\" viewBox=\"0 -683 778 705\"><g stroke=\"black\" "
                             "fill=\"black\"><path d=\"M0 0L10 10\"/></g></svg>\n"));
}

// At 48 pixels an em, a unit is 0.048 pixels. So 1000 by 500 units is 48 by 24 pixels, and 778 by
// 705 units is 37.344 by 33.84 pixels.
void TestExportFormats::pngIsTwiceThePreviewScale() {
    // 48 pixels an em, an em 12 points (a sixth of an inch): 288 pixels an inch.
    QCOMPARE(PictureStyle().dotsPerInch(), 288.0);
    QCOMPARE(pngSize({1000, 500}), QSize(48, 24));
    QCOMPARE(pngSize({778, 705}), QSize(38, 34)); // 37.3 and 33.8, rounded up
}

// The rows trace 0.048 pixels a unit with rounding up. 83333.3 units give 3999.998, which rounds
// up to 4000, and 4000 squared is exactly 16,000,000 pixels. 83354.2 units give 4001.0016, which
// rounds up to 4002 rows, 8000 pixels over the limit.
void TestExportFormats::pngSizeIsBounded_data() {
    QTest::addColumn<QSizeF>("viewBox");
    QTest::addColumn<QSize>("size"); // empty for none
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("tiny, rounded up to a pixel") << QSizeF(1, 1) << QSize(1, 1);
    QTest::newRow("16 megapixels") << QSizeF(83333.3, 83333.3) << QSize(4000, 4000);
    QTest::newRow("two rows over 16 megapixels") << QSizeF(83333.3, 83354.2) << QSize();
    // 682600 units × 0.048 = 32764.8, which rounds up to 32765 and is accepted. 682687.5 units
    // give 32769, past the 32,767-pixel side, so that size is refused.
    QTest::newRow("the widest side") << QSizeF(682600, 1000) << QSize(32765, 48);
    QTest::newRow("a side too wide") << QSizeF(682687.5, 1000) << QSize();
    // 300 em is 14400 pixels a side, about 207 megapixels, which is far over the area limit even
    // though each side fits.
    QTest::newRow("300 em square") << QSizeF(300000, 300000) << QSize();
    QTest::newRow("10^9 em, past int") << QSizeF(1e12, 1e12) << QSize();
    // A zero, negative, NaN or infinite side yields no size at all.
    QTest::newRow("empty") << QSizeF(0, 1000) << QSize();
    QTest::newRow("negative") << QSizeF(-1000, 1000) << QSize();
    QTest::newRow("not a number") << QSizeF(nan, 1000) << QSize();
    QTest::newRow("infinite") << QSizeF(inf, 1000) << QSize();
}

// Ink search does not refuse large pictures as the PNG does; it scales them down to fit the same
// area and side limits.
void TestExportFormats::inkIsSearchedInABoundedPicture() {
    // At the PNG's scale while that stays within a PNG's limits; larger ones at most 16
    // megapixels and 32,767 pixels a side.
    QCOMPARE(inkSearchSize({1000, 500}), std::optional<QSize>(QSize(48, 24)));
    const std::optional<QSize> big = inkSearchSize({300000, 300000});
    // 4,000 pixels a side, give or take the rounding up.
    QVERIFY(big && big->width() >= 4000 && big->width() <= 4001 && big->height() == big->width());
    // The width of 1e7 units would be 480000 pixels, so it is capped at 32767. The height then
    // follows the same scale: 1500 × 32767 / 1e7 ≈ 4.92, which rounds up to 5.
    const std::optional<QSize> wide = inkSearchSize({1e7, 1500});
    QVERIFY(wide && wide->width() == 32767 && wide->height() == 5);
    // Degenerate sizes still give nothing, just as in pngSize.
    QCOMPARE(inkSearchSize({0, 10}), std::nullopt);
    QCOMPARE(inkSearchSize({std::numeric_limits<double>::infinity(), 10}), std::nullopt);
}

void TestExportFormats::pngSizeIsBounded() {
    QFETCH(QSizeF, viewBox);
    QFETCH(QSize, size);
    // An absent size is turned into an empty QSize so that it can be compared with the rows that
    // expect none.
    QCOMPARE(pngSize(viewBox).value_or(QSize()), size);
}

// Only the last suffix decides, and it is matched without regard to case. A name that is just
// "png", with no dot, has no suffix and is unknown.
void TestExportFormats::fileNamesChooseTheFormat() {
    QCOMPARE(imageFormatOf(u"/tmp/formula.png"), ImageFormat::Png);
    QCOMPARE(imageFormatOf(u"Formula.PNG"), ImageFormat::Png);
    QCOMPARE(imageFormatOf(u"a.svg"), ImageFormat::Svg);
    QCOMPARE(imageFormatOf(u"a.svg.jpg"), ImageFormat::Unknown);
    QCOMPARE(imageFormatOf(u"png"), ImageFormat::Unknown);
}

// The picture is the area at the PNG scale: 3000 × 0.048 = 144 and 2000 × 0.048 = 96 pixels. Pixel
// x maps to -500 + x / 0.048, so 24 maps to 0 and 72 maps to 1000; pixel y maps to -1500 + y /
// 0.048, so 48 maps to -500 and 96 maps to 500.
void TestExportFormats::pictureIsCroppedToItsInk() {
    // Ink found in a picture of the area (-500, -1500, 3000, 2000) drawn at 0.048 pixels a
    // unit: pixels 24 to 71 across, 48 to 95 down, which are units 0 to 1000 and -500 to 500;
    // 2 preview pixels (83.33 units) of margin around them.
    QImage drawn(144, 96, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // A fully transparent picture has no ink and gives an empty rectangle.
    QCOMPARE(inkBounds(drawn), QRect());
    for (int y = 48; y < 96; ++y) {
        for (int x = 24; x < 72; ++x)
            drawn.setPixelColor(x, y, QColor(0, 0, 0, x == 24 ? 1 : 255));
    }
    const QRect ink = inkBounds(drawn);
    QCOMPARE(ink, QRect(24, 48, 48, 48));
    const QRectF box = inkViewBox(ink, QRectF(-500, -1500, 3000, 2000), 0.048);
    // The preview draws at half the PNG scale, 0.024 pixels a unit, so the 2-pixel margin is 2 /
    // 0.024 ≈ 83.33 units on each side.
    const double margin = 2 / 0.024;
    QCOMPARE(box, QRectF(0, -500, 1000, 1000).adjusted(-margin, -margin, margin, margin));
    // With no ink, the whole area is returned unchanged instead of an empty box.
    QCOMPARE(inkViewBox(QRect(), QRectF(1, 2, 3, 4), 0.048), QRectF(1, 2, 3, 4));

    // The SVG shows the box, at its size in points, set on the line of text by its baseline:
    // the box ends 300 units (3.6 pt) above it.
    const QByteArray svg =
        withViewBox("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                    "viewBox=\"0 -750 1000 1000\"><path d=\"M0 0\"/></svg>",
                    QRectF(-100, -800, 1250, 500));
    // 1250 units × 0.012 = 15pt and 500 units give 6pt. The box ends at -800 + 500 = -300, which
    // is 300 units or 3.6pt above the baseline at 0. The old width, height and viewBox are
    // replaced, and the style is placed first.
    QCOMPARE(svg, QByteArray("<svg style=\"vertical-align: 3.6pt\" width=\"15pt\" height=\"6pt\" "
                             "xmlns=\"http://www.w3.org/2000/svg\" "
                             "viewBox=\"-100 -800 1250 500\"><path d=\"M0 0\"/></svg>"));
    // Reading the viewBox back from the rewritten SVG gives exactly the rectangle that was set.
    QCOMPARE(viewBoxRect(svg), QRectF(-100, -800, 1250, 500));
}

// The slots run without any application object being constructed.
QTEST_APPLESS_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
