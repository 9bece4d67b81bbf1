// What the tokens alone find wrong with a formula, in the preview's words, without a window.
#include "editor/texfindings.h"

#include <QTest>

using formulox::editor::texFinding;

// Table-driven test of texFinding, which reads a formula's tokens and names at most one fault in
// the preview's words. Each row pairs a formula with the finding expected, an empty string meaning
// none, and findings() compares them. The sound rows cover parts that are not read, such as prose
// inside \text and a comment after %, and commands that the formula itself brings in with \require
// or \newcommand. Where a formula holds two faults, the row expects the one that comes first in
// the text.
class TestTexFindings : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
};

void TestTexFindings::findings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("finding"); // empty: none

    QTest::newRow("sound") << "F = ma" << QString();
    QTest::newRow("sound fraction") << "\\frac{1}{2} m v^{2}" << QString();
    QTest::newRow("sound delimiters") << "\\left( x \\right)" << QString();
    QTest::newRow("escaped braces") << "\\{ x \\}" << QString();
    QTest::newRow("a package loaded on first use") << "\\cancel{x} + \\ce{H2O}" << QString();
    QTest::newRow("prose is not read") << "\\text{see \\foo here}" << QString();
    QTest::newRow("a comment is not read") << "x % \\foo {" << QString();
    QTest::newRow("required package") << "\\require{physics} \\dv{x}{t}" << QString();
    QTest::newRow("own command") << "\\newcommand{\\R}{\\mathbb{R}} \\R" << QString();
    QTest::newRow("blanks") << QString::fromUtf16(u"\\sqrt{ \u20DE}") << QString();
    QTest::newRow("missing close brace") << "F = \\frac{1}{2"
                                         << "Missing close brace";
    QTest::newRow("extra close brace") << "x}"
                                       << "Extra close brace or missing open brace";
    QTest::newRow("left without right") << "\\left( x"
                                        << "Missing \\right or extra \\left";
    QTest::newRow("right without left") << "x \\right)"
                                        << "Extra \\right or missing \\left";
    QTest::newRow("unknown command") << "\\foo + 1"
                                     << "Undefined control sequence \\foo";
    // The open brace at index 2 comes before \foo, so the brace is reported even though it is only
    // known to be unclosed at the end of the text.
    QTest::newRow("the first in reading order") << "x^{ \\foo"
                                                << "Missing close brace";
    // The same two faults in the other order: \foo now comes first, so it wins.
    QTest::newRow("unknown command before a brace") << "\\foo x^{"
                                                    << "Undefined control sequence \\foo";
}

void TestTexFindings::findings() {
    QFETCH(QString, text);
    QFETCH(QString, finding);
    // value_or turns "no finding" into an empty string, which matches the empty cells of the
    // finding column.
    QCOMPARE(texFinding(text).value_or(QString()), finding);
}

QTEST_GUILESS_MAIN(TestTexFindings)
#include "tst_texfindings.moc"
