// The preview's pure logic: the helper's wire format, the placeholder slots, the flattening of
// nested SVG, where the preview and its formula go, and finding the helper.
#include "preview/helperlocation.h"
#include "preview/previewlayout.h"
#include "preview/previewprotocol.h"
#include "preview/svgrepair.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace formulox::preview;

// Each private slot is a Qt Test case; a slot ending in _data fills a table of rows, and the slot
// of the same name without the suffix runs once per row, reading each column with QFETCH.
class TestPreviewCore : public QObject {
    Q_OBJECT
private slots:
    void requestIsOneJsonLine();
    void decodesEveryMessage_data();
    void decodesEveryMessage();
    void placeholdersBecomeSlots_data();
    void placeholdersBecomeSlots();
    void flatteningPlacesAndClipsNestedContent();
    void svgWithoutNestingIsUnchanged();
    void sizeIsTheViewBox_data();
    void sizeIsTheViewBox();
    void gapOpensAsTheWindowGrows();
    void formulaIsCentredScaledDownAndSnapped_data();
    void formulaIsCentredScaledDownAndSnapped();
    void placementSnapsAndRefusesNoSize();
    void zoomGoesInSteps_data();
    void zoomGoesInSteps();
    void helperIsFoundOrTheMissingPieceNamed();
};

// The TeX holds a newline, quotes and backslashes, so JSON escaping must keep the whole request on
// one line, with the trailing newline as its only newline, and the text must come back unchanged.
void TestPreviewCore::requestIsOneJsonLine() {
    const QByteArray line = encodeRequest(7, u"a\nb \"c\" \\frac");
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    QCOMPARE(object.value("id").toInteger(), 7);
    QCOMPARE(object.value("tex").toString(), QStringLiteral("a\nb \"c\" \\frac"));
    QVERIFY(!object.contains("speech"));
    // The words for the formula asked for as well.
    const QJsonObject spoken = QJsonDocument::fromJson(encodeRequest(8, u"x", true)).object();
    QCOMPARE(spoken.value("speech"), QJsonValue(true));
}

void TestPreviewCore::decodesEveryMessage_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("speech");
    using Kind = HelperMessage::Kind;
    // The id column is -1 in every row whose line carries no id, so -1 is what decodeMessage
    // leaves when none is named.
    QTest::newRow("ready") << QByteArray(R"({"ready":true})") << int(Kind::Ready) << -1LL
                           << QString() << QString();
    // Only the fatal value "node" becomes MissingNode; the "packages" row shows that another fatal
    // value falls to Garbled, and its message is not copied into error.
    QTest::newRow("no node") << QByteArray(R"({"fatal":"node","message":"old"})")
                             << int(Kind::MissingNode) << -1LL << QString() << QString();
    QTest::newRow("other fatal") << QByteArray(R"({"fatal":"packages","message":"x"})")
                                 << int(Kind::Garbled) << -1LL << QString() << QString();
    QTest::newRow("formula") << QByteArray(R"({"id":3,"svg":"<svg/>","mathml":"<math/>"})")
                             << int(Kind::Answer) << 3LL << QString() << QString();
    // A TeX error is still an Answer to its request; only the error field tells it apart from a
    // typeset formula.
    QTest::newRow("tex error") << QByteArray(R"({"id":4,"error":"Missing close brace"})")
                               << int(Kind::Answer) << 4LL << QStringLiteral("Missing close brace")
                               << QString();
    // An svg without an id cannot be matched to a request, so it is Garbled, as is a line that is
    // not JSON at all.
    QTest::newRow("no id") << QByteArray(R"({"svg":"<svg/>"})") << int(Kind::Garbled) << -1LL
                           << QString() << QString();
    QTest::newRow("not json") << QByteArray("Warning: something") << int(Kind::Garbled) << -1LL
                              << QString() << QString();
    QTest::newRow("speech") << QByteArray(R"({"id":5,"speech":"E equals m c squared"})")
                            << int(Kind::Speech) << 5LL << QString()
                            << QStringLiteral("E equals m c squared");
    QTest::newRow("speech without an id")
        << QByteArray(R"({"speech":"x"})") << int(Kind::Garbled) << -1LL << QString() << QString();
    // An empty speech is Garbled even though its id 6 is still read and returned.
    QTest::newRow("empty speech") << QByteArray(R"({"id":6,"speech":""})") << int(Kind::Garbled)
                                  << 6LL << QString() << QString();
}

