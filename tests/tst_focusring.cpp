// The keyboard focus shows on every kind of control it reaches: the window is drawn without the
// focus on the control and with it, and the pixels that changed must form a ring at least two
// pixels thick on all four sides of the control, whose colour keeps 3:1 against the pixels just
// outside and just inside it, in a light palette and in a dark one.
#include "preview/previewpanel.h"
#include "themepalettes.h"
#include "wcagcontrast.h"
#include "windowfixture.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

using namespace formulox;
using formulox::testing::contrast;
using formulox::testing::openWindow;

namespace {

constexpr int kLeastThickness = 2;
constexpr double kLeastContrast = 3.0;
// How far outside the control a side's scan starts: past the strip's ring, which leaves a pixel
// of the strip between itself and its button.
constexpr int kReach = 6;

// What a side's scan found: the changed pixels met first, coming from outside, and their
// neighbours.
struct Crossing {
    QList<QColor> ring;
    std::optional<QColor> outside; // none at the window's edge
    QColor inside;
};

// Walks from `from` by `step` until `steps` are done, and returns the first run of pixels that
// differ between the two pictures.
std::optional<Crossing> crossRing(const QImage& without, const QImage& with, QPoint from,
                                  QPoint step, int steps) {
    const QRect picture = with.rect();
    QPoint at = from;
    int taken = 0;
    while (taken < steps && (!picture.contains(at) || without.pixel(at) == with.pixel(at))) {
        at += step;
        ++taken;
    }
    if (taken == steps)
        return std::nullopt;
    Crossing crossing;
    if (picture.contains(at - step))
        crossing.outside = with.pixelColor(at - step);
    while (picture.contains(at) && without.pixel(at) != with.pixel(at)) {
        crossing.ring << with.pixelColor(at);
        at += step;
    }
    crossing.inside = with.pixelColor(at);
    return crossing;
}

// The box the control shows its focus around, in window coordinates: a tab bar's current tab,
// any other control's own rectangle.
QRect focusBox(const MainWindow& window, QWidget* control) {
    QRect box = control->rect();
    if (auto* bar = qobject_cast<QTabBar*>(control))
        box = bar->tabRect(bar->currentIndex());
    return box.translated(control->mapTo(&window, QPoint()));
}

} // namespace

class TestFocusRing : public QObject {
    Q_OBJECT
private slots:
    void ringAllRound_data();
    void ringAllRound();
    void fieldTextKeepsItsPlace();
};

void TestFocusRing::ringAllRound_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPalette>("palette");
    const std::pair<const char*, QPalette> palettes[] = {{"light", testing::lightPalette()},
                                                         {"dark", testing::darkPalette()}};
    // The field, a keypad button, a page button, a strip button, the tab bar and the preview.
    for (const char* control :
         {"Outputfield", "Button104", "Button86", "UndoButton", "qt_tabwidget_tabbar", "Preview"}) {
        for (const auto& [name, palette] : palettes)
            QTest::addRow("%s %s", control, name) << QString::fromLatin1(control) << palette;
    }
}

void TestFocusRing::ringAllRound() {
    QFETCH(QString, control);
    QFETCH(QPalette, palette);
    testing::ScopedApplicationPalette colours(palette);
    auto window = openWindow();
    // The preview shown for its row, and hidden again for the next window, which starts as
    // this one is left.
    struct ShownWhileTested {
        preview::PreviewPanel* panel;
        ~ShownWhileTested() {
            if (panel)
                panel->setShown(false);
        }
    } shown{control == u"Preview" ? window->preview() : nullptr};
    if (shown.panel)
        shown.panel->setShown(true);
    QWidget* target = window->control(control);
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible());
    QApplication::focusWidget()->clearFocus();
    QVERIFY(!QApplication::focusWidget());
    const QImage without = window->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const QImage with = window->grab().toImage();
    QCOMPARE(with.size(), without.size());

    const QRect box = focusBox(*window, target);
    struct Side {
        const char* name;
        QPoint start;  // where a scan starts, along the side, kReach outside it
        QPoint along;  // from one scan to the next
        QPoint inward; // a scan's step
        int depth;     // as far as the middle of the box
    };
    const int across = box.width() / 4;
    const int down = box.height() / 4;
    const Side sides[] = {
        {"left", {box.left() - kReach, box.top() + down}, {0, down}, {1, 0}, box.width() / 2},
        {"right", {box.right() + kReach, box.top() + down}, {0, down}, {-1, 0}, box.width() / 2},
        {"top", {box.left() + across, box.top() - kReach}, {across, 0}, {0, 1}, box.height() / 2},
        {"bottom",
         {box.left() + across, box.bottom() + kReach},
         {across, 0},
         {0, -1},
         box.height() / 2},
    };
    for (const Side& side : sides) {
        for (int scan = 0; scan < 3; ++scan) {
            const QPoint from = side.start + scan * side.along;
            const QString where = QStringLiteral("%1 side, scan from (%2, %3)")
                                      .arg(QLatin1String(side.name))
                                      .arg(from.x())
                                      .arg(from.y());
            const auto crossing = crossRing(without, with, from, side.inward, kReach + side.depth);
            QVERIFY2(crossing, qPrintable(where + QStringLiteral(": nothing changed")));
            QVERIFY2(crossing->ring.size() >= kLeastThickness,
                     qPrintable(where + QStringLiteral(": %1 px").arg(crossing->ring.size())));
            for (const QColor& ring : crossing->ring) {
                if (crossing->outside) {
                    QVERIFY2(contrast(ring, *crossing->outside) >= kLeastContrast,
                             qPrintable(where + QStringLiteral(": %1 against %2 outside")
                                                    .arg(ring.name(), crossing->outside->name())));
                }
                QVERIFY2(contrast(ring, crossing->inside) >= kLeastContrast,
                         qPrintable(where + QStringLiteral(": %1 against %2 inside")
                                                .arg(ring.name(), crossing->inside.name())));
            }
        }
    }
}

// The field's frame holds the ring, yet its text starts and wraps where the style's own
// one-pixel frame and four-pixel margin put it: 5 pixels in, 671 pixels wide.
void TestFocusRing::fieldTextKeepsItsPlace() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    const QPoint caret = field->viewport()->mapTo(field, field->cursorRect().topLeft());
    QCOMPARE(caret.x(), 5);
    const QTextDocument* document = field->document();
    QCOMPARE(document->textWidth() - 2 * document->documentMargin(), 671.0);
}

QTEST_MAIN(TestFocusRing)
#include "tst_focusring.moc"
