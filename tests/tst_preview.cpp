// The live preview against the real MathJax helper: golden MathML for every palette snippet
// and ready-made formula, Qt's drawing of the flattened SVG against librsvg's drawing of the
// original, the widget's pixels, the error path, a missing Node.js and a killed helper, and the
// Show/Hide command in the main window.
#include "layout/statuslabel.h"
#include "menus/formulas.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "platform/usersettings.h"
#include "preview/previewclient.h"
#include "preview/previewlayout.h"
#include "preview/previewpanel.h"
#include "preview/previewprotocol.h"
#include "preview/previewwidget.h"
#include "preview/svgrepair.h"
#include "previewtesting.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>

using namespace formulox;
using namespace formulox::exporting;
using namespace formulox::preview;

namespace {

using testing::Answer;
using testing::typeset;

// The ink (coverage) of each pixel.
QList<int> inkOf(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QList<int> ink;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            ink.append(qAlpha(argb.pixel(x, y)));
    }
    return ink;
}

// How much two drawings differ, relative to the ink they hold.
double inkDifference(const QImage& a, const QImage& b) {
    return testing::inkDifference(inkOf(a), inkOf(b));
}

QImage drawWithQt(const QByteArray& svg, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(), size));
    return image;
}

QImage drawWithRsvg(const QByteArray& svg, QSize size) {
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
                QString::number(size.height())});
    rsvg.write(svg);
    rsvg.closeWriteChannel();
    if (!rsvg.waitForFinished(10000) || rsvg.exitCode() != 0)
        return {};
    return QImage::fromData(rsvg.readAllStandardOutput(), "PNG")
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A client that restarts its helper after 10 ms rather than the usual pause, and waits
// `answerTimeoutMs` for an answer.
PreviewClient::Options restartingAtOnce(int answerTimeoutMs) {
    PreviewClient::Options options;
    options.answerTimeoutMs = answerTimeoutMs;
    options.rules.firstPauseMs = 10;
    return options;
}

const QStringList kStretchy{
    QStringLiteral("\\overline{abc}"),
    QStringLiteral("\\overrightarrow{AB}"),
    QStringLiteral("\\vec{\\overline{x}}"),
    QStringLiteral("\\left|\\frac{a}{\\frac{b}{c}}\\right|"),
    QStringLiteral("\\left. \\frac{\\frac{a}{b}}{c}\\right|_{a}^{b}"),
    QStringLiteral("\\sqrt{\\frac{\\frac{\\frac{a}{b}}{c}}{\\frac{d}{\\frac{e}{f}}}}"),
    QStringLiteral("\\left(\\frac{\\frac{\\frac{a}{b}}{c}}{\\frac{d}{\\frac{e}{f}}}\\right\\}"),
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void helperGivesTheGoldenMathML();
    void qtDrawsTheFlattenedSvgLikeLibrsvg();
    void widgetShowsExactlyTheFormula();
    void texErrorKeepsTheLastFormulaDimmed();
    void unreadableTextOrPictureIsSaidNeverBlank();
    void taggedFormulaIsDrawnWithItsTagAtTheRight();
    void oneLineFormulaIsLargeByDefault();
    void withoutNodeTheAreaSaysWhatIsMissing();
    void killedHelperRecovers();
    void textTheHelperStopsOnIsGivenUp();
    void halfALineFromAStoppedHelperIsDropped();
    void emptiedFieldLetsTheAnswerInFlightArrive();
    void tooLongTextGetsANote();
    void showAndHideGrowAndShrinkTheWindow();
    void errorsAreDescribedMarkedAndSaidOnce();
    void remarksOnFormulasThatTypeset();
    void zoomByKeysKeptAndAnnounced();
    void wideFormulaScrollsInsteadOfShrinking();
    void overlongLineRestartsTheHelper();
    void textsThatKillTheHelperLeaveThePreviewRunning();
    void brokenHelperSaysWhyAndANewTextStartsOver();
    void helperThatNeverStartsIsStopped();
    void helperEndsWithTheProgram();
    void nextWindowStartsAsTheLastWasLeft();
    void settingsThatAreNoFileDoNotBlock();

private:
    std::unique_ptr<PreviewClient> client_;
};

namespace {

// Defined after the test class: moc, which looks for that class, cannot read the raw string
// literals below.
// What every stand-in for the helper can use: `serve(handle)` says it is ready and calls
// `handle(id, tex)` for each request; `answer(id, tex)` answers with `<math>tex</math>`.
const char* standInPrelude() {
    return R"(
const serve = (handle) => {
  process.stdout.write('{"ready":true}\n');
  require('readline').createInterface({ input: process.stdin }).on('line', (line) => {
    const { id, tex } = JSON.parse(line);
    handle(id, tex);
  });
};
const answer = (id, tex) => {
  const svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>';
  process.stdout.write(JSON.stringify({ id, svg, mathml: `<math>${tex}</math>` }) + '\n');
};
)";
}