void TestPreviewCore::decodesEveryMessage() {
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QString, error);
    QFETCH(QString, speech);
    const HelperMessage message = decodeMessage(line);
    QCOMPARE(int(message.kind), kind);
    QCOMPARE(message.id, id);
    QCOMPARE(message.error, error);
    QCOMPARE(message.speech, speech);
}

void TestPreviewCore::placeholdersBecomeSlots_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("tex");
    // U+20DE, the combining enclosing square, marks a slot; in math each mark becomes {\square},
    // braced into a single group.
    QTest::newRow("fraction") << QStringLiteral("\\frac{ \u20DE}{ \u20DE}")
                              << QStringLiteral("\\frac{ {\\square}}{ {\\square}}");
    QTest::newRow("before a letter")
        << QStringLiteral("= \u20DE\\hat{x}") << QStringLiteral("= {\\square}\\hat{x}");
    // Inside a text-mode command the slot becomes $\square$ instead, because \square is a math
    // symbol and text mode needs the dollars to reach it.
    QTest::newRow("inside text") << QStringLiteral("\\text{ \u20DE}")
                                 << QStringLiteral("\\text{ $\\square$}");
    QTest::newRow("after text") << QStringLiteral("\\text{a} \u20DE")
                                << QStringLiteral("\\text{a} {\\square}");
    // Dollars inside \text switch back to math, so the mark in the superscript gets braces and the
    // mark after the closing dollar gets dollars again.
    QTest::newRow("math inside text") << QStringLiteral("\\text{a $x^{ \u20DE}$ \u20DE}")
                                      << QStringLiteral("\\text{a $x^{ {\\square}}$ $\\square$}");
    QTest::newRow("every command MathJax sets as text")
        << QStringLiteral("\\textup{ \u20DE}\\emph{ \u20DE}\\fbox{ \u20DE}")
        << QStringLiteral("\\textup{ $\\square$}\\emph{ $\\square$}\\fbox{ $\\square$}");
    QTest::newRow("a math font is math")
        << QStringLiteral("\\mathrm{ \u20DE}") << QStringLiteral("\\mathrm{ {\\square}}");
    // Everything after an unescaped percent sign is a TeX comment and is returned untouched,
    // including the mark and the unclosed brace.
    QTest::newRow("a comment is passed as it is")
        << QStringLiteral("x % \\text{ \u20DE") << QStringLiteral("x % \\text{ \u20DE");
    // A mark that follows a letter directly gains a space before its braces: x followed by the
    // mark becomes x {\square}.
    QTest::newRow("lone mark") << QStringLiteral("x\u20DE") << QStringLiteral("x {\\square}");
    QTest::newRow("no mark") << QStringLiteral("v=v_{o}+at") << QStringLiteral("v=v_{o}+at");
}

void TestPreviewCore::placeholdersBecomeSlots() {
    QFETCH(QString, expression);
    QFETCH(QString, tex);
    QCOMPARE(withVisibleSlots(expression), tex);
}

