// Copy as MathML, Copy as Image and the refusals against the real MathJax helper: golden
// exported MathML for every palette snippet (slots filled) and ready-made formula, the
// clipboard's types, the PNG's size and ink, the SVG against librsvg and the preview.
#include "editor/expressionfield.h"
#include "export/formulaexport.h"
#include "export/imageexport.h"
#include "export/mathmlrepair.h"
#include "export/picturesource.h"
#include "filesizelimit.h"
#include "layout/statuslabel.h"
#include "library/formulalibrary.h"
#include "menus/formulas.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "preview/previewclient.h"
#include "preview/previewlayout.h"
#include "preview/previewwidget.h"
#include "preview/svgrepair.h"
#include "previewtesting.h"
#include "windowfixture.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <csignal>
#include <numeric>
#include <sys/resource.h>

using namespace formulox;
using namespace formulox::exporting;
using namespace formulox::preview;

namespace {

// Each slot of a snippet filled with the next sample letter.
QString filled(QStringView snippet) {
    QString text = snippet.toString();
    char16_t letter = u'a';
    for (qsizetype at = text.indexOf(u" \u20DE"); at >= 0; at = text.indexOf(u" \u20DE"))
        text.replace(at, 2, QStringLiteral(" ") + QChar(letter++));
    return text;
}

// The ink of each pixel: its coverage, read from the alpha of a transparent drawing or from the
// darkening of the field's background in the preview.
QList<int> inkOf(const QImage& image, bool fromAlpha) {
    // Converting first means pixel() gives an alpha for any source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The darkening is scaled so a pixel the colour of the field background gives 0 and black
    // gives 255; with paper 240 and a pixel grey of 120, (240 − 120) × 255 / 240 = 127. Pixels
    // lighter than the background count as no ink.
    const int paper = qGray(palette::kFieldBackground);
    QList<int> ink;
    // Row by row, so two images of one size give lists that line up pixel for pixel.
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            ink.append(fromAlpha ? qAlpha(pixel) : std::max(0, paper - qGray(pixel)) * 255 / paper);
        }
    }
    return ink;
}

QByteArray clipboardData(const QString& type) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty array when the clipboard holds no data or not that type, which is what the waits
    // below test for.
    return data ? data->data(type) : QByteArray();
}

} // namespace

// These tests drive the real MathJax helper, so most of them wait up to 15 seconds for an export
// to finish.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportGivesTheGoldenMathML();
    void commandsSitInBothContextMenus();
    void saveImageFromTheKeyboard();
    void copyAsMathMLFromTheField();
    void copyAsImageWithThePreviewHidden();
    void eachExportIsKept_data();
    void eachExportIsKept();
    void imageHasThePreviewsInk();
    void copiedImagePastesBackAsItsFormula();
    void imageFollowsThePictureSettingsKeptForNextTime();
    void placeholderAndTexErrorLeaveTheClipboard();
    void editWhileWaitingExportsTheChosenText();
    void withoutNodeTheCommandsSayWhy();
    void undrawableSvgGivesNoImage_data();
    void undrawableSvgGivesNoImage();
    void taggedFormulaIsSavedAndCopiedAtItsSize();
    void saveImageWritesTheChosenFormat_data();
    void saveImageWritesTheChosenFormat();
    void dragCarriesTheShownFormulaButNoSlot();
    void nameWithoutExtensionAsksBeforeReplacing();
    void failedSaveKeepsTheFileAndSaysWhy();
    void hugeFormulaIsNoImage();
    void largePictureIsDrawnBesideTheWindow();
    void pictureKeepsTheInkPastMathJaxsBox();
    void brokenHelperFailsTheExportInItsOwnWords();
};

// The settings file is removed so the picture style and other kept settings start from their
// defaults.
void TestExport::initTestCase() {
    testing::useOwnSettings();
    QFile::remove(testing::settingsFile());
}

// Every palette snippet and ready-made formula is typeset and written as a section "### name, tab,
// TeX" followed by its exported MathML, and the whole text must match the golden file.
void TestExport::exportGivesTheGoldenMathML() {
    PreviewClient client(PreviewPanel::defaultLocation());
    QString text;
    const auto add = [&](const QString& name, const QString& tex) {
        // Empty MathML fails the test at once, naming the snippet or formula that gave it.
        const QString mathml = testing::typeset(client, tex).mathml;
        QVERIFY2(!mathml.isEmpty(), qPrintable(name));
        text += QStringLiteral("### ") + name + u'\t' + tex + u'\n' + exportMathML(mathml) + u'\n';
    };
    // The snippets' slots are filled first so the helper has something to typeset.
    for (const palette::PaletteKey& key : palette::kPaletteKeys)
        add(QString::fromLatin1(key.name.data()), filled(key.snippet));
    int index = 0;
    for (const QString& formula : testing::formulaTexts())
        add(QStringLiteral("formula %1").arg(++index), formula);

    testing::compareWithGolden(QStringLiteral("export-mathml.txt"), text);
}