// A stand-in for the helper: `script` after the prelude, run by the Node.js that runs the real
// one, from a file in `dir`.
HelperLocation standIn(const QTemporaryDir& dir, const char* script) {
    QFile file(dir.filePath(QStringLiteral("helper.js")));
    if (!file.open(QIODevice::WriteOnly) || file.write(standInPrelude()) < 0 ||
        file.write(script) < 0)
        return {};
    return {PreviewPanel::defaultLocation().node, file.fileName(), {}};
}

} // namespace

void TestPreview::initTestCase() {
    // The Show/Hide choice is kept in a settings file of the tests' own.
    testing::useOwnSettings();
    QFile::remove(testing::settingsFile());
    const HelperLocation location = PreviewPanel::defaultLocation();
    QVERIFY2(location.problem.isEmpty(), qPrintable(location.problem));
    client_ = std::make_unique<PreviewClient>(location);
}

void TestPreview::helperGivesTheGoldenMathML() {
    QString text;
    const auto add = [&](const QString& name, QStringView tex) {
        const Answer answer = typeset(*client_, tex.toString());
        QVERIFY2(answer.error.isEmpty(), qPrintable(name + QStringLiteral(": ") + answer.error));
        QVERIFY2(!answer.mathml.isEmpty(), qPrintable(name));
        text +=
            QStringLiteral("### ") + name + u'\t' + tex.toString() + u'\n' + answer.mathml + u'\n';
    };
    for (const palette::PaletteKey& key : palette::kPaletteKeys)
        add(QString::fromLatin1(key.name.data()), key.snippet);
    int index = 0;
    for (const QString& formula : testing::formulaTexts())
        add(QStringLiteral("formula %1").arg(++index), formula);

    testing::compareWithGolden(QStringLiteral("preview-mathml.txt"), text);
}

void TestPreview::qtDrawsTheFlattenedSvgLikeLibrsvg() {
    constexpr double kScale = 48.0 / 1000; // pixels per MathJax unit
    const QStringList texts = testing::formulaTexts() + kStretchy;
    for (const QString& tex : texts) {
        const QByteArray svg = typeset(*client_, tex).svg.toUtf8();
        QVERIFY2(!svg.isEmpty(), qPrintable(tex));
        const QSize size = (QSvgRenderer(svg).viewBoxF().size() * kScale).toSize();
        const QImage reference = drawWithRsvg(svg, size);
        QVERIFY2(!reference.isNull(), "rsvg-convert failed");
        const double difference = inkDifference(drawWithQt(flattenNestedSvg(svg), size), reference);
        QVERIFY2(difference < 0.06, qPrintable(QStringLiteral("%1: %2").arg(tex).arg(difference)));
        if (kStretchy.contains(tex)) {
            // Without flattening, Qt leaves the stretched pieces out.
            QVERIFY2(inkDifference(drawWithQt(svg, size), reference) > 2 * difference,
                     qPrintable(tex));
        }
    }
}

void TestPreview::widgetShowsExactlyTheFormula() {
    PreviewWidget widget;
    widget.resize(638, kPreviewHeight);
    // What the widget should show for `svg`, drawn here with or without the nested-SVG repair.
    const auto direct = [&](const QString& svg, bool repaired) {
        QImage image(widget.size(), QImage::Format_RGB32);
        image.fill(QColor::fromRgb(palette::kFieldBackground));
        QSvgRenderer renderer(repaired ? flattenNestedSvg(svg.toUtf8()) : svg.toUtf8());
        QPainter painter(&image);
        renderer.render(&painter, widget.formulaBox());
        return image;
    };
    // Formulas whose stretched bar or arrow Qt draws only once repaired.
    const QStringList texts{QStringLiteral("\\overline{abc}"),
                            QStringLiteral("\\overrightarrow{AB}")};
    QList<Answer> answers;
    for (const QString& tex : texts)
        answers << typeset(*client_, tex);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Answer& answer = answers.at(i);
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        widget.showFormula(answer.svg, texts.at(i));
        // Drawn on the widget's own thread: nothing until the image is ready.
        QVERIFY(!widget.isDrawn());
        QTRY_VERIFY(widget.isDrawn());
        QVERIFY(!widget.formulaBox().isEmpty());
        const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(grabbed == direct(answer.svg, true), qPrintable(texts.at(i)));
        QVERIFY2(grabbed != direct(answer.svg, false), qPrintable(texts.at(i)));
        QVERIFY(grabbed != direct(answers.at(1 - i).svg, true));
        // Black ink: the darkest pixel is black.
        int darkest = 255;
        for (int y = 0; y < grabbed.height(); ++y)
            for (int x = 0; x < grabbed.width(); ++x)
                darkest = std::min(darkest, qGray(grabbed.pixel(x, y)));
        QCOMPARE(darkest, 0);
        QCOMPARE(widget.accessibleName(), QStringLiteral("Preview"));
        QCOMPARE(widget.accessibleDescription(), texts.at(i));
    }
}

