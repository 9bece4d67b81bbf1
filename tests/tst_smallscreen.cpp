// The real main window at a large scale factor on a small screen: one 1280x1024 screen of the
// offscreen platform (screens/1280x1024.json), at the factor given by QT_SCALE_FACTOR (CTest
// runs this test at 2 and at 1.5). The window stays inside the screen's available area, what
// does not fit scrolls, and every control can be reached by scrolling and from the keyboard.
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "preview/previewlayout.h"
#include "preview/previewpanel.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using namespace formulox;
using namespace formulox::palette;
using formulox::testing::openWindow;

namespace {

struct Scale {
    QByteArrayView factor;
    // The screen's available area in logical pixels: 1280x1024 divided by the factor.
    QRect available;
    // Whether the content area's least size fits below the menu bar.
    bool fits;
    // The content area's size as the window opens, and once the preview is shown.
    QSize content;
    QSize contentWithPreview;
};

const Scale kScales[] = {
    // The window takes the whole screen; the content keeps its least size and scrolls.
    {"2", QRect(0, 0, 640, 512), false, QSize(677, 500), QSize(677, 500)},
    // The design fits, and so does the preview below it.
    {"1.5", QRect(0, 0, 853, 683), true, QSize(681, 512), QSize(681, 652)},
};

const Scale& currentScale() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    for (const Scale& scale : kScales) {
        if (scale.factor == factor)
            return scale;
    }
    qFatal("QT_SCALE_FACTOR is '%s', not one this test knows", factor.constData());
}

QScrollArea* scroller(const MainWindow& window) {
    return qobject_cast<QScrollArea*>(window.centralWidget());
}

// Whether the whole of `widget` shows in the scroll area's viewport.
bool inView(const MainWindow& window, const QWidget* widget) {
    const QWidget* viewport = scroller(window)->viewport();
    return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint()), widget->size()));
}

QString nameOf(const PaletteKey& key) {
    return objectNameOf(key.name);
}

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensInsideTheAvailableArea();
    void focusedControlsScrollIntoView();
    void tabbingStaysOnControlsInView();
    void scrollingReachesTheBottomRightPageButton();
    void previewKeepsTheWindowInside();
};

void TestSmallScreen::initTestCase() {
    QVERIFY(scroller(*openWindow()));
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), currentScale().available);
}

void TestSmallScreen::opensInsideTheAvailableArea() {
    const Scale& scale = currentScale();
    auto window = openWindow();
    QVERIFY2(scale.available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    QCOMPARE(window->control(QStringLiteral("content"))->size(), scale.content);
    QCOMPARE(scroller(*window)->horizontalScrollBar()->isVisible(), !scale.fits);
    QCOMPARE(scroller(*window)->verticalScrollBar()->isVisible(), !scale.fits);
    if (!scale.fits)
        QCOMPARE(window->size(), scale.available.size());
}

void TestSmallScreen::focusedControlsScrollIntoView() {
    auto window = openWindow();
    QList<QWidget*> strip;
    for (const StripButton& button : kStripButtons)
        strip << window->control(objectNameOf(button.control.name));
    // From the top left to the bottom right and back: each control in turn comes into view.
    for (QWidget* button : strip) {
        button->setFocus(Qt::TabFocusReason);
        QVERIFY2(inView(*window, button), qPrintable(button->objectName()));
    }
    for (int page = 1; page <= kPageCount; ++page) {
        window->TabPanel1()->setCurrentIndex(page - 1);
        for (const PaletteKey& key : kPaletteKeys) {
            if (key.page != 0 && key.page != page)
                continue;
            auto* button = window->control(nameOf(key));
            button->setFocus(Qt::TabFocusReason);
            QVERIFY2(inView(*window, button), qPrintable(nameOf(key)));
        }
        for (QWidget* button : strip) {
            button->setFocus(Qt::TabFocusReason);
            QVERIFY2(inView(*window, button), qPrintable(button->objectName()));
        }
    }
}

void TestSmallScreen::tabbingStaysOnControlsInView() {
    auto window = openWindow();
    auto* first = window->control(QStringLiteral("Button1"));
    first->setFocus(Qt::TabFocusReason);
    // The window's order goes round in 67 stops, as at the design size: no scroll bar or scroll
    // area is one of them.
    for (int stop = 1; stop <= 67; ++stop) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(!qobject_cast<QScrollBar*>(focus) && !qobject_cast<QScrollArea*>(focus));
        if (qobject_cast<QAbstractButton*>(focus))
            QVERIFY2(inView(*window, focus), qPrintable(focus->objectName()));
        QCOMPARE(focus == first, stop == 67);
    }
}

void TestSmallScreen::scrollingReachesTheBottomRightPageButton() {
    auto window = openWindow();
    QScrollArea* area = scroller(*window);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // "therefore", at the bottom right of the first page.
    auto* button = window->control(QStringLiteral("Button101"));
    QTRY_VERIFY(inView(*window, button));
    // The button is what the window shows at its centre, and a click there presses it.
    const QPoint centre = button->mapTo(window.get(), button->rect().center());
    QCOMPARE(window->childAt(centre), button);
    testing::click(button);
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("\\therefore"));
}

void TestSmallScreen::previewKeepsTheWindowInside() {
    const Scale& scale = currentScale();
    auto window = openWindow();
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(window->preview()->isShown());
    QTRY_COMPARE(window->control(QStringLiteral("content"))->size(), scale.contentWithPreview);
    QTRY_VERIFY(scale.available.contains(window->frameGeometry()));
    auto* button = window->control(QStringLiteral("Button101"));
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(inView(*window, button));
    QVERIFY(window->childAt(button->mapTo(window.get(), button->rect().center())) == button);
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(!window->preview()->isShown());
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
