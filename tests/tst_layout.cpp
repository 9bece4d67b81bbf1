// Anchoring geometry and the structural facts of the layout tables, without a window.
#include "layout/anchorgeometry.h"
#include "layout/windowfit.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"

#include <QSet>
#include <QTest>
#include <set>

using namespace formulox::palette;
using namespace formulox::layout;

// QTest runs these slots in the order declared. It feeds the rows of each slot ending in _data to
// the slot of the same name without it, once per row.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void anchoring_data();
    void anchoring();
    void namesAreUnique();
    void buttonsOnOnePageDoNotOverlap();
    void focusOrderCoversTheKeypad();
    void windowOpensWithinTheScreen_data();
    void windowOpensWithinTheScreen();
    void contentLimitsFollowTheScreen_data();
    void contentLimitsFollowTheScreen();
    void windowKeptInsideTheScreen_data();
    void windowKeptInsideTheScreen();
};

void TestLayout::anchoring_data() {
    QTest::addColumn<QRect>("design");
    QTest::addColumn<unsigned>("edges");
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<QRect>("expected");

    // Growing the parent by 100 each way shows each anchored edge at work: an edge tied to the
    // right or bottom moves by 100, while one tied to the left or top stays put.
    const QSize grown = kDesignSize + QSize(100, 100);
    QTest::newRow("field stretches")
        << kOutputfield.box << kOutputfield.anchors << grown << QRect(0, 0, 781, 85);
    QTest::newRow("strip stretches")
        << kStrip.box << kStrip.anchors << grown << QRect(0, 87, 781, 45);
    QTest::newRow("panel stretches and follows the bottom")
        << kTabPanel.box << kTabPanel.anchors << grown << QRect(20, 401, 745, 199);
    QTest::newRow("panel at the minimum size")
        << kTabPanel.box << kTabPanel.anchors << kMinimumSize << QRect(20, 289, 641, 199);
    // A keypad button keeps its design box however large the parent grows.
    QTest::newRow("keypad button stays")
        << QRect(20, 147, 56, 36) << kPaletteAnchors << grown << QRect(20, 147, 56, 36);
    // With no edge held, the box neither moves nor stretches.
    QTest::newRow("no edge stays") << QRect(5, 6, 7, 8) << 0u << grown << QRect(5, 6, 7, 8);
    // Only the right edge is held, so the box moves with it: x goes from 5 to 105 and the width
    // stays 7.
    QTest::newRow("right only follows")
        << QRect(5, 6, 7, 8) << unsigned(kRight) << grown << QRect(105, 6, 7, 8);
    // Held at both, the box keeps its top and its bottom follows the parent, so the height grows
    // from 8 to 108.
    QTest::newRow("top and bottom stretch")
        << QRect(5, 6, 7, 8) << (kTop | kBottom) << grown << QRect(5, 6, 7, 108);
    // At kMinimumSize the parent is 4 narrower than the design, so the box moves left from 500 to
    // 496. The panel rows show the same 4 in width and 12 in height, since 745 - 641 = 104 and 401
    // - 289 = 112.
    QTest::newRow("shrinking moves back")
        << QRect(500, 6, 7, 8) << unsigned(kRight) << kMinimumSize << QRect(496, 6, 7, 8);
}

void TestLayout::anchoring() {
    QFETCH(QRect, design);
    QFETCH(unsigned, edges);
    QFETCH(QSize, parent);
    QFETCH(QRect, expected);
    QCOMPARE(anchoredRect(design, kDesignSize, parent, edges), expected);
}

void TestLayout::namesAreUnique() {
    QSet<QByteArray> names;
    // Every name goes through one set, so a palette key, a strip button and a lone control may not
    // share a name either. The failure message is the repeated name.
    auto add = [&names](std::string_view name) {
        const QByteArray key(name.data(), qsizetype(name.size()));
        QVERIFY2(!names.contains(key), key.constData());
        names.insert(key);
    };
    for (const PaletteKey& key : kPaletteKeys)
        add(key.name);
    for (const StripButton& button : kStripButtons)
        add(button.control.name);
    add(kCopiedLabel.name);
    add(kOutputfield.name);
    add(kStrip.name);
    add(kTabPanel.name);
}

void TestLayout::buttonsOnOnePageDoNotOverlap() {
    for (const PaletteKey& a : kPaletteKeys) {
        for (const PaletteKey& b : kPaletteKeys) {
            // Skips a key compared with itself, by address; every other pair is checked twice,
            // once from each side.
            if (&a == &b)
                continue;
            // The keypad shows with every page, so it must not meet any button.
            const bool together = a.page == b.page || a.page == 0 || b.page == 0;
            // QRect::intersects is false for boxes that only touch, so buttons may share an edge.
            if (together && a.box.intersects(b.box))
                QFAIL(qPrintable(QStringLiteral("%1 overlaps %2")
                                     .arg(QLatin1String(a.name.data(), qsizetype(a.name.size())),
                                          QLatin1String(b.name.data(), qsizetype(b.name.size())))));
        }
    }
}