void TestPreview::texErrorKeepsTheLastFormulaDimmed() {
    PreviewWidget widget;
    widget.resize(638, kPreviewHeight);
    connect(client_.get(), &PreviewClient::rendered, &widget, &PreviewWidget::showFormula);
    connect(client_.get(), &PreviewClient::texError, &widget,
            [&widget](const QString& message) { widget.showTexError(message, message); });
    QVERIFY(typeset(*client_, QStringLiteral("x+1")).error.isEmpty());
    QTRY_VERIFY(widget.isDrawn());
    const QImage good = widget.grab().toImage();
    QCOMPARE(typeset(*client_, QStringLiteral("\\frac{1}{2")).error,
             QStringLiteral("Missing close brace"));
    QVERIFY(widget.hasFormula());
    QCOMPARE(widget.texError(), QStringLiteral("Missing close brace"));
    QTRY_VERIFY(widget.isDrawn());
    QVERIFY(widget.grab().toImage() != good);
    QCOMPARE(typeset(*client_, QStringLiteral("\\foo")).error,
             QStringLiteral("Undefined control sequence \\foo"));
    QVERIFY(typeset(*client_, QStringLiteral("x+1")).error.isEmpty());
    QCOMPARE(widget.texError(), QString());
    QTRY_VERIFY(widget.isDrawn());
    QCOMPARE(widget.grab().toImage(), good);
    client_->disconnect(&widget);
}

void TestPreview::unreadableTextOrPictureIsSaidNeverBlank() {
    PreviewWidget widget;
    widget.resize(638, kPreviewHeight);
    connect(client_.get(), &PreviewClient::rendered, &widget, &PreviewWidget::showFormula);
    connect(client_.get(), &PreviewClient::texError, &widget,
            [&widget](const QString& message) { widget.showTexError(message, message); });
    QVERIFY(typeset(*client_, QStringLiteral("x+1")).error.isEmpty());
    QTRY_VERIFY(widget.isDrawn() && widget.hasFormula());
    const QImage good = widget.grab().toImage();
    // Characters MathJax's parser cannot read: never sent, said by name.
    const QList<std::pair<QString, QString>> unreadable{
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("U+0000")},
        {QStringLiteral("a\u001Fb"), QStringLiteral("U+001F")},
        {QStringLiteral("a\u0085b"), QStringLiteral("U+0085")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QStringLiteral("U+D800")},
    };
    for (const auto& [text, code] : unreadable) {
        QCOMPARE(typeset(*client_, text).error,
                 QStringLiteral("The formula holds a character MathJax cannot read: ") + code);
        QVERIFY(widget.hasFormula());
    }
    // Tabs and line breaks are read as spaces.
    QVERIFY(typeset(*client_, QStringLiteral("a\tb\n+c")).error.isEmpty());
    QVERIFY(typeset(*client_, QStringLiteral("x+1")).error.isEmpty());
    QTRY_VERIFY(widget.isDrawn());
    QCOMPARE(widget.grab().toImage(), good);
    client_->disconnect(&widget);

    // An answer whose picture cannot be drawn keeps the last formula, dimmed, with a message:
    // one that is no SVG, and one laid out for a page, with no size of its own.
    const QStringList undrawable{
        QStringLiteral("<svg"),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" "
                       "height=\"2.262ex\"><path d=\"M0 0H90V9H0Z\"/></svg>"),
    };
    const QString goodSvg = typeset(*client_, QStringLiteral("x+1")).svg;
    for (const QString& svg : undrawable) {
        widget.showFormula(goodSvg, QStringLiteral("x plus 1"));
        QTRY_VERIFY(widget.isDrawn() && widget.texError().isEmpty());
        widget.showFormula(svg, QStringLiteral("<math/>"));
        QTRY_VERIFY(widget.isDrawn());
        QCOMPARE(widget.texError(),
                 QStringLiteral("MathJax's picture of this formula cannot be drawn"));
        QVERIFY(widget.hasFormula());
        QVERIFY(widget.grab().toImage() != good);
    }
}

