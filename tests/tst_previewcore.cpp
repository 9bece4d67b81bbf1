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
    void formulaIsCentredScaledDownAndSnapped();
    void helperIsFoundOrTheMissingPieceNamed();
};

void TestPreviewCore::requestIsOneJsonLine() {
    const QByteArray line = encodeRequest(7, u"a\nb \"c\" \\frac");
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    QCOMPARE(object.value("id").toInteger(), 7);
    QCOMPARE(object.value("tex").toString(), QStringLiteral("a\nb \"c\" \\frac"));
}

void TestPreviewCore::decodesEveryMessage_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("error");
    using Kind = HelperMessage::Kind;
    QTest::newRow("ready") << QByteArray(R"({"ready":true})") << int(Kind::Ready) << -1LL
                           << QString();
    QTest::newRow("no node") << QByteArray(R"({"fatal":"node","message":"old"})")
                             << int(Kind::MissingNode) << -1LL << QString();
    QTest::newRow("other fatal") << QByteArray(R"({"fatal":"packages","message":"x"})")
                                 << int(Kind::Garbled) << -1LL << QString();
    QTest::newRow("formula") << QByteArray(R"({"id":3,"svg":"<svg/>","mathml":"<math/>"})")
                             << int(Kind::Answer) << 3LL << QString();
    QTest::newRow("tex error") << QByteArray(R"({"id":4,"error":"Missing close brace"})")
                               << int(Kind::Answer) << 4LL << QStringLiteral("Missing close brace");
    QTest::newRow("no id") << QByteArray(R"({"svg":"<svg/>"})") << int(Kind::Garbled) << -1LL
                           << QString();
    QTest::newRow("not json") << QByteArray("Warning: something") << int(Kind::Garbled) << -1LL
                              << QString();
}

void TestPreviewCore::decodesEveryMessage() {
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(QString, error);
    const HelperMessage message = decodeMessage(line);
    QCOMPARE(int(message.kind), kind);
    QCOMPARE(message.id, id);
    QCOMPARE(message.error, error);
}

void TestPreviewCore::placeholdersBecomeSlots_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("tex");
    QTest::newRow("fraction") << QStringLiteral("\\frac{ \u20DE}{ \u20DE}")
                              << QStringLiteral("\\frac{ {\\square}}{ {\\square}}");
    QTest::newRow("before a letter")
        << QStringLiteral("= \u20DE\\hat{x}") << QStringLiteral("= {\\square}\\hat{x}");
    QTest::newRow("inside text") << QStringLiteral("\\text{ \u20DE}")
                                 << QStringLiteral("\\text{ $\\square$}");
    QTest::newRow("after text") << QStringLiteral("\\text{a} \u20DE")
                                << QStringLiteral("\\text{a} {\\square}");
    QTest::newRow("math inside text") << QStringLiteral("\\text{a $x^{ \u20DE}$ \u20DE}")
                                      << QStringLiteral("\\text{a $x^{ {\\square}}$ $\\square$}");
    QTest::newRow("every command MathJax sets as text")
        << QStringLiteral("\\textup{ \u20DE}\\emph{ \u20DE}\\fbox{ \u20DE}")
        << QStringLiteral("\\textup{ $\\square$}\\emph{ $\\square$}\\fbox{ $\\square$}");
    QTest::newRow("a math font is math")
        << QStringLiteral("\\mathrm{ \u20DE}") << QStringLiteral("\\mathrm{ {\\square}}");
    QTest::newRow("a comment is passed as it is")
        << QStringLiteral("x % \\text{ \u20DE") << QStringLiteral("x % \\text{ \u20DE");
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
    const QByteArray flat = flattenNestedSvg(svg);
    QVERIFY(!flat.contains("<svg width"));
    QCOMPARE(flat.count("<svg"), 1);
    QVERIFY(flat.contains(R"svg(<g transform="translate(10,0)">)svg"));
    // The square covers 0..400 in the view; the view 100..300 lands at 50..250: clipped there.
    const qsizetype d = flat.indexOf(" d=\"") + 4;
    const QString data = QString::fromUtf8(flat.mid(d, flat.indexOf('"', d) - d));
    QVERIFY2(data.contains(u"50 0") && data.contains(u"250 100"), qPrintable(data));
    QVERIFY2(!data.contains(u"350") && !data.contains(u"-50"), qPrintable(data));
}

void TestPreviewCore::svgWithoutNestingIsUnchanged() {
    const QByteArray plain = R"(<svg viewBox="0 0 1 1"><path d="M0 0L1 1"></path></svg>)";
    QCOMPARE(flattenNestedSvg(plain), plain);
    QCOMPARE(flattenNestedSvg("not svg <svg <svg"), QByteArray("not svg <svg <svg"));
}

void TestPreviewCore::sizeIsTheViewBox_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QSizeF>("size"); // empty for none
    const QByteArray start = R"(<svg xmlns="http://www.w3.org/2000/svg" )";
    QTest::newRow("formula") << start + R"(width="2.282ex" height="2.025ex" )"
                                        R"(viewBox="0 -883.9 1008.6 894.9"><g/></svg>)"
                             << QSizeF(1008.6, 894.9);
    QTest::newRow("tagged formula")
        << start + R"(width="12.596ex" height="2.262ex" viewBox="0 -750 5567.6 1000"/>)"
        << QSizeF(5567.6, 1000);
    QTest::newRow("as wide as a page")
        << start + R"(style="min-width: 12.596ex;" width="100%" height="2.262ex"><g/></svg>)"
        << QSizeF();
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

    const PreviewGeometry grown = previewGeometry({681, 512 + kPreviewHeight});
    QCOMPARE(grown.preview, QRect(20, 281, 638, kPreviewHeight));
    QCOMPARE(grown.toggle.top(), 282 + kPreviewHeight);
    QVERIFY(grown.preview.bottom() < grown.toggle.top());

    // Too short for the toggle to clear the keypad.
    QVERIFY(!previewGeometry({677, 500}).toggleFits);
}

void TestPreviewCore::formulaIsCentredScaledDownAndSnapped() {
    QCOMPARE(formulaPlacement({100, 40}, {0, 0, 300, 100}), QRectF(100, 30, 100, 40));
    const QRectF wide = formulaPlacement({1000, 50}, {10, 10, 500, 100});
    QCOMPARE(wide.size(), QSizeF(500, 25));
    QCOMPARE(wide.topLeft(), QPointF(10, 48));
    const QRectF odd = formulaPlacement({10.5, 7.25}, {0.3, 0.6, 40, 20});
    QCOMPARE(odd.x(), std::round(odd.x()));
    QCOMPARE(odd.y(), std::round(odd.y()));
    QVERIFY(formulaPlacement({}, {0, 0, 10, 10}).isEmpty());
}

void TestPreviewCore::helperIsFoundOrTheMissingPieceNamed() {
    QTemporaryDir bin, empty, place;
    QVERIFY(bin.isValid() && empty.isValid() && place.isValid());
    QFile node(bin.filePath("node"));
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    node.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QStringList places{empty.path(), place.path()};

    HelperLocation found = locateHelper({}, places);
    QCOMPARE(found.problem, missingNodeProblem());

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