// The same four actions must appear in the field's context menu and in the preview's actions; the
// preview uses its action list as its menu, with Copy as MathML first and the preview toggle last.
void TestExport::commandsSitInBothContextMenus() {
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    const auto field = window->Outputfield()->contextMenuAt({5, 5})->actions();
    QVERIFY(field.contains(exporter->copyMathMLAction()));
    QVERIFY(field.contains(exporter->copyImageAction()));
    QVERIFY(field.contains(exporter->saveImageAction()));
    QVERIFY(field.contains(exporter->pictureSettingsAction()));
    QCOMPARE(exporter->pictureSettingsAction()->text(), QStringLiteral("Picture Settings…"));
    QCOMPARE(exporter->copyMathMLAction()->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    QCOMPARE(exporter->copyImageAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    QCOMPARE(exporter->saveImageAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    const QList<QAction*> preview = window->preview()->view()->actions();
    QCOMPARE(preview.first(), exporter->copyMathMLAction());
    QVERIFY(preview.contains(exporter->copyImageAction()));
    QVERIFY(preview.contains(exporter->saveImageAction()));
    QVERIFY(preview.contains(exporter->pictureSettingsAction()));
    QCOMPARE(preview.last(), window->preview()->toggleAction());
    QCOMPARE(window->preview()->view()->contextMenuPolicy(), Qt::ActionsContextMenu);
}

void TestExport::saveImageFromTheKeyboard() {
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    bool asked = false;
    // The query takes the place of the file dialog and only notes that Ctrl+Shift+S reached it.
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString*) {
        asked = true;
        return QString(); // cancelled
    });
    window->MainTextProcess(u"E=mc^{2}");
    window->Outputfield()->setFocus();
    QTest::keyClick(window->Outputfield(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(asked, 15000);
    // Even a cancelled save must end the pending export.
    QTRY_VERIFY(!exporter->isPending());
}

void TestExport::copyAsMathMLFromTheField() {
    auto window = testing::openWindow();
    window->MainTextProcess(u"\\lim_{x \\to 0} \\frac{\\sin x}{x}");
    window->Outputfield()->setFocus();
    // The clipboard is set first so the wait below sees the export's own data arrive.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(window->Outputfield(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("application/mathml+xml")).isEmpty(),
                             15000);
    const QString mathml =
        QString::fromUtf8(clipboardData(QStringLiteral("application/mathml+xml")));
    // The plain-text flavour holds the same MathML document as the MathML type.
    QCOMPARE(QGuiApplication::clipboard()->text(), mathml);
    QVERIFY(mathml.startsWith(u"<math xmlns=\"http://www.w3.org/1998/Math/MathML\""));
    QVERIFY(mathml.contains(u"<mi>lim</mi>"));
    QVERIFY(window->CopiedLabel()->isVisible());
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("MathML copied"));
    // The export works with the preview hidden and does not open it.
    QVERIFY(!window->preview()->isShown());
    // The plain copy still puts the text alone on the clipboard.
    window->CopyMethod();
    // After the plain copy, the MathML type from before is gone and plain text is the only format.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(),
             QStringList{QStringLiteral("text/plain")});
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("LaTeX copied"));
}

// A different formula in each row, so the library entry found belongs to that row; the key is
// pressed with Ctrl+Shift.
void TestExport::eachExportIsKept_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("how");
    QTest::newRow("MathML") << QStringLiteral("a_{1}") << int(Qt::Key_M) << "mathml";
    QTest::newRow("image") << QStringLiteral("a_{2}") << int(Qt::Key_I) << "image";
    QTest::newRow("file") << QStringLiteral("a_{3}") << int(Qt::Key_S) << "file";
}

void TestExport::eachExportIsKept() {
    QFETCH(QString, formula);
    QFETCH(int, key);
    QFETCH(QString, how);
    // The watchdog, as in the other tests, deals with any message box the export raises.
    testing::ModalWatchdog watchdog;
    auto window = testing::openWindow();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("kept.svg"));
    // Every save answers with the same file in a temporary folder; only the "file" row uses it.
    window->formulaExport()->setSaveNameQuery(
        [&](QWidget*, const QString&, const QString&, QString*) { return file; });
    library::FormulaLibrary* library = window->formulaLibrary();
    QSignalSpy recorded(library, &library::FormulaLibrary::recorded);
    window->MainTextProcess(formula);
    window->Outputfield()->setFocus();
    QTest::keyClick(window->Outputfield(), Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    // The wait ends on a recorded signal that carries exactly this row's formula.
    QTRY_VERIFY_WITH_TIMEOUT(recorded.contains(QVariantList{formula}), 15000);
    // value(0) gives a default entry when nothing is found, so the comparisons then fail rather
    // than crash.
    const library::Entry entry = library->find(formula).value(0);
    QCOMPARE(entry.latex, formula);
    QCOMPARE(library::departureName(entry.how).toString(), how);
}