void TestPreview::taggedFormulaIsDrawnWithItsTagAtTheRight() {
    PreviewWidget widget;
    widget.resize(638, kPreviewHeight);
    const Answer tagged = typeset(*client_, QStringLiteral("F = ma \\tag{1}"));
    const Answer plain = typeset(*client_, QStringLiteral("F = ma"));
    QVERIFY2(tagged.error.isEmpty() && plain.error.isEmpty(), qPrintable(tagged.error));
    widget.showFormula(tagged.svg, QStringLiteral("F equals m a"));
    QTRY_VERIFY(widget.isDrawn());
    QVERIFY(widget.hasFormula());
    QCOMPARE(widget.texError(), QString());
    const QRectF box = widget.formulaBox();
    const double formulaWidth =
        viewBoxSize(plain.svg.toUtf8()).value_or(QSizeF()).width() * kPixelsPerViewBoxUnit;
    // At its size, with room for the tag: wider than "F = ma" by more than "(1)" and a gap.
    QVERIFY2(box.width() > formulaWidth + kPreviewEmPixels * 2 && box.width() < 638,
             qPrintable(QStringLiteral("%1 for %2").arg(box.width()).arg(formulaWidth)));
    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto inkIn = [&](double from, double to) {
        for (int x = int(box.left() + from); x < int(box.left() + to); ++x)
            for (int y = int(box.top()); y < int(box.bottom()); ++y)
                if (qGray(grabbed.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const double em = kPreviewEmPixels;
    QVERIFY(inkIn(0, em));                                    // F
    QVERIFY(inkIn(formulaWidth - em, formulaWidth));          // a
    QVERIFY(!inkIn(formulaWidth + 2, formulaWidth + em / 2)); // the gap
    QVERIFY(inkIn(box.width() - em, box.width()));            // (1)
    QVERIFY(!inkIn(box.width() + 2, box.width() + em));       // nothing beyond the box
}

void TestPreview::oneLineFormulaIsLargeByDefault() {
    // Unzoomed, a one-line formula is drawn at 32 pixels an em, unshrunk: more than a third of
    // the preview's 140 pixels, its subscripts and exponents large enough to check.
    PreviewWidget widget;
    widget.resize(638, 140);
    const Answer answer = typeset(*client_, QStringLiteral("F = G\\frac{m_1 m_2}{r^2}"));
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    widget.showFormula(answer.svg, QStringLiteral("F equals G m 1 m 2 over r squared"));
    QTRY_VERIFY(widget.isDrawn());
    const QSizeF ems = viewBoxSize(answer.svg.toUtf8()).value_or(QSizeF()) / 1000.0;
    const QRectF box = widget.formulaBox();
    QVERIFY2(qAbs(box.height() / ems.height() - 32.0) < 0.01 &&
                 qAbs(box.width() / ems.width() - 32.0) < 0.01,
             qPrintable(QStringLiteral("%1 x %2 px for %3 x %4 em")
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ems.width())
                            .arg(ems.height())));
    QVERIFY2(box.height() > 140.0 / 3, qPrintable(QString::number(box.height())));
}

void TestPreview::withoutNodeTheAreaSaysWhatIsMissing() {
    const HelperLocation location = locateHelper({}, builtInHelperPlaces());
    auto window = testing::openWindow();
    editor::ExpressionField field(window->centralWidget());
    PreviewPanel panel(window->centralWidget(), &field, location);
    QCOMPARE(panel.client()->state(), missingNodeProblem());
    QCOMPARE(panel.view()->note(), missingNodeProblem());
    QSignalSpy rendered(panel.client(), &PreviewClient::rendered);
    panel.client()->request(QStringLiteral("x"));
    // A helper that runs draws a formula asked for after it: by then this one would have too.
    QVERIFY(typeset(*client_, QStringLiteral("x_{\\text{after}}")).error.isEmpty());
    QCOMPARE(rendered.size(), 0);
    QCOMPARE(panel.client()->helperPid(), 0);
    // A text too long to preview does not hide what is missing.
    panel.client()->request(QString(kMaxPreviewLength + 1, u'x'));
    panel.client()->request(QStringLiteral("x"));
    QCOMPARE(panel.view()->note(), missingNodeProblem());
}

void TestPreview::killedHelperRecovers() {
    // No time-out within the test: only the kill stops the helper.
    PreviewClient client(PreviewPanel::defaultLocation(), restartingAtOnce(60000));
    QVERIFY(typeset(client, QStringLiteral("a")).error.isEmpty());
    const qint64 first = client.helperPid();
    QVERIFY(first > 0);
    ::kill(pid_t(first), SIGKILL);
    // The newest text, sent while the helper is down, is typeset once it is back.
    const Answer answer = typeset(client, QStringLiteral("b^{2}"));
    QVERIFY(answer.error.isEmpty());
    QVERIFY(answer.mathml.contains(u"<mn>2</mn>"));
    QVERIFY(client.helperPid() != first);
    QCOMPARE(client.state(), QString());
}

void TestPreview::textTheHelperStopsOnIsGivenUp() {
    // A stand-in helper that never answers "stuck" and answers any other text at once.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
serve((id, tex) => {
  if (tex !== 'stuck')
    answer(id, tex);
});
)");
    QVERIFY(!location.script.isEmpty());
    PreviewClient client(location, restartingAtOnce(1000));
    QVERIFY(typeset(client, QStringLiteral("a")).error.isEmpty());
    const qint64 first = client.helperPid();
    // The helper is stopped at the time-out, the text sent once more, stopped again and then
    // given up, not retried for ever.
    const Answer stuck = typeset(client, QStringLiteral("stuck"));
    QVERIFY2(stuck.error.contains(u"gave up"), qPrintable(stuck.error));
    QVERIFY(client.helperPid() != first);
    // The preview goes on with the next text.
    const Answer next = typeset(client, QStringLiteral("b"));
    QVERIFY2(next.error.isEmpty(), qPrintable(next.error));
    QCOMPARE(next.mathml, QStringLiteral("<math>b</math>"));
    QCOMPARE(client.state(), QString());
}

void TestPreview::halfALineFromAStoppedHelperIsDropped() {
    // A stand-in helper: on its first start it dies halfway through its first answer; started
    // again, it answers every request with the same small formula.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
const fs = require('fs');
const marker = require('path').join(__dirname, 'started');
const first = !fs.existsSync(marker);
fs.writeFileSync(marker, '');
serve((id, tex) => {
  if (first)
    process.stdout.write(`{"id":${id},"svg":"<svg`, () => process.exit(1));
  else
    answer(id, '<mi>ok</mi>');
});
)");
    QVERIFY(!location.script.isEmpty());
    PreviewClient client(location, restartingAtOnce(60000));
    // The restarted helper's first line is its own, not the end of the half line before it.
    const Answer answer = typeset(client, QStringLiteral("a"));
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    QCOMPARE(answer.mathml, QStringLiteral("<math><mi>ok</mi></math>"));
}

