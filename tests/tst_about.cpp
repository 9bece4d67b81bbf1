// The About window on the offscreen platform: one instance, its settings and geometry, the
// stretched icon, and the poem shown by a press on the icon.
#include "about/aboutwindow.h"
#include "about/formuloxicon.h"
#include "about/poem.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

using namespace formulox;
using formulox::about::AboutWindow;
using formulox::testing::ModalWatchdog;

namespace {

// Counts the mouse presses that reach the window itself, that is, presses that a control let
// through as not handled.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

AboutWindow* openAbout() {
    AboutWindow* window = AboutWindow::instance();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("About window was not exposed");
    return window;
}

void closeAbout(AboutWindow* window) {
    QPointer<AboutWindow> closing(window);
    window->close();
    QTRY_VERIFY(closing.isNull());
}

// The mean difference of the colour channels of two images of the same size.
double meanDifference(const QImage& a, const QImage& b) {
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                     std::abs(p.blue() - q.blue());
        }
    }
    return double(total) / (3.0 * a.width() * a.height());
}

// What the canvas must show at `size`: the icon scaled into `iconBox`, over the white window
// background.
QImage iconOverWhite(QSize size, QRect iconBox) {
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(iconBox), about::FormuloxIcon());
    return expected;
}

QImage shownOn(QWidget* window, QWidget* canvas) {
    return window->grab(canvas->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of `area` (window coordinates) that hold dark ink, as [first, last].
std::pair<int, int> inkRows(QWidget* window, QRect area) {
    const QImage image = window->grab(area).toImage();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {area.y() + first, area.y() + last};
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void oneInstanceAtATime();
    void windowSettings();
    void controlsAtTheirBoxes();
    void labels();
    void titleLineIsCentredInItsBox();
    void fixedColoursUnderADarkPalette();
    void canvasStretchesTheIcon();
    void iconIsLoadedOnce();
    void pressOnTheCanvasShowsThePoem();
    void pressOnALabelShowsNothing();
    void keyboardAndScreenReader();
    void poemText();
};

void TestAbout::oneInstanceAtATime() {
    AboutWindow* first = openAbout();
    QCOMPARE(AboutWindow::instance(), first);
    QCOMPARE(openAbout(), first);
    closeAbout(first);
    AboutWindow* second = openAbout();
    QVERIFY(second);
    QCOMPARE(second->Label1()->text(), QStringLiteral("Formulox v1.0"));
    closeAbout(second);
}

void TestAbout::windowSettings() {
    AboutWindow* window = openAbout();
    QCOMPARE(window->objectName(), QStringLiteral("aboutWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("About"));
    QCOMPARE(window->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
    QVERIFY(!window->isModal());
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->size(), QSize(454, 175));
    QCOMPARE(window->minimumSize(), QSize(64, 64));
    QCOMPARE(window->maximumSize(), QSize(32000, 32000));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(std::abs(window->geometry().center().x() - available.center().x()) <= 1);
    QVERIFY(std::abs(window->geometry().center().y() - available.center().y()) <= 1);
    // Only the icon takes the keyboard focus.
    for (QWidget* control : QList<QWidget*>{window->Label1(), window->Label4(), window->Label5()})
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    QCOMPARE(window->Canvas1()->focusPolicy(), Qt::StrongFocus);
    closeAbout(window);
}

void TestAbout::controlsAtTheirBoxes() {
    AboutWindow* window = openAbout();
    const QList<std::pair<QWidget*, QRect>> boxes = {{window->Label1(), QRect(174, -34, 260, 130)},
                                                     {window->Label4(), QRect(155, 131, 192, 24)},
                                                     {window->Canvas1(), QRect(20, 20, 135, 135)},
                                                     {window->Label5(), QRect(174, 56, 260, 84)}};
    // Created in this order, so Label5 lies above Label1 and Label4 where they overlap.
    QStringList order;
    for (QObject* child : window->children()) {
        if (child->isWidgetType())
            order << child->objectName();
    }
    QCOMPARE(order, QStringList({"Label1", "Label4", "Canvas1", "Label5"}));
    for (QSize size : {QSize(454, 175), QSize(64, 64), QSize(900, 500)}) {
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        for (const auto& [control, box] : boxes)
            QCOMPARE(control->geometry(), box);
    }
    closeAbout(window);
}

void TestAbout::labels() {
    AboutWindow* window = openAbout();
    QCOMPARE(window->Label1()->text(), QStringLiteral("Formulox v1.0"));
    QCOMPARE(window->Label1()->font().pointSize(), 24);
    QVERIFY(!window->Label1()->wordWrap());
    QCOMPARE(window->Label1()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    QCOMPARE(window->Label4()->text(), QString::fromUtf16(u"\u00A9 2026 Quorbit"));
    QCOMPARE(window->Label4()->alignment(), Qt::AlignCenter);
    QCOMPARE(window->Label4()->font().pointSize(), QApplication::font().pointSize());

    QCOMPARE(window->Label5()->text(),
             QStringLiteral("Just a simple LaTex editor designed to quickly make latex equations "
                            "for physics class. Export the LaTex equation into your application "
                            "of choice."));
    QVERIFY(window->Label5()->wordWrap());
    QVERIFY(window->Label5()->alignment() & Qt::AlignLeft);
    QCOMPARE(window->Label5()->font().pointSize(), QApplication::font().pointSize());

    for (QLabel* label : {window->Label1(), window->Label4(), window->Label5()}) {
        QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(!label->font().bold() && !label->font().italic() && !label->font().underline());
    }
    closeAbout(window);
}

void TestAbout::titleLineIsCentredInItsBox() {
    AboutWindow* window = openAbout();
    // The visible part of Label1's box, above Label5.
    const auto [first, last] = inkRows(window, QRect(174, 0, 260, 56));
    QVERIFY(first > 0);
    QVERIFY(last < 56);
    // The ink of "Formulox v1.0" has no descenders, so it sits a little above the line's middle,
    // 31 pixels below the top edge.
    const int middle = (first + last) / 2;
    QVERIFY2(middle >= 22 && middle <= 33, qPrintable(QString::number(middle)));
    closeAbout(window);
}

void TestAbout::fixedColoursUnderADarkPalette() {
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    const testing::ScopedApplicationPalette darkened(dark);
    AboutWindow* window = openAbout();
    for (QLabel* label : {window->Label1(), window->Label4(), window->Label5()})
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    const QImage shown = window->grab().toImage();
    QCOMPARE(shown.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(450, 170), QColor(Qt::white));
    closeAbout(window);
}

void TestAbout::canvasStretchesTheIcon() {
    AboutWindow* window = openAbout();
    QWidget* canvas = window->Canvas1();
    const QImage shown = shownOn(window, canvas);
    QCOMPARE(shown.size(), QSize(135, 135));
    QVERIFY(meanDifference(shown, iconOverWhite(QSize(135, 135), QRect(0, 0, 135, 135))) < 1);
    // At a size of other proportions the icon still fills the whole canvas: its aspect ratio is
    // not kept.
    canvas->setGeometry(20, 20, 150, 50);
    const QImage wide = shownOn(window, canvas);
    const QSize size(150, 50);
    QVERIFY(meanDifference(wide, iconOverWhite(size, QRect(0, 0, 150, 50))) < 1);
    QVERIFY(meanDifference(wide, iconOverWhite(size, QRect(50, 0, 50, 50))) > 20);
    closeAbout(window);
}

void TestAbout::iconIsLoadedOnce() {
    const QImage& icon = about::FormuloxIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(512, 512));
    const qint64 key = icon.cacheKey();
    AboutWindow* window = openAbout();
    closeAbout(window);
    window = openAbout();
    window->Canvas1()->repaint();
    QCOMPARE(about::FormuloxIcon().cacheKey(), key);
    closeAbout(window);
}

void TestAbout::pressOnTheCanvasShowsThePoem() {
    AboutWindow* window = openAbout();
    PressCounter counter;
    window->installEventFilter(&counter);
    const QString poem = about::poemText().replace(u'\r', u'\n');
    ModalWatchdog watchdog({poem, poem, poem});
    // A transparent corner, the middle and the far corner, with either button.
    QTest::mousePress(window->Canvas1(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mousePress(window->Canvas1(), Qt::RightButton, {}, QPoint(67, 67));
    QTest::mousePress(window->Canvas1(), Qt::LeftButton, {}, QPoint(134, 134));
    QCOMPARE(watchdog.texts.size(), 3);
    // Each press was reported as not handled and went on to the window.
    QCOMPARE(counter.presses, 3);
    const QStringList lines = watchdog.texts.first().split(u'\n');
    QCOMPARE(lines.size(), 22);
    QVERIFY(!lines.first().isEmpty());
    QVERIFY(lines.at(20).isEmpty());
    QVERIFY(!lines.last().isEmpty());
    QCOMPARE(watchdog.texts.first(), poem);
    closeAbout(window);
}

void TestAbout::pressOnALabelShowsNothing() {
    AboutWindow* window = openAbout();
    const QString poem = about::poemText().replace(u'\r', u'\n');
    ModalWatchdog watchdog({poem});
    for (QLabel* label : {window->Label1(), window->Label4(), window->Label5()})
        QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(440, 165));
    // A press on the icon after them shows the poem: by the time it has, any shown for the
    // presses before would have been seen.
    QTest::mousePress(window->Canvas1(), Qt::LeftButton, {}, QPoint(67, 67));
    QTRY_VERIFY(!watchdog.texts.isEmpty());
    QCOMPARE(watchdog.texts, QStringList{poem});
    closeAbout(window);
}

void TestAbout::keyboardAndScreenReader() {
    AboutWindow* window = openAbout();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The focus starts on the icon; Return and Space open the poem, other keys do nothing.
    QCOMPARE(QApplication::focusWidget(), window->Canvas1());
    const QString poem = about::poemText().replace(u'\r', u'\n');
    ModalWatchdog watchdog({poem, poem});
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QTest::keyClick(window->windowHandle(), Qt::Key_A);
    QCOMPARE(watchdog.texts, watchdog.expected());
    // A screen reader gets the icon's name and the window's text.
    QAccessibleInterface* icon = QAccessible::queryAccessibleInterface(window->Canvas1());
    QCOMPARE(icon->text(QAccessible::Name), QStringLiteral("Formulox icon"));
    QVERIFY(!icon->text(QAccessible::Description).isEmpty());
    const QString text =
        QAccessible::queryAccessibleInterface(window)->text(QAccessible::Description);
    for (QLabel* label : {window->Label1(), window->Label4(), window->Label5()})
        QVERIFY2(text.contains(label->text()), qPrintable(text));
    // Escape closes it.
    QPointer<AboutWindow> closing(window);
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(closing.isNull());
}

void TestAbout::poemText() {
    const QString poem = about::poemText();
    QVERIFY(!poem.contains(u'\n'));
    QVERIFY(!poem.endsWith(u'\r'));
    const QStringList lines = poem.split(u'\r');
    QCOMPARE(lines.size(), 22);
    QVERIFY(!lines.first().isEmpty());
    for (int i = 1; i <= 19; ++i)
        QVERIFY(!lines.at(i).isEmpty());
    QVERIFY(lines.at(20).isEmpty());
    QVERIFY(!lines.at(21).isEmpty());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