void TestPreviewCore::flatteningPlacesAndClipsNestedContent() {
    // A 100-unit square stretched 4 times across, then clipped to the box 0..200 of its view.
    const QByteArray svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 500 100">)svg"
        R"svg(<g transform="translate(10,0)">)svg"
        R"svg(<svg width="200" height="100" x="50" y="0" viewBox="100 0 200 100">)svg"
        R"svg(<path d="M0 0H100V100H0Z" transform="scale(4,1)"></path>)svg"
        R"svg(</svg></g></svg>)svg";
    // The nested svg sits at x 50 and shows the view from 100 to 300 at scale 1, so its content
    // moves by 50 - 100 = -50; the flattened output must apply that move and the clip itself.
    const QByteArray flat = flattenNestedSvg(svg);
    QVERIFY(!flat.contains("<svg width"));
    QCOMPARE(flat.count("<svg"), 1);
    QVERIFY(flat.contains(R"svg(<g transform="translate(10,0)">)svg"));
    // The square covers 0..400 in the view; the view 100..300 lands at 50..250: clipped there.
    const qsizetype d = flat.indexOf(" d=\"") + 4;
    const QString data = QString::fromUtf8(flat.mid(d, flat.indexOf('"', d) - d));
    QVERIFY2(data.contains(u"50 0") && data.contains(u"250 100"), qPrintable(data));
    // Without the clip, the stretched square from 0 to 400, moved by -50, would run from -50 to
    // 350; neither number may appear, so the path must have been cut at 50 and 250.
    QVERIFY2(!data.contains(u"350") && !data.contains(u"-50"), qPrintable(data));
}

void TestPreviewCore::svgWithoutNestingIsUnchanged() {
    const QByteArray plain = R"(<svg viewBox="0 0 1 1"><path d="M0 0L1 1"></path></svg>)";
    // Input with no nested svg comes back byte for byte, and so does input that is not well-formed
    // SVG, instead of an error or an empty result.
    QCOMPARE(flattenNestedSvg(plain), plain);
    QCOMPARE(flattenNestedSvg("not svg <svg <svg"), QByteArray("not svg <svg <svg"));
}

void TestPreviewCore::sizeIsTheViewBox_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QSizeF>("size"); // empty for none
    const QByteArray start = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
    // The size is taken from the third and fourth viewBox numbers, 1008.6 by 894.9; the ex width
    // and height and the negative minimum y play no part.
    QTest::newRow("formula") << start + R"(width="2.282ex" height="2.025ex" )"
                                        R"(viewBox="0 -883.9 1008.6 894.9"><g/></svg>)"
                             << QSizeF(1008.6, 894.9);
    QTest::newRow("tagged formula")
        << start + R"(width="12.596ex" height="2.262ex" viewBox="0 -750 5567.6 1000"/>)"
        << QSizeF(5567.6, 1000);
    QTest::newRow("as wide as a page")
        << start + R"(style="min-width: 12.596ex;" width="100%" height="2.262ex"><g/></svg>)"
        << QSizeF();
    // A zero or negative size, inf, a word, or a list of three numbers is each rejected as a
    // whole, not read in part.
    QTest::newRow("no width") << start + R"(viewBox="0 0 0 10"/>)" << QSizeF();
    QTest::newRow("negative") << start + R"(viewBox="0 0 10 -1"/>)" << QSizeF();
    QTest::newRow("infinite") << start + R"(viewBox="0 0 inf 10"/>)" << QSizeF();
    QTest::newRow("not a number") << start + R"(viewBox="0 0 ten 10"/>)" << QSizeF();
    QTest::newRow("three numbers") << start + R"(viewBox="0 10 10"/>)" << QSizeF();
    QTest::newRow("no svg") << QByteArray(R"(<html viewBox="0 0 10 10"/>)") << QSizeF();
    QTest::newRow("no xml") << QByteArray("<svg") << QSizeF();
}

void TestPreviewCore::sizeIsTheViewBox() {
    QFETCH(QByteArray, svg);
    QFETCH(QSizeF, size);
    QCOMPARE(viewBoxSize(svg).value_or(QSizeF()), size);
}