void TestExport::copyAsImageWithThePreviewHidden() {
    auto window = testing::openWindow();
    window->MainTextProcess(u"\\vec{F}_{net}=m\\vec{a}");
    window->Outputfield()->setFocus();
    QTest::keyClick(window->Outputfield(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("image/png")).isEmpty(), 15000);
    QVERIFY(window->CopiedLabel()->isVisible());
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Image copied"));
    // The SVG flavour must be well-formed XML, keep no currentColor (the ink is a fixed colour)
    // and be drawable by QSvgRenderer.
    const QByteArray svg = clipboardData(QStringLiteral("image/svg+xml"));
    QXmlStreamReader reader(svg);
    // Reading to the end brings out any XML error anywhere in the document.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(!svg.contains("currentColor"));
    const QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    const QImage png = QImage::fromData(clipboardData(QStringLiteral("image/png")), "PNG");
    // The PNG's size comes from the SVG's viewBox through pngSize; a viewBox giving no size makes
    // value_or yield an empty size, which fails the comparison.
    QCOMPARE(png.size(), pngSize(renderer.viewBoxF().size()).value_or(QSize()));
    QVERIFY(png.hasAlphaChannel());
    // Both flavours land at the same size: the PNG at 288 pixels an inch, the SVG in points.
    QCOMPARE(png.dotsPerMeterX(), 11339);
    QCOMPARE(png.dotsPerMeterY(), 11339);
    QXmlStreamReader root(svg);
    QVERIFY(root.readNextStartElement());
    // The root width reads like "100pt"; chopped(2) drops the unit.
    const double points = root.attributes().value(QStringLiteral("width")).chopped(2).toDouble();
    // At 288 pixels an inch and 72 points an inch a point is 4 pixels, so 400 px should be 100 pt;
    // a quarter point, one pixel, is allowed.
    QVERIFY2(std::abs(points - png.width() * 72.0 / 288) < 0.25,
             qPrintable(QStringLiteral("%1 pt, %2 px").arg(points).arg(png.width())));
    const QList<int> ink = inkOf(png, true);
    QVERIFY(*std::max_element(ink.begin(), ink.end()) == 255); // solid ink
    QVERIFY(*std::min_element(ink.begin(), ink.end()) == 0);   // a transparent background
}

void TestExport::copiedImagePastesBackAsItsFormula() {
    auto window = testing::openWindow();
    editor::ExpressionField* field = window->Outputfield();
    // The formula holds "≠" and "<" so both must come back unchanged from the picture, as the
    // paste checks below.
    const QString formula = QStringLiteral("F = G\\frac{m_1 m_2}{r^2} \u2260 x<y");
    window->MainTextProcess(formula);
    QGuiApplication::clipboard()->clear();
    window->formulaExport()->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("image/png")).isEmpty(), 15000);
    // The SVG flavour carries a title element.
    QVERIFY(clipboardData(QStringLiteral("image/svg+xml")).contains("<title>"));

    // Pasted into an empty field: the formula, as one entry of the history.
    window->clearButton_Pressed();
    // The history is counted before pasting so exactly one new entry, the formula, can be checked
    // for.
    const qsizetype entries = window->LastExpression().size();
    window->RunMenuCommand(u"EditPaste", 0);
    QCOMPARE(field->expression(), formula);
    QCOMPARE(window->LastExpression().size(), entries + 1);
    QCOMPARE(window->LastExpression().constLast(), formula);

    // Each of the two formats alone carries it.
    const QList<std::pair<QString, QByteArray>> formats{
        {QStringLiteral("image/png"), clipboardData(QStringLiteral("image/png"))},
        {QStringLiteral("image/svg+xml"), clipboardData(QStringLiteral("image/svg+xml"))}};
    // Each format is put on the clipboard alone; setMimeData hands the QMimeData to the clipboard,
    // which owns it from then on.
    for (const auto& [format, bytes] : formats) {
        auto* one = new QMimeData;
        one->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(one);
        window->clearButton_Pressed();
        window->RunMenuCommand(u"EditPaste", 0);
        QCOMPARE(field->expression(), formula);
    }

    // A picture from elsewhere carries no formula: Paste is not offered for it, and should it
    // come (a drop, another program's clipboard that cannot be asked first) it is refused in
    // words.
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QMimeData other;
    other.setImageData(photo);
    // pastedTextOf is called directly with the picture reader, so the refusal can be checked
    // without any clipboard or menu.
    const editor::Pasted refused = editor::pastedTextOf(other, 1000, exporting::pictureReader());
    QCOMPARE(refused.text, QString());
    QCOMPARE(refused.refusal,
             QStringLiteral("The picture holds no formula from Formulox: nothing was pasted"));
}