void TestPreview::emptiedFieldLetsTheAnswerInFlightArrive() {
    // A stand-in helper that answers every request after 300 ms with its text.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
serve((id, tex) => setTimeout(() => answer(id, tex), 300));
)");
    QVERIFY(!location.script.isEmpty());
    // No time-out within the test: a helper killed for being late would hide the rule checked.
    PreviewClient client(location, restartingAtOnce(60000));
    QSignalSpy ready(&client, &PreviewClient::ready);
    client.start();
    QVERIFY(ready.wait(30000));
    const qint64 helper = client.helperPid();
    QSignalSpy rendered(&client, &PreviewClient::rendered);
    client.request(QStringLiteral("a"));
    client.request(QString());
    client.request(QStringLiteral("b"));
    // "b" goes out once the old text's answer is in; that answer is not shown, and the helper
    // that gave it is kept.
    QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 2, 15000);
    QCOMPARE(rendered.at(0).at(1).toString(), QString());
    QCOMPARE(rendered.at(1).at(1).toString(), QStringLiteral("<math>b</math>"));
    QCOMPARE(client.helperPid(), helper);
    QCOMPARE(client.state(), QString());
}

void TestPreview::tooLongTextGetsANote() {
    QSignalSpy states(client_.get(), &PreviewClient::stateChanged);
    client_->request(QString(kMaxPreviewLength + 1, u'x'));
    QCOMPARE(states.size(), 1);
    QVERIFY(client_->state().contains(u"20,000"));
    QVERIFY(typeset(*client_, QStringLiteral("x")).error.isEmpty());
    QCOMPARE(client_->state(), QString());
}

void TestPreview::errorsAreDescribedMarkedAndSaidOnce() {
    auto window = testing::openWindow();
    const testing::ScreenReaderListening listening;
    PreviewPanel* panel = window->preview();
    QTest::keyClick(window.get(), Qt::Key_F5);
    QTRY_VERIFY(panel->view()->isVisible());
    editor::ExpressionField* field = window->Outputfield();
    field->setFocus();
    QSignalSpy answers(panel->client(), &PreviewClient::texError);
    QSignalSpy formulas(panel->client(), &PreviewClient::rendered);
    const auto description = [panel] { return panel->view()->accessibleDescription(); };
    const auto spoken = [&window] { return window->Announcer()->spoken(); };
    const QString braceError =
        QStringLiteral("Error: Extra open brace or missing close brace, at character 3");
    using Mark = std::pair<qsizetype, qsizetype>;

    testing::typeText(field, QStringLiteral("x^{"));
    QTRY_COMPARE_WITH_TIMEOUT(description(), braceError, 15000);
    QCOMPARE(spoken(), braceError);
    // The brace is marked in the field; the mark moves with an edit before it, at once.
    QCOMPARE(field->errorMark(), Mark(2, 1));
    field->setSelection(0, 0);
    testing::typeText(field, QStringLiteral("y"));
    QCOMPARE(field->errorMark(), Mark(3, 1));
    const QString movedError =
        QStringLiteral("Error: Extra open brace or missing close brace, at character 4");
    QTRY_COMPARE_WITH_TIMEOUT(description(), movedError, 15000);
    field->setSelection(field->expression().size(), 0);

    // The same error after another key: described, not said again.
    window->Announcer()->announce(QStringLiteral("(nothing)"));
    const qsizetype before = answers.size();
    testing::typeText(field, QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() > before, 15000);
    QCOMPARE(description(), movedError);
    QCOMPARE(spoken(), QStringLiteral("(nothing)"));

    // Mended: the formula in MathJax's words, and nothing said.
    testing::typeText(field, QStringLiteral("}"));
    QTRY_COMPARE_WITH_TIMEOUT(description(), QStringLiteral("y x squared"), 15000);
    QCOMPARE(spoken(), QStringLiteral("(nothing)"));
    QCOMPARE(field->errorMark(), Mark(0, 0));

    // Another error is said, with its place.
    testing::typeText(field, QStringLiteral("+\\zz"));
    const QString undefined =
        QStringLiteral("Error: Undefined control sequence \\zz, at character 8");
    QTRY_COMPARE_WITH_TIMEOUT(description(), undefined, 15000);
    QCOMPARE(spoken(), undefined);
    QCOMPARE(field->errorMark(), Mark(7, 3));
    QVERIFY(!formulas.isEmpty());
    // Hiding the preview takes the mark away. The next window starts with the preview hidden,
    // as the others expect.
    panel->setShown(false);
    QCOMPARE(field->errorMark(), Mark(0, 0));
}

