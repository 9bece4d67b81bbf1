// Which brackets the field marks, without a window: the pair at the caret, the ends without a
// partner, and that the colours they are shown in stay readable in light and dark palettes, as
// does the focus ring's.
#include "editor/bracketmarks.h"
#include "editor/syntaxcolours.h"
#include "layout/contrast.h"
#include "themepalettes.h"

#include <QTest>

using namespace formulox::editor;
using namespace formulox::layout;

namespace {

// The marked spans as their texts, in order, joined by "|".
QString marked(const QString& text, const QList<TokenSpan>& spans) {
    // Each span becomes its text, an '@' and its start offset, so a span of length 1 at 1 in
    // "a{b}c" reads "{@1"; an empty list gives the empty string that the rows with no mark expect.
    QStringList parts;
    for (const TokenSpan& span : spans)
        parts << text.mid(span.start, span.length) + u'@' + QString::number(span.start);
    return parts.join(u'|');
}

} // namespace

// QTest runs each slot that has a _data companion once per row, fetching that row's columns by
// name with QFETCH.
class TestBracketMarks : public QObject {
    Q_OBJECT
private slots:
    void caretPairAt_data();
    void caretPairAt();
    void unmatchedEnds_data();
    void unmatchedEnds();
    void coloursAreReadable_data();
    void coloursAreReadable();
    void contrastRatios();
    void focusRingStandsOut_data();
    void focusRingStandsOut();
};

void TestBracketMarks::caretPairAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    // A caret right before or right after a bracket selects the same pair, so carets 1 and 2
    // agree; the touched bracket is listed first and its partner second, which is why the rows
    // touching "}" read "}@3|{@1".
    QTest::newRow("before {") << "a{b}c" << 1 << "{@1|}@3";
    QTest::newRow("after {") << "a{b}c" << 2 << "{@1|}@3";
    QTest::newRow("before }") << "a{b}c" << 3 << "}@3|{@1";
    QTest::newRow("after }") << "a{b}c" << 4 << "}@3|{@1";
    QTest::newRow("inside, away from both") << "{abc}" << 2 << "";
    // Caret 3 in "(a)[b]" touches ")" at 2 before it and "[" at 3 after it; the expected value
    // takes the bracket after the caret.
    QTest::newRow("after one, before another: the one after") << "(a)[b]" << 3 << "[@3|]@5";
    QTest::newRow("nested, inner") << "{a{b}c}" << 2 << "{@2|}@4";
    // Caret 7 is just after the outer "}" at 6, so the outer pair is marked and the inner pair at
    // 2 and 4 is left alone.
    QTest::newRow("nested, outer") << "{a{b}c}" << 7 << "}@6|{@0";
    QTest::newRow("brackets") << "[x]" << 0 << "[@0|]@2";
    QTest::newRow("parentheses") << "f(x)" << 4 << ")@3|(@1";
    // A \left( … \right) pair marks four spans, each command and each delimiter: "\left" at 0, "("
    // at 5, "\right" at 9, ")" at 15; the next row shows a caret at 5, between \left and its "(",
    // marks the same group.
    QTest::newRow("on \\left(") << "\\left( x \\right)" << 0 << "\\left@0|(@5|\\right@9|)@15";
    QTest::newRow("between \\left and its delimiter")
        << "\\left( x \\right)" << 5 << "\\left@0|(@5|\\right@9|)@15";
    QTest::newRow("after \\right)") << "\\left( x \\right)" << 16 << "\\right@9|)@15|\\left@0|(@5";
    // The space after \left moves the delimiter "\{" to 6, and "\right\}" puts "\}" at 17 with no
    // space.
    QTest::newRow("\\left\\{ with a space")
        << "\\left \\{ x \\right\\}" << 0 << "\\left@0|\\{@6|\\right@11|\\}@17";
    // Caret 9 is on \middle, which belongs to the \left … \right group yet marks nothing by
    // itself.
    QTest::newRow("on \\middle: none") << "\\left( a \\middle| b \\right)" << 9 << "";
    QTest::newRow("across lines") << "{a\nb\n}" << 0 << "{@0|}@5";
    QTest::newRow("unmatched: none") << "a{b" << 1 << "";
    // Caret 2 touches the "}" at 1 before it and the unmatched "{" at 2 after it; since the
    // bracket after has no partner, the matched pair before is marked instead.
    QTest::newRow("unmatched after, matched before") << "{}{" << 2 << "}@1|{@0";
    QTest::newRow("in a comment") << "x % {a}" << 4 << "";
    // Backslash-escaped braces are literal characters, not brackets, so they pair with nothing.
    QTest::newRow("escaped \\{") << "\\{a\\}" << 0 << "";
    QTest::newRow("text argument braces") << "\\text{ab}" << 5 << "{@5|}@8";
    QTest::newRow("empty text") << "" << 0 << "";
}