void TestExport::imageFollowsThePictureSettingsKeptForNextTime() {
    // A non-default style in every field: 24-point em, red ink, white background and no margin.
    PictureStyle style;
    style.emPoints = 24;
    style.ink = QColor(255, 0, 0);
    style.whiteBackground = true;
    style.marginPixels = 0;
    {
        auto window = testing::openWindow();
        window->formulaExport()->setPictureStyle(style);
    }
    // The next window draws with the same settings.
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    QCOMPARE(exporter->pictureStyle(), style);
    window->MainTextProcess(u"x^{2}");
    QGuiApplication::clipboard()->clear();
    exporter->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("image/png")).isEmpty(), 15000);
    const QImage png = QImage::fromData(clipboardData(QStringLiteral("image/png")), "PNG");
    // 48 pixels an em at 24 points: 144 pixels an inch.
    QCOMPARE(png.dotsPerMeterX(), qRound(144 / 0.0254));
    // A white ground to the edges (no margin: the ink touches them), red ink.
    QCOMPARE(QColor(png.pixel(0, png.height() - 1)).rgb(), QColor(Qt::white).rgb());
    // Any pixel that is clearly red will do, since antialiasing softens the ink's edges.
    bool red = false;
    for (int y = 0; y < png.height() && !red; ++y)
        for (int x = 0; x < png.width() && !red; ++x)
            red = qRed(png.pixel(x, y)) > 200 && qGreen(png.pixel(x, y)) < 60;
    QVERIFY(red);
    const QByteArray svg = clipboardData(QStringLiteral("image/svg+xml"));
    // The SVG flavour carries the white background fill, the ink as #ff0000 and a vertical-align
    // style.
    QVERIFY(svg.contains("fill=\"white\"/>") && svg.contains("#ff0000"));
    QVERIFY(svg.contains("style=\"vertical-align: "));
    // The default style is put back so it is not kept for the tests that follow.
    exporter->setPictureStyle(PictureStyle());
}

// The copied SVG, framed with the viewBox MathJax gives the same formula, is drawn by rsvg-convert
// at the size of the preview's formula box and its ink is compared with a grab of that box.
void TestExport::imageHasThePreviewsInk() {
    auto window = testing::openWindow();
    window->preview()->setShown(true);
    window->MainTextProcess(u"\\int_{a}^{b} \\sqrt{\\frac{x}{2}}\\,dx");
    PreviewWidget* view = window->preview()->view();
    // The preview must show the formula before the box and grab mean anything.
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFormula(), 15000);
    QGuiApplication::clipboard()->clear();
    window->formulaExport()->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("image/svg+xml")).isEmpty(), 15000);
    const QRect box = view->formulaBox().toAlignedRect();
    // The picture is cropped to its ink; framed as MathJax laid the formula out, it is what
    // the preview shows.
    PreviewClient client(PreviewPanel::defaultLocation());
    // Typesetting the same TeX directly gives MathJax's own frame; without it the comparison fails
    // at once.
    const std::optional<QRectF> laidOut = viewBoxRect(
        testing::typeset(client, QStringLiteral("\\int_{a}^{b} \\sqrt{\\frac{x}{2}}\\,dx"))
            .svg.toUtf8());
    QVERIFY(laidOut);
    QProcess rsvg;
    // rsvg-convert reads the SVG on standard input and writes a PNG of the given width and height
    // on standard output.
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(box.width()), QStringLiteral("-h"),
                QString::number(box.height())});
    rsvg.write(withViewBox(clipboardData(QStringLiteral("image/svg+xml")), *laidOut));
    rsvg.closeWriteChannel();
    // It must finish within 10 seconds and exit with 0.
    QVERIFY(rsvg.waitForFinished(10000) && rsvg.exitCode() == 0);
    const QImage drawn = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    QCOMPARE(drawn.size(), box.size());
    const QImage shown = view->grab().toImage().copy(box);
    const QList<int> drawnInk = inkOf(drawn, true);
    const QList<int> shownInk = inkOf(shown, false);
    const double difference = testing::inkDifference(drawnInk, shownInk);
    // The ratio of total ink is 1 when both images hold the same amount; inkDifference measures
    // whether it sits in the same places.
    const double total = std::accumulate(drawnInk.begin(), drawnInk.end(), 0.0) /
                         std::accumulate(shownInk.begin(), shownInk.end(), 0.0);
    // As much ink in the same places; librsvg and Qt smooth the edges differently.
    QVERIFY2(std::abs(total - 1) < 0.05, qPrintable(QString::number(total)));
    QVERIFY2(difference < 0.25, qPrintable(QString::number(difference)));
    // The preview is hidden again as the tests that follow expect.
    window->preview()->setShown(false);
}

void TestExport::placeholderAndTexErrorLeaveTheClipboard() {
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    // Both copy commands go through the same two refusals: slots left in the text, then a TeX
    // error from the helper.
    for (QAction* command : {exporter->copyMathMLAction(), exporter->copyImageAction()}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        window->MainTextProcess(u"\\frac{ \u20DE}{ \u20DE}");
        {
            // The slot refusal is compared straight after the trigger, without waiting, and
            // nothing is pending after it.
            testing::ModalWatchdog watchdog({testing::kPlaceholderRefusal});
            command->trigger();
            QCOMPARE(watchdog.texts, watchdog.expected());
        }
        QVERIFY(!exporter->isPending());
        window->clearButton_Pressed();
        window->MainTextProcess(u"\\frac{1}{2");
        // The brace error comes from the helper, so its message is only waited for once the export
        // has finished.
        testing::ModalWatchdog watchdog({QStringLiteral("Missing close brace")});
        command->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
        QTRY_COMPARE(watchdog.texts, watchdog.expected());
        // After either refusal the clipboard holds only the earlier "before" text and no
        // confirmation is shown.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(),
                 QStringList{QStringLiteral("text/plain")});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(!window->CopiedLabel()->isVisible());
        window->clearButton_Pressed();
    }
}