void TestPreview::zoomByKeysKeptAndAnnounced() {
    auto window = testing::openWindow();
    PreviewPanel* panel = window->preview();
    panel->setShown(true);
    QTRY_VERIFY(panel->view()->isVisible());
    window->MainTextProcess(u"v = d/t");
    QTRY_VERIFY_WITH_TIMEOUT(panel->view()->hasFormula() && panel->view()->isDrawn(), 15000);
    const QSizeF natural = panel->view()->formulaBox().size();
    editor::ExpressionField* field = window->Outputfield();
    field->setFocus();

    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview at 110%"));
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview at 125%"));
    QTRY_VERIFY(panel->view()->isDrawn());
    QCOMPARE(panel->view()->formulaBox().width(), natural.width() * 1.25);
    // Kept for the next window.
    window.reset();
    window = testing::openWindow();
    panel = window->preview();
    QCOMPARE(panel->view()->zoom(), 1.25);
    QTest::keyClick(window->Outputfield(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview at 110%"));
    QTest::keyClick(window->Outputfield(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview at 100%"));
    QCOMPARE(panel->view()->zoom(), 1.0);
    panel->setShown(false);
}

void TestPreview::wideFormulaScrollsInsteadOfShrinking() {
    auto window = testing::openWindow();
    PreviewPanel* panel = window->preview();
    panel->setShown(true);
    QTRY_VERIFY(panel->view()->isVisible());
    PreviewWidget* view = panel->view();
    QScrollBar* across = nullptr;
    for (QScrollBar* bar : view->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal)
            across = bar;
    }
    QVERIFY(across);
    // A formula a little wider than the preview shrinks to fit; none scrolls.
    window->MainTextProcess(QStringLiteral("x+").repeated(16) + u'x');
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFormula() && view->isDrawn(), 15000);
    QVERIFY(!across->isVisible());
    // One far wider keeps 18 pixels per em and scrolls, from its start to its end.
    window->clearButton_Pressed();
    window->MainTextProcess(QStringLiteral("x+").repeated(150) + u'x');
    QTRY_VERIFY_WITH_TIMEOUT(across->isVisible(), 15000);
    QTRY_VERIFY(view->isDrawn());
    const QRectF start = view->formulaBox();
    QVERIFY(start.width() > view->width());
    QCOMPARE(start.left(), 6.0);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(across->value(), across->maximum());
    // The end of the formula at the end of the area, to the pixel.
    QVERIFY(std::abs(view->formulaBox().right() - (6.0 + across->width())) < 1.0);
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->formulaBox(), start);
    panel->setShown(false);
}

void TestPreview::remarksOnFormulasThatTypeset() {
    auto window = testing::openWindow();
    PreviewPanel* panel = window->preview();
    panel->setShown(true);
    QTRY_VERIFY(panel->view()->isVisible());
    const QString comment = QStringLiteral("text after % is ignored: write \\% for a percent sign");
    window->MainTextProcess(u"\\eta = 50% \\text{ efficient}");
    QTRY_COMPARE_WITH_TIMEOUT(panel->view()->remark(), comment, 15000);
    QTRY_VERIFY(panel->view()->hasFormula());
    QVERIFY2(panel->view()->accessibleDescription().endsWith(QStringLiteral("Note: ") + comment),
             qPrintable(panel->view()->accessibleDescription()));
    window->clearButton_Pressed();
    window->MainTextProcess(u"50\\%");
    QTRY_COMPARE_WITH_TIMEOUT(panel->view()->remark(), QString(), 15000);
    panel->setShown(false);
}

void TestPreview::showAndHideGrowAndShrinkTheWindow() {
    auto window = testing::openWindow();
    PreviewPanel* panel = window->preview();
    QVERIFY(!panel->isShown());
    QCOMPARE(window->centralWidget()->size(), palette::kDesignSize);
    QVERIFY(panel->toggle()->isVisible());
    QVERIFY(!panel->view()->isVisible());
    const QRect tabPanel = window->TabPanel1()->geometry();

    QTest::keyClick(window.get(), Qt::Key_F5);
    QTRY_COMPARE(window->centralWidget()->height(), palette::kDesignSize.height() + kPreviewHeight);
    QVERIFY(panel->isShown());
    QTRY_VERIFY(panel->view()->isVisible());
    QCOMPARE(panel->view()->geometry(), QRect(20, 281, 638, kPreviewHeight));
    QCOMPARE(window->TabPanel1()->geometry(), tabPanel.translated(0, kPreviewHeight));
    QCOMPARE(panel->toggleAction()->text(), QStringLiteral("Hide Preview"));
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview shown"));
    const auto menu = window->Outputfield()->contextMenuAt({5, 5});
    QVERIFY(menu->actions().contains(panel->toggleAction()));

    // Without a screen reader listening, the helper is not asked for MathJax's words: the
    // field's own stay.
    const auto description = [panel] { return panel->view()->accessibleDescription(); };
    window->MainTextProcess(u"\\frac{1}{2}");
    QTRY_COMPARE_WITH_TIMEOUT(description(), QStringLiteral("1 over 2"), 15000);
    QVERIFY(!QTest::qWaitFor([&] { return description() != u"1 over 2"; }, 1500));
    // With one listening, MathJax's words would read a blank as the square drawn for it: a
    // formula with blanks keeps the field's words.
    const testing::ScreenReaderListening listening;
    window->clearButton_Pressed();
    window->MainTextProcess(u"\\frac{ \u20DE}{2}");
    QTRY_COMPARE_WITH_TIMEOUT(description(), QStringLiteral("blank over 2"), 15000);
    QVERIFY(!QTest::qWaitFor([&] { return description() != u"blank over 2"; }, 1500));
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("\\frac{ \u20DE}{2}"));

    testing::click(panel->toggle());
    QTRY_COMPARE(window->centralWidget()->size(), palette::kDesignSize);
    QVERIFY(!panel->isShown());
    QVERIFY(!panel->view()->isVisible());
    QCOMPARE(window->TabPanel1()->geometry(), tabPanel);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Preview hidden"));
}