void TestBracketMarks::caretPairAt() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    // caretPair works on the token list from latexTokens rather than on the raw text, and marked
    // turns its spans back into text for the comparison.
    QCOMPARE(marked(text, caretPair(latexTokens(text), caret)), expected);
}

void TestBracketMarks::unmatchedEnds_data() {
    QTest::addColumn<QString>("text");
    // Each expected list holds start offsets in the text; an unmatched \left, \right or \middle
    // lists both the command and its delimiter, e.g. "\left( a" gives 0 and 5.
    QTest::addColumn<QList<qsizetype>>("expected");
    QTest::newRow("all matched") << "\\frac{a}{(b)} [c]" << QList<qsizetype>{};
    QTest::newRow("open brace") << "{a" << QList<qsizetype>{0};
    QTest::newRow("close brace") << "a}" << QList<qsizetype>{1};
    QTest::newRow("nested, outer open") << "{{a}" << QList<qsizetype>{0};
    // The ")" at 4 lies inside the braces, so it cannot close the "(" at 0; both are reported,
    // while the braces at 2 and 5 still pair.
    QTest::newRow("a ) inside braces, its ( outside") << "(a{b)}" << QList<qsizetype>{0, 4};
    QTest::newRow("\\left without \\right") << "\\left( a" << QList<qsizetype>{0, 5};
    QTest::newRow("\\right without \\left") << "a \\right]" << QList<qsizetype>{2, 8};
    QTest::newRow("\\middle outside") << "a \\middle| b" << QList<qsizetype>{2, 9};
    QTest::newRow("\\left and \\right matched")
        << "\\left. a \\middle| b \\right\\}" << QList<qsizetype>{};
    QTest::newRow("escaped braces") << "\\{a" << QList<qsizetype>{};
    QTest::newRow("in a comment") << "a % {\nb" << QList<qsizetype>{};
    // Brackets pair across line breaks, so only the ")" at 6, after the third newline, is left
    // over.
    QTest::newRow("across lines") << "{\na\n}\n)" << QList<qsizetype>{6};
}

void TestBracketMarks::unmatchedEnds() {
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, expected);
    QCOMPARE(unmatchedStarts(latexTokens(text)), expected);
}

void TestBracketMarks::coloursAreReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << formulox::testing::lightPalette();
    QTest::newRow("dark") << formulox::testing::darkPalette();
}

void TestBracketMarks::coloursAreReadable() {
    QFETCH(QPalette, palette);
    // Base is the field's background and Text its plain text colour, the two each syntax colour is
    // checked against.
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const SyntaxColours colours = syntaxColours(palette);
    for (const QColor& colour :
         {colours.command, colours.comment, colours.prose, colours.unmatched}) {
        // 4.5:1 is the WCAG minimum contrast for normal text.
        QVERIFY2(contrastRatio(colour, base) >= 4.5, qPrintable(colour.name()));
        // Each stands apart from plain text.
        QVERIFY2(colour != text, qPrintable(colour.name()));
    }
    // pairBackground is checked the other way round: plain text drawn over it must stay readable,
    // and it must differ from Base so that the marked pair shows.
    QVERIFY(contrastRatio(text, colours.pairBackground) >= 4.5);
    QVERIFY(colours.pairBackground != base);
}