void TestPreviewCore::gapOpensAsTheWindowGrows() {
    const PreviewGeometry design = previewGeometry({681, 512});
    QVERIFY(design.preview.isEmpty());
    QVERIFY(design.toggleFits);
    QCOMPARE(design.toggle.bottom() + 1, 299); // above the tab panel at 301
    QVERIFY(design.toggle.top() > kKeypadBottom);

    // Adding exactly kPreviewHeight to the window's height gives the preview its full height,
    // starting at y 281 and spanning x 20 to 657.
    const PreviewGeometry grown = previewGeometry({681, 512 + kPreviewHeight});
    QCOMPARE(grown.preview, QRect(20, 281, 638, kPreviewHeight));
    // The toggle moves down by the same kPreviewHeight. Its top is 282 + kPreviewHeight and the
    // preview's last row is 280 + kPreviewHeight, so row 281 + kPreviewHeight stays clear between
    // them.
    QCOMPARE(grown.toggle.top(), 282 + kPreviewHeight);
    QVERIFY(grown.preview.bottom() < grown.toggle.top());

    // Too short for the toggle to clear the keypad.
    QVERIFY(!previewGeometry({677, 500}).toggleFits);
}

void TestPreviewCore::formulaIsCentredScaledDownAndSnapped_data() {
    QTest::addColumn<QSizeF>("natural");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("placed");

    // Natural sizes are at 24 px per em; no formula shrinks below 18 px per em (0.75).
    QTest::newRow("fits: centred")
        << QSizeF(100, 40) << QRectF(0, 0, 300, 100) << 1.0 << QRectF(100, 30, 100, 40);
    // Fitting 600 into 500 scales by 5/6, giving 500 by 500/12 = 41.67; y = 10 + (100 - 41.67) / 2
    // = 39.17 is rounded to 39, while the size is not rounded.
    QTest::newRow("a little too wide: shrunk to fit")
        << QSizeF(600, 50) << QRectF(10, 10, 500, 100) << 1.0 << QRectF(10, 39, 500, 500.0 / 12);
    // Fitting would need a scale of 0.5, which is below the floor. At the floor of 0.5625 of the
    // natural size the formula is 562.5 by 28.125 and is still too wide, so it starts at the left
    // edge; y = 10 + 35.94 is rounded to 46.
    QTest::newRow("far too wide: shrunk to 18 px per em, from the left edge")
        << QSizeF(1000, 50) << QRectF(10, 10, 500, 100) << 1.0
        << QRectF(10, 46, 562.5, 28.125); // 18 of 32 pixels an em
    QTest::newRow("zoomed in: twice the size")
        << QSizeF(100, 40) << QRectF(0, 0, 300, 100) << 2.0 << QRectF(50, 10, 200, 80);
    // At zoom 3 the formula would be 300 by 120, so it is shrunk by 100/120 to 250 by 100 and
    // centred at x 25.
    QTest::newRow("zoomed in past the area: shrunk to fit")
        << QSizeF(100, 40) << QRectF(0, 0, 300, 100) << 3.0 << QRectF(25, 0, 250, 100);
    QTest::newRow("zoomed out: half the size, never grown back")
        << QSizeF(100, 40) << QRectF(0, 0, 300, 100) << 0.5 << QRectF(125, 40, 50, 20);
    // At zoom 0.5 the 1000-wide formula is 500 wide and is not shrunk further to 300; it starts at
    // x 0, and the overflow is left to scroll.
    QTest::newRow("zoomed out and too wide: scrolls at the zoomed size")
        << QSizeF(1000, 40) << QRectF(0, 0, 300, 100) << 0.5 << QRectF(0, 40, 500, 20);
    // A formula four times too tall stops at the 0.5625 floor, which gives 56.25 by 225. It is
    // centred across at 121.875, rounded to 122, and placed from the top.
    QTest::newRow("too tall: from the top edge")
        << QSizeF(100, 400) << QRectF(0, 0, 300, 100) << 1.0 << QRectF(122, 0, 56.25, 225);
    QTest::newRow("zoom out of bounds: the nearest bound")
        << QSizeF(100, 40) << QRectF(0, 0, 300, 100) << 10.0 << QRectF(25, 0, 250, 100);
}