void TestExport::editWhileWaitingExportsTheChosenText() {
    auto window = testing::openWindow();
    window->MainTextProcess(u"v=\\frac{d}{t}");
    // The export takes the text as it stands when triggered; "+1" is entered while it is still
    // pending.
    window->formulaExport()->copyMathMLAction()->trigger();
    QVERIFY(window->formulaExport()->isPending());
    window->MainTextProcess(u"+1");
    QTRY_VERIFY_WITH_TIMEOUT(!window->formulaExport()->isPending(), 15000);
    const QString mathml = QGuiApplication::clipboard()->text();
    // The MathML has the fraction but no "1", so the copy is of the text as chosen.
    QVERIFY(mathml.contains(u"<mfrac>"));
    QVERIFY(!mathml.contains(u"<mn>1</mn>"));
    // The confirmation is for the text in the field, which was not copied.
    QVERIFY(!window->CopiedLabel()->isVisible());
}

void TestExport::withoutNodeTheCommandsSayWhy() {
    auto window = testing::openWindow();
    // A field, panel and exporter of its own, whose helper location is found from an empty first
    // argument, so the export must refuse with missingNodeProblem().
    editor::ExpressionField field(window->centralWidget());
    PreviewPanel panel(window->centralWidget(), &field, locateHelper({}, builtInHelperPlaces()));
    FormulaExport exporter(&field, &panel, [](const QString&) { return true; });
    field.setExpression(QStringLiteral("x^{2}"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    testing::ModalWatchdog watchdog({missingNodeProblem()});
    exporter.copyImageAction()->trigger();
    QTRY_COMPARE(watchdog.texts, watchdog.expected());
    // Nothing stays pending and the clipboard keeps the earlier text.
    QVERIFY(!exporter.isPending());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestExport::undrawableSvgGivesNoImage_data() {
    QTest::addColumn<QString>("svg");
    // Each row gives MathJax-style SVG; an image is expected exactly when no problem is given.
    QTest::addColumn<QString>("problem"); // empty when there is an image
    const QString unsized = QStringLiteral(
        "The formula could not be drawn as an image: MathJax's picture of it has no size of its "
        "own");
    // A viewBox gives the picture a size of its own.
    QTest::newRow("sized")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>")
        << QString();
    // Unfinished markup is reported with the same words as an unsized picture.
    QTest::newRow("no svg") << QStringLiteral("<svg") << unsized;
    // MathJax's layout for a page, as for a tag: other programs draw it a few pixels small.
    QTest::newRow("as wide as a page")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" "
                          "height=\"2.262ex\"><path d=\"M0 0H90V9H0Z\"/></svg>")
        << unsized;
}

// imageData is called directly with the SVG and the source text "x"; the problem, if any, is
// written to said and no PNG is made then.
void TestExport::undrawableSvgGivesNoImage() {
    QFETCH(QString, svg);
    QFETCH(QString, problem);
    QString said;
    // The unique_ptr owns whatever QMimeData comes back, including none.
    std::unique_ptr<QMimeData> image(FormulaExport::imageData(svg, QStringLiteral("x"), &said));
    QCOMPARE(said, problem);
    // An image counts only when it holds PNG data.
    QCOMPARE(image && !image->data(QStringLiteral("image/png")).isEmpty(), problem.isEmpty());
}

void TestExport::taggedFormulaIsSavedAndCopiedAtItsSize() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    // The save query picks the SVG filter and a file in the temporary folder.
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString* chosen) {
        *chosen = QStringLiteral("SVG image (*.svg)");
        return dir.filePath(QStringLiteral("tagged.svg"));
    });
    window->MainTextProcess(u"F = ma \\tag{1}");
    // A refusal would be a message box, which the watchdog closes and reports.
    testing::ModalWatchdog watchdog;
    exporter->saveImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
    // No message box was raised, so the tagged formula was not refused.
    QCOMPARE(watchdog.texts, QStringList());
    QFile file(dir.filePath(QStringLiteral("tagged.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QXmlStreamReader reader(svg);
    QVERIFY(reader.readNextStartElement());
    const QXmlStreamAttributes root = reader.attributes();
    // Sizes in points; another program draws a point as 4/3 of a pixel.
    QVERIFY(root.value(QStringLiteral("width")).endsWith(u"pt"));
    QVERIFY(root.value(QStringLiteral("height")).endsWith(u"pt"));
    // Points times 4/3 give the pixels another program draws: 60 pt wide is 80 px.
    const double width = root.value(QStringLiteral("width")).chopped(2).toDouble() * 4 / 3;
    const double height = root.value(QStringLiteral("height")).chopped(2).toDouble() * 4 / 3;
    const QSizeF box = viewBoxSize(svg).value_or(QSizeF());
    // "F = ma (1)": wide and low, in pixels and in the viewBox's units.
    QVERIFY2(width > 50 && width > height && height > 0, svg.left(300).constData());
    QVERIFY2(box.width() > 50 && box.width() > box.height(), svg.left(300).constData());
    // Another program draws it at that size.
    QProcess rsvg;
    // With no size given, rsvg-convert draws the SVG at its own width and height, which must match
    // to within a pixel.
    rsvg.start(QStringLiteral("rsvg-convert"), {});
    rsvg.write(svg);
    rsvg.closeWriteChannel();
    QVERIFY(rsvg.waitForFinished(10000) && rsvg.exitCode() == 0);
    const QImage drawn = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    QVERIFY(std::abs(drawn.width() - width) <= 1 && std::abs(drawn.height() - height) <= 1);

    QGuiApplication::clipboard()->clear();
    // The same formula copied as an image must also come out wide.
    exporter->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
    QCOMPARE(watchdog.texts, QStringList());
    const QImage png = QImage::fromData(clipboardData(QStringLiteral("image/png")), "PNG");
    QVERIFY2(png.width() > 100 && png.width() > 2 * png.height(),
             qPrintable(QStringLiteral("%1 by %2").arg(png.width()).arg(png.height())));
    // The tag's ink at the right edge, "F = ma" at the left, blank between them.
    const auto inkIn = [&png](double from, double to) {
        for (int x = int(from * png.width()); x < int(to * png.width()); ++x)
            for (int y = 0; y < png.height(); ++y)
                if (qAlpha(png.pixel(x, y)) > 128)
                    return true;
        return false;
    };
    QVERIFY(inkIn(0.0, 0.1));
    QVERIFY(!inkIn(0.64, 0.75));
    QVERIFY(inkIn(0.9, 1.0));
}

void TestExport::saveImageWritesTheChosenFormat_data() {
    // The extension in the name decides the format, whatever its case; the filter only supplies an
    // extension when the name has none.
    QTest::addColumn<QString>("answer"); // the file name given in the dialog
    QTest::addColumn<QString>("filter"); // the filter chosen there
    QTest::addColumn<QString>("saved");  // the file written
    QTest::addColumn<bool>("svg");       // SVG, or else PNG

    const QString png = QStringLiteral("PNG image (*.png)");
    const QString svg = QStringLiteral("SVG image (*.svg)");
    QTest::newRow("png") << "f.png" << png << "f.png" << false;
    QTest::newRow("svg") << "f.svg" << svg << "f.svg" << true;
    QTest::newRow("svg named under the PNG filter") << "f.svg" << png << "f.svg" << true;
    QTest::newRow("png in capitals") << "F.PNG" << svg << "F.PNG" << false;
    QTest::newRow("no extension, PNG filter") << "f" << png << "f.png" << false;
    QTest::newRow("no extension, SVG filter") << "f" << svg << "f.svg" << true;
}

void TestExport::saveImageWritesTheChosenFormat() {
    QFETCH(QString, answer);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QFETCH(bool, svg);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    QString offered;
    QString proposed;
    exporter->setSaveNameQuery(
        [&](QWidget*, const QString& start, const QString& filters, QString* chosen) {
            proposed = start;
            offered = filters;
            *chosen = filter;
            return dir.filePath(answer);
        });
    window->MainTextProcess(u"E=mc^{2}");
    exporter->saveImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
    // Both filters are offered, PNG first, and the name proposed is formula.png.
    QCOMPARE(offered, QStringLiteral("PNG image (*.png);;SVG image (*.svg)"));
    QVERIFY2(proposed.endsWith(u"/formula.png"), qPrintable(proposed));
    // Only the expected file is written, with its extension added if it had none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});

    QFile file(dir.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (svg) {
        QXmlStreamReader reader(bytes);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("svg"));
        QCOMPARE(reader.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
        QVERIFY(QSvgRenderer(bytes).isValid());
    } else {
        // Every PNG begins with these eight signature bytes.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1A\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > image.height()); // "E=mc²" is wide and low
    }
}

void TestExport::dragCarriesTheShownFormulaButNoSlot() {
    auto window = testing::openWindow();
    window->preview()->setShown(true);
    PreviewWidget* view = window->preview()->view();
    std::unique_ptr<QMimeData> dragged;
    // The drag start hands over the drag's data; the unique_ptr owns it from then on.
    window->formulaExport()->setDragStart([&](QWidget* source, QMimeData* data) {
        QCOMPARE(source, view);
        dragged.reset(data);
    });
    // Presses the formula and moves far enough to drag. The drag waits for the picture, which
    // is drawn from the press on.
    const auto drag = [view] {
        const QPointF from = view->formulaBox().center();
        const QPointF to = from + QPointF(QApplication::startDragDistance() + 5, 0);
        QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &move);
    };

    // A formula with a slot left in it must give no drag at all.
    window->MainTextProcess(u"\\frac{ \u20DE}{2}");
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFormula(), 15000);
    drag();
    // qWaitFor returns false once 2 seconds pass without a drag, which is what is wanted here.
    QVERIFY(!QTest::qWaitFor([&] { return dragged != nullptr; }, 2000));

    window->clearButton_Pressed();
    window->MainTextProcess(u"\\frac{1}{2}");
    // Waiting for the spoken description makes sure the view shows the new formula before the
    // press.
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFormula() && view->accessibleDescription() == u"1 over 2",
                             15000);
    drag();
    QTRY_VERIFY_WITH_TIMEOUT(dragged != nullptr, 15000);
    QVERIFY(dragged->data(QStringLiteral("image/png")).startsWith("\x89PNG"));
    QVERIFY(dragged->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    // Carrying the formula it shows, for a drop into a field.
    QCOMPARE(sourceInPng(dragged->data(QStringLiteral("image/png"))),
             std::optional<QString>(QStringLiteral("\\frac{1}{2}")));
    // Kept in the library as dragged out.
    QVERIFY(window->formulaLibrary()->flush(15000));
    QCOMPARE(window->formulaLibrary()->find(u"\\frac{1}{2}").value(0).how,
             library::Departure::Drag);

    // A release before the picture is there is no drag.
    dragged.reset();
    window->MainTextProcess(u"+1");
    // The press must land on the formula with "+1" already shown.
    QTRY_VERIFY_WITH_TIMEOUT(view->accessibleDescription().startsWith(u"1 over 2") &&
                                 view->accessibleDescription().endsWith(u"+1"),
                             15000);
    const QPointF at = view->formulaBox().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
    QVERIFY(!QTest::qWaitFor([&] { return dragged != nullptr; }, 2000));
    window->preview()->setShown(false);
}

void TestExport::nameWithoutExtensionAsksBeforeReplacing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("report.png"));
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    // "report" with the PNG filter becomes report.png, which is the file that already exists.
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString* chosen) {
        *chosen = QStringLiteral("PNG image (*.png)");
        return dir.filePath(QStringLiteral("report"));
    });
    window->MainTextProcess(u"E=mc^{2}");
    // The file is rewritten with "old" before each answer, so each answer starts from the same
    // state.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QStringList asked;
        // The replace question is modal and blocks the save, so a timer checks every 20 ms for a
        // message box, records its text and clicks the answer.
        QTimer answering;
        connect(&answering, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->button(answer)->click();
            }
        });
        answering.start(20);
        exporter->saveImageAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
        QCOMPARE(asked, QStringList{"report.png already exists. Do you want to replace it?"});
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // No keeps the old contents; Yes replaces them with a PNG.
        if (answer == QMessageBox::No)
            QCOMPARE(file.readAll(), QByteArray("old"));
        else
            QVERIFY(file.readAll().startsWith("\x89PNG"));
    }
}