void TestBracketMarks::contrastRatios() {
    // Contrast ratios run from 1, a colour against itself, to 21, black against white; QCOMPARE
    // compares doubles with a fuzzy check.
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
    // WCAG's own examples: #767676 is the lightest grey readable on white, #777777 is not.
    QVERIFY(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) >= 4.5);
    QVERIFY(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white) < 4.5);
    // A colour already readable is kept; one too pale is moved toward the text colour.
    QCOMPARE(readableOn(QColor(0, 0, 0xff), Qt::white, Qt::black), QColor(0, 0, 0xff));
    // Pure yellow on white falls far short of 4.5; the checks below require that the result
    // becomes readable while keeping red equal to green and blue at 0, i.e. it is darkened toward
    // the black text colour without changing hue.
    const QColor yellow = readableOn(QColor(0xff, 0xff, 0), Qt::white, Qt::black);
    QVERIFY(contrastRatio(yellow, Qt::white) >= 4.5);
    QVERIFY(yellow.red() == yellow.green() && yellow.blue() == 0);
}

void TestBracketMarks::focusRingStandsOut_data() {
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("inside");
    QTest::addColumn<QColor>("outside");
    QTest::addColumn<double>("least");
    QTest::addColumn<QColor>("kept");
    // A default QColor is invalid, so "none" in the kept column means no exact ring colour is
    // expected, only that the accent was changed.
    const QColor none;
    // The accent kept where it already stands out.
    QTest::newRow("navy on white") << QColor(0, 0, 0x80) << QColor(Qt::white)
                                   << QColor(0xef, 0xef, 0xef) << 4.5 << QColor(0, 0, 0x80);
    // Darkened on a light button in a light window, lightened on a dark one.
    QTest::newRow("light") << QColor(0x30, 0x8c, 0xc6) << QColor(0xef, 0xef, 0xef)
                           << QColor(0xef, 0xef, 0xef) << 4.5 << none;
    // Here both sides are the same dark grey, so the ring has to be lightened to reach 4.5:1.
    QTest::newRow("dark") << QColor(0x2a, 0x82, 0xda) << QColor(0x35, 0x35, 0x35)
                          << QColor(0x35, 0x35, 0x35) << 4.5 << none;
    // A pale accent between the light field and a dark window: 4.5:1 against both is out of
    // reach, 3:1 is not.
    QTest::newRow("field in a dark window") << QColor(0xa0, 0xd0, 0xff) << QColor(0xe9, 0xfe, 0xff)
                                            << QColor(0x35, 0x35, 0x35) << 3.0 << none;
}

void TestBracketMarks::focusRingStandsOut() {
    QFETCH(QColor, accent);
    QFETCH(QColor, inside);
    QFETCH(QColor, outside);
    QFETCH(double, least);
    QFETCH(QColor, kept);
    // focusRingColour takes the accent and the colours on both sides of the ring; the ring must
    // reach the row's least ratio against each.
    const QColor ring = focusRingColour(accent, inside, outside);
    QVERIFY2(contrastRatio(ring, inside) >= least, qPrintable(ring.name()));
    QVERIFY2(contrastRatio(ring, outside) >= least, qPrintable(ring.name()));
    // With a valid kept colour the ring must be exactly that colour; otherwise it only has to
    // differ from the accent it started from.
    if (kept.isValid())
        QCOMPARE(ring, kept);
    else
        QVERIFY(ring != accent);
}

QTEST_GUILESS_MAIN(TestBracketMarks)
#include "tst_bracketmarks.moc"