void TestPreviewCore::formulaIsCentredScaledDownAndSnapped() {
    QFETCH(QSizeF, natural);
    QFETCH(QRectF, area);
    QFETCH(double, zoom);
    QFETCH(QRectF, placed);
    QCOMPARE(formulaPlacement(natural, area, zoom), placed);
}

// Without a zoom argument the default zoom applies; fractional sizes and offsets must still give a
// whole-pixel x and y.
void TestPreviewCore::placementSnapsAndRefusesNoSize() {
    const QRectF odd = formulaPlacement({10.5, 7.25}, {0.3, 0.6, 40, 20});
    QCOMPARE(odd.x(), std::round(odd.x()));
    QCOMPARE(odd.y(), std::round(odd.y()));
    QVERIFY(formulaPlacement({}, {0, 0, 10, 10}).isEmpty());
}

void TestPreviewCore::zoomGoesInSteps_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("reached");

    QTest::newRow("in from 100 %") << 1.0 << 1 << 1.1;
    QTest::newRow("out from 100 %") << 1.0 << -1 << 0.9;
    QTest::newRow("two in") << 1.0 << 2 << 1.25;
    QTest::newRow("in at the most stays") << 3.0 << 1 << 3.0;
    QTest::newRow("out at the least stays") << 0.5 << -1 << 0.5;
    // From 1.3, which lies between 1.25 and 1.5, one step in reaches the next level up and one
    // step out the next level down, not a fixed distance.
    QTest::newRow("in from between steps") << 1.3 << 1 << 1.5;
    QTest::newRow("out from between steps") << 1.3 << -1 << 1.25;
    // 0.666 is taken as the level it rounds from, so one step in leaves that level and lands on
    // 0.75.
    QTest::newRow("a rounded step counts as the step") << 0.666 << 1 << 0.75;
    QTest::newRow("none") << 1.75 << 0 << 1.75;
    // A zoom above the top first counts as 3, so one step out gives 2.5.
    QTest::newRow("from beyond the most") << 7.0 << -1 << 2.5;
}

void TestPreviewCore::zoomGoesInSteps() {
    QFETCH(double, zoom);
    QFETCH(int, steps);
    QFETCH(double, reached);
    QCOMPARE(zoomStep(zoom, steps), reached);
}

void TestPreviewCore::helperIsFoundOrTheMissingPieceNamed() {
    QTemporaryDir bin, empty, place;
    QVERIFY(bin.isValid() && empty.isValid() && place.isValid());
    QFile node(bin.filePath("node"));
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    // An empty file with read and execute permission for its owner is enough to be found as node.
    node.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QStringList places{empty.path(), place.path()};

    // With no directories to search, the missing-node problem is the one named, even though the
    // script is missing too.
    HelperLocation found = locateHelper({}, places);
    QCOMPARE(found.problem, missingNodeProblem());

    // Once node is found, its path is filled in even though the result still reports a problem:
    // the missing helper, whose text includes the npm ci command.
    found = locateHelper({bin.path()}, places);
    QCOMPARE(found.node, bin.filePath("node"));
    QVERIFY(found.script.isEmpty());
    QCOMPARE(found.problem, missingHelperProblem());
    QVERIFY2(found.problem.contains(u"npm ci"), qPrintable(found.problem));

    // The first place that holds the bundle serves.
    QFile script(place.filePath(kHelperScript.toString()));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.close();
    found = locateHelper({bin.path()}, places);
    QCOMPARE(found.problem, QString());
    QCOMPARE(found.script, script.fileName());
}

QTEST_GUILESS_MAIN(TestPreviewCore)
#include "tst_previewcore.moc"