void TestPreview::overlongLineRestartsTheHelper() {
    // A stand-in helper that answers "spew" with bytes and no line break, for ever, and any
    // other text at once.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
serve((id, tex) => {
  if (tex !== 'spew')
    return answer(id, tex);
  const chunk = 'x'.repeat(65536);
  const more = () => process.stdout.write(chunk, more);
  more();
});
)");
    QVERIFY(!location.script.isEmpty());
    PreviewClient::Options options = restartingAtOnce(60000);
    options.maxLineBytes = 1 << 20;
    PreviewClient client(location, options);
    QVERIFY(typeset(client, QStringLiteral("a")).error.isEmpty());
    const qint64 first = client.helperPid();
    // Stopped at the limit, the text sent once more, stopped again and given up.
    const Answer spew = typeset(client, QStringLiteral("spew"));
    QCOMPARE(spew.error, QStringLiteral("This formula could not be typeset: the preview gave up "
                                        "on it (its answer was longer than 1 MB)"));
    QVERIFY(client.helperPid() != first);
    const Answer next = typeset(client, QStringLiteral("b"));
    QCOMPARE(next.mathml, QStringLiteral("<math>b</math>"));
    QCOMPARE(client.state(), QString());
}

void TestPreview::textsThatKillTheHelperLeaveThePreviewRunning() {
    // A stand-in helper that dies of a full heap, as Node.js does, on every text that starts
    // with "oom", and answers any other text at once.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
serve((id, tex) => {
  if (!tex.startsWith('oom'))
    return answer(id, tex);
  process.stderr.write('\n<--- Last few GCs --->\nFATAL ERROR: Reached heap limit Allocation ' +
                       'failed - JavaScript heap out of memory\n', () => process.exit(134));
});
)");
    QVERIFY(!location.script.isEmpty());
    PreviewClient::Options options = restartingAtOnce(60000);
    options.rules.maxRestarts = 1;
    PreviewClient client(location, options);
    // More texts, each killing the helper twice, than the failures in a row allowed.
    for (const QString& text :
         {QStringLiteral("oom+1"), QStringLiteral("oom+2"), QStringLiteral("oom+3")}) {
        QCOMPARE(typeset(client, text).error,
                 QStringLiteral("This formula could not be typeset: the preview gave up on it (it "
                                "ran out of memory)"));
    }
    QCOMPARE(typeset(client, QStringLiteral("b")).mathml, QStringLiteral("<math>b</math>"));
    QCOMPARE(client.state(), QString());
}