void TestLayout::focusOrderCoversTheKeypad() {
    // Names repeated in the focus order fold into one in the set, so the size check fails on any
    // repeat.
    const std::set<std::string_view> order(kWindowFocusOrder.cbegin(), kWindowFocusOrder.cend());
    QCOMPARE(order.size(), kWindowFocusOrder.size());
    int keypad = 0;
    for (const PaletteKey& key : kPaletteKeys) {
        if (key.page == 0) {
            ++keypad;
            // Each keypad button must be in the focus order exactly once.
            QVERIFY2(order.count(key.name) == 1, key.name.data());
        }
    }
    // Every keypad button, plus the field, the tab panel and the strip.
    QCOMPARE(std::size_t(keypad + 3), order.size());
}

// A 1280x1024 screen at several scale factors: its available area in logical pixels is the
// screen's size divided by the factor, less any panel. The menu bar is 22 high.
void TestLayout::windowOpensWithinTheScreen_data() {
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");

    const QSize withPreview = kDesignSize + QSize(0, 140);
    // At 1x and 1.5x both the design and the preview fit, so the expected sizes match at both
    // factors. The scale factor alone changes nothing while there is room.
    QTest::newRow("1x, design") << kDesignSize << QSize(1280, 1024) << QSize(681, 534);
    QTest::newRow("1x, preview") << withPreview << QSize(1280, 1024) << QSize(681, 674);
    QTest::newRow("1.5x, design") << kDesignSize << QSize(853, 683) << QSize(681, 534);
    QTest::newRow("1.5x, preview") << withPreview << QSize(853, 683) << QSize(681, 674);
    // A panel takes 32 of the 683, leaving 651. The preview no longer fits in height, so the
    // window is cut to 651 high while its width still fits.
    QTest::newRow("1.5x under a panel, preview too tall")
        << withPreview << QSize(853, 651) << QSize(681, 651);
    // At 2x the area is 640 by 512, smaller than the design window both ways, so the window takes
    // the whole area.
    QTest::newRow("2x, design too wide and tall")
        << kDesignSize << QSize(640, 512) << QSize(640, 512);
    QTest::newRow("2x, preview") << withPreview << QSize(640, 512) << QSize(640, 512);
    QTest::newRow("3x") << kDesignSize << QSize(426, 341) << QSize(426, 341);
}

void TestLayout::windowOpensWithinTheScreen() {
    QFETCH(QSize, content);
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    // The 22 is the menu bar's height, the same 22 the row numbers are built on.
    QCOMPARE(openingWindowSize(content, 22, available), expected);
}

void TestLayout::contentLimitsFollowTheScreen_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QSize>("most");

    // The most is the area less the 22-high menu bar: 1024 - 22 = 1002 at 1x and 683 - 22 = 661 at
    // 1.5x. The least stays 677 by 500 while it fits under the most.
    QTest::newRow("1x") << QSize(1280, 1024) << QSize(677, 500) << QSize(1280, 1002);
    QTest::newRow("1.5x") << QSize(853, 683) << QSize(677, 500) << QSize(853, 661);
    // Where the least would pass the most, it is cut down to it: at 2x the width 677 becomes 640
    // and the height 500 becomes 490.
    QTest::newRow("2x") << QSize(640, 512) << QSize(640, 490) << QSize(640, 490);
    // 20 - 22 is negative, and both heights are held at 0, not below.
    QTest::newRow("no room below the menu bar") << QSize(640, 20) << QSize(640, 0) << QSize(640, 0);
}

void TestLayout::contentLimitsFollowTheScreen() {
    QFETCH(QSize, available);
    QFETCH(QSize, least);
    QFETCH(QSize, most);
    QCOMPARE(minimumContentSize(available, 22), least);
    QCOMPARE(maximumContentSize(available, 22), most);
}

void TestLayout::windowKeptInsideTheScreen_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    const QRect at15(0, 0, 853, 683);
    QTest::newRow("inside stays") << QRect(100, 100, 681, 534) << QRect(0, 0, 1280, 1024)
                                  << QRect(100, 100, 681, 534);
    // The window is 674 high in an area 683 high, so it moves up to 683 - 674 = 9. It keeps its
    // size and its x.
    QTest::newRow("grown past the bottom moves up")
        << QRect(86, 75, 681, 674) << at15 << QRect(86, 9, 681, 674);
    // Moved right and down onto the area's edges, with the size unchanged.
    QTest::newRow("past the left and top")
        << QRect(-30, -10, 200, 100) << at15 << QRect(0, 0, 200, 100);
    // 853 - 200 = 653: the window moves left until its right edge meets the area's.
    QTest::newRow("past the right") << QRect(800, 10, 200, 100) << at15 << QRect(653, 10, 200, 100);
    // Too big both ways, the window is cut to the area's size and placed at the area's origin.
    QTest::newRow("larger than the area shrinks")
        << QRect(50, 50, 700, 600) << QRect(0, 0, 640, 512) << QRect(0, 0, 640, 512);
    // The area need not start at 0, 0: the window is moved to the area's corner at 1280, 30.
    QTest::newRow("a second screen's area")
        << QRect(0, 0, 100, 100) << QRect(1280, 30, 640, 482) << QRect(1280, 30, 100, 100);
}

void TestLayout::windowKeptInsideTheScreen() {
    QFETCH(QRect, window);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(keptInside(window, available), expected);
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