void TestExport::failedSaveKeepsTheFileAndSaysWhy() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString kept = dir.filePath(QStringLiteral("keep.png"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2000 bytes of a known byte, so any change to the file can be seen.
        file.write(QByteArray(2000, 'k'));
    }
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString* chosen) {
        *chosen = QStringLiteral("PNG image (*.png)");
        return kept;
    });
    window->MainTextProcess(u"E=mc^{2}");
    {
        testing::ModalWatchdog watchdog(
            {QStringLiteral("The image could not be saved as %1: File too large").arg(kept)});
        {
            // The image cannot be written, as on a full disk.
            const testing::FileSizeLimit limit(100);
            exporter->saveImageAction()->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
        }
        // The refusal, with the system's reason, is only compared after the file size limit is
        // lifted.
        QTRY_COMPARE(watchdog.texts, watchdog.expected());
    }
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(2000, 'k'));
    // Hidden files are listed too, so any file the failed save left beside keep.png would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.png"});
}

void TestExport::hugeFormulaIsNoImage() {
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    // 14,400 pixels square at the image's scale.
    window->MainTextProcess(u"\\rule{300em}{300em}");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // 14,400 pixels square is over 207 megapixels, above the 16-megapixel limit, though each side
    // is under 32,767.
    const QString tooLarge = QStringLiteral(
        "The formula is too large for an image: at most 16 megapixels, and 32,767 pixels a side");
    {
        testing::ModalWatchdog watchdog({tooLarge});
        exporter->copyImageAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
        QTRY_COMPARE(watchdog.texts, watchdog.expected());
    }
    // The refused copy leaves the clipboard's earlier text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString* chosen) {
        *chosen = QStringLiteral("PNG image (*.png)");
        return dir.filePath(QStringLiteral("huge.png"));
    });
    {
        testing::ModalWatchdog watchdog({tooLarge});
        exporter->saveImageAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
        QTRY_COMPARE(watchdog.texts, watchdog.expected());
    }
    // The refused PNG save writes no file at all.
    QVERIFY(QDir(dir.path()).isEmpty());
    // An SVG has no pixels to count: it is saved, cropped to its ink like any other.
    exporter->setSaveNameQuery([&](QWidget*, const QString&, const QString&, QString* chosen) {
        *chosen = QStringLiteral("SVG image (*.svg)");
        return dir.filePath(QStringLiteral("huge.svg"));
    });
    {
        // The SVG save is expected to raise no message box.
        testing::ModalWatchdog watchdog;
        exporter->saveImageAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 15000);
    }
    QFile svg(dir.filePath(QStringLiteral("huge.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const std::optional<QRectF> box = viewBoxRect(svg.readAll());
    QVERIFY(box);
    // The saved viewBox is about as wide as the rule.
    QVERIFY2(box->width() > 300000 && box->width() < 302000,
             qPrintable(QString::number(box->width())));
}

void TestExport::pictureKeepsTheInkPastMathJaxsBox() {
    auto window = testing::openWindow();
    const QString formula = QStringLiteral("p=m\\vec{v}");
    window->MainTextProcess(formula);
    QGuiApplication::clipboard()->clear();
    window->formulaExport()->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!clipboardData(QStringLiteral("image/png")).isEmpty(), 15000);
    // The arrow's tip reaches past the box MathJax gives the formula, and the picture holds it.
    PreviewClient client(PreviewPanel::defaultLocation());
    // MathJax's own frame for the formula, typeset directly, to compare with the cropped
    // picture's.
    const std::optional<QRectF> laidOut =
        viewBoxRect(testing::typeset(client, formula).svg.toUtf8());
    const std::optional<QRectF> cropped =
        viewBoxRect(clipboardData(QStringLiteral("image/svg+xml")));
    QVERIFY(laidOut && cropped);
    QVERIFY2(
        cropped->right() > laidOut->right(),
        qPrintable(QStringLiteral("%1 within %2").arg(cropped->right()).arg(laidOut->right())));
    // 4 transparent pixels around the ink of the PNG, no more: 2 at the preview's scale.
    const QImage png = QImage::fromData(clipboardData(QStringLiteral("image/png")), "PNG")
                           .convertToFormat(QImage::Format_ARGB32);
    // Uniting each pixel that has any alpha gives the smallest rectangle holding all the ink.
    QRect ink;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            if (qAlpha(png.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // QRect's right() and bottom() are the last pixels inside, so the blank on those sides is the
    // size minus 1 minus them.
    const QMargins blank(ink.left(), ink.top(), png.width() - 1 - ink.right(),
                         png.height() - 1 - ink.bottom());
    // One pixel more or less than 4 is allowed on each side.
    for (const int side : {blank.left(), blank.top(), blank.right(), blank.bottom()})
        QVERIFY2(side >= 3 && side <= 5, qPrintable(QStringLiteral("%1 px blank").arg(side)));
}

void TestExport::largePictureIsDrawnBesideTheWindow() {
    auto window = testing::openWindow();
    FormulaExport* exporter = window->formulaExport();
    // 3,840 pixels square at the image's scale: 14.7 megapixels, under the limit.
    window->MainTextProcess(u"\\rule{80em}{80em}");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    exporter->copyImageAction()->trigger();
    // The window keeps handling events while the picture is drawn.
    QTRY_VERIFY_WITH_TIMEOUT(exporter->isDrawing(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->isPending(), 60000);
    const QImage image = QImage::fromData(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "PNG");
    // The ink, and 4 pixels around it: the 2-pixel margin at twice the preview's scale.
    QCOMPARE(image.size(), QSize(3848, 3848));
    QVERIFY(window->CopiedLabel()->isVisible());

    // A window closed meanwhile is not reached by the picture.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    exporter->copyImageAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(exporter->isDrawing(), 15000);
    // The window closes while the picture is drawing; once the global thread pool's tasks are done
    // and pending events are handled, the clipboard must still hold the earlier text.
    window.reset();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestExport::brokenHelperFailsTheExportInItsOwnWords() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile script(dir.filePath(QStringLiteral("helper.js")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // A helper script that fails at once with its own error text.
    script.write("throw new Error('Cannot find module mathjax-full');\n");
    script.close();
    auto window = testing::openWindow();
    editor::ExpressionField field(window->centralWidget());
    // The panel uses the usual Node.js but this script as its helper.
    PreviewPanel panel(window->centralWidget(), &field,
                       {PreviewPanel::defaultLocation().node, script.fileName(), {}});
    FormulaExport exporter(&field, &panel, [](const QString&) { return true; });
    field.setExpression(QStringLiteral("x^{2}"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The refusal must quote the helper's own error and say it failed 5 times in a row.
    testing::ModalWatchdog watchdog(
        {QStringLiteral("The export stopped: its MathJax helper failed 5 times in a row (Node.js "
                        "said: Error: Cannot find module mathjax-full). It tries again with the "
                        "next export.")});
    exporter.copyMathMLAction()->trigger();
    // 30 seconds rather than 15, to leave time for all five failures.
    QTRY_VERIFY_WITH_TIMEOUT(!exporter.isPending(), 30000);
    QTRY_COMPARE(watchdog.texts, watchdog.expected());
    // The failed export leaves the clipboard's earlier text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