void TestPreview::brokenHelperSaysWhyAndANewTextStartsOver() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, R"(
throw new SyntaxError('Unexpected end of input');
)");
    QVERIFY(!location.script.isEmpty());
    PreviewClient::Options options = restartingAtOnce(60000);
    options.rules.maxRestarts = 1;
    PreviewClient client(location, options);
    QSignalSpy rendered(&client, &PreviewClient::rendered);
    client.request(QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(),
                              QStringLiteral("The preview stopped: its MathJax helper failed 2 "
                                             "times in a row (Node.js said: SyntaxError: "
                                             "Unexpected end of input). It tries again when the "
                                             "formula changes."),
                              30000);
    // Mended, the helper runs with the next text.
    QVERIFY(!standIn(dir, R"(
serve(answer);
)")
                 .script.isEmpty());
    QCOMPARE(rendered.size(), 0);
    const Answer answer = typeset(client, QStringLiteral("b"));
    QCOMPARE(answer.mathml, QStringLiteral("<math>b</math>"));
    QCOMPARE(client.state(), QString());
}

void TestPreview::helperThatNeverStartsIsStopped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const HelperLocation location = standIn(dir, "setInterval(() => {}, 1000);\n");
    QVERIFY(!location.script.isEmpty());
    PreviewClient::Options options = restartingAtOnce(60000);
    options.startTimeoutMs = 500;
    options.rules.maxRestarts = 1;
    PreviewClient client(location, options);
    client.request(QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(client.state(),
                              QStringLiteral("The preview stopped: its MathJax helper failed 2 "
                                             "times in a row (it did not start within 0.5 s). It "
                                             "tries again when the formula changes."),
                              30000);
    QCOMPARE(client.helperPid(), 0);
}

void TestPreview::helperEndsWithTheProgram() {
    // Formulox, with the preview shown, runs a "node" that ignores its input and says its
    // process id; killed, Formulox takes it along.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("helper.pid"));
    QFile node(dir.filePath(QStringLiteral("node")));
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.write(QStringLiteral("#!/bin/sh\necho $$ > %1.part && mv %1.part %1\nexec sleep 600\n")
                   .arg(pidFile)
                   .toUtf8());
    node.close();
    QVERIFY(node.setPermissions(node.permissions() | QFileDevice::ExeOwner));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/Formulox")));
    QFile settings(dir.filePath(QStringLiteral("config/Formulox/Formulox.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[preview]\nshown=true\n");
    settings.close();

    QProcess formulox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), dir.path() + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    formulox.setProcessEnvironment(environment);
    formulox.start(QStringLiteral(FORMULOX_BINARY), QStringList());
    QVERIFY(formulox.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 60000);
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const QString stat =
        QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.readAll().trimmed()));
    // Running: not gone, and not a zombie waiting for whoever adopted it.
    const auto running = [&stat] {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = file.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && line.size() > end + 2 && line[end + 2] != 'Z' && line[end + 2] != 'X';
    };
    QVERIFY(running());
    formulox.kill();
    QVERIFY(formulox.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!running(), 10000);
}

void TestPreview::nextWindowStartsAsTheLastWasLeft() {
    const int designHeight = palette::kDesignSize.height();
    {
        auto window = testing::openWindow();
        QVERIFY(!window->preview()->isShown());
        QTest::keyClick(window.get(), Qt::Key_F5);
        QVERIFY(window->preview()->isShown());
    }
    {
        auto window = testing::openWindow();
        QVERIFY(window->preview()->isShown());
        QTRY_COMPARE(window->centralWidget()->height(), designHeight + kPreviewHeight);
        QTRY_VERIFY(window->preview()->view()->isVisible());
        QCOMPARE(window->preview()->toggleAction()->text(), QStringLiteral("Hide Preview"));
        QTest::keyClick(window.get(), Qt::Key_F5);
    }
    auto window = testing::openWindow();
    QVERIFY(!window->preview()->isShown());
    QCOMPARE(window->centralWidget()->height(), designHeight);
    QCOMPARE(window->preview()->toggleAction()->text(), QStringLiteral("Show Preview"));
}

void TestPreview::settingsThatAreNoFileDoNotBlock() {
    const QString path = testing::settingsFile();
    // The earlier tests' choices are in the file before it is replaced.
    platform::userSettings().finishWrites();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    {
        // Reading the FIFO would wait for a writer for ever.
        auto window = testing::openWindow();
        QVERIFY(!window->preview()->isShown());
        QTest::keyClick(window.get(), Qt::Key_F5);
        QVERIFY(window->preview()->isShown());
        QTest::keyClick(window.get(), Qt::Key_F5);
    }
    QVERIFY(!QFileInfo(path).isFile()); // left as it was
    QVERIFY(QFile::remove(path));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
