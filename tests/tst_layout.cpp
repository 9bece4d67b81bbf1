// Anchoring geometry and the structural facts of the layout tables, without a window.
#include "layout/anchorgeometry.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"

#include <QSet>
#include <QTest>
#include <set>

using namespace formulox::palette;
using namespace formulox::layout;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void anchoring_data();
    void anchoring();
    void namesAreUnique();
    void buttonsOnOnePageDoNotOverlap();
    void focusOrderCoversTheKeypad();
};

void TestLayout::anchoring_data() {
    QTest::addColumn<QRect>("design");
    QTest::addColumn<unsigned>("edges");
    QTest::addColumn<QSize>("parent");
    QTest::addColumn<QRect>("expected");

    const QSize grown = kDesignSize + QSize(100, 100);
    QTest::newRow("field stretches")
        << kOutputfield.box << kOutputfield.anchors << grown << QRect(0, 0, 781, 85);
    QTest::newRow("strip stretches")
        << kStrip.box << kStrip.anchors << grown << QRect(0, 87, 781, 45);
    QTest::newRow("panel stretches and follows the bottom")
        << kTabPanel.box << kTabPanel.anchors << grown << QRect(20, 401, 745, 199);
    QTest::newRow("panel at the minimum size")
        << kTabPanel.box << kTabPanel.anchors << kMinimumSize << QRect(20, 289, 641, 199);
    QTest::newRow("keypad button stays")
        << QRect(20, 147, 56, 36) << kPaletteAnchors << grown << QRect(20, 147, 56, 36);
    QTest::newRow("no edge stays") << QRect(5, 6, 7, 8) << 0u << grown << QRect(5, 6, 7, 8);
    QTest::newRow("right only follows")
        << QRect(5, 6, 7, 8) << unsigned(kRight) << grown << QRect(105, 6, 7, 8);
    QTest::newRow("top and bottom stretch")
        << QRect(5, 6, 7, 8) << (kTop | kBottom) << grown << QRect(5, 6, 7, 108);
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
            if (&a == &b)
                continue;
            // The keypad shows with every page, so it must not meet any button.
            const bool together = a.page == b.page || a.page == 0 || b.page == 0;
            if (together && a.box.intersects(b.box))
                QFAIL(qPrintable(QStringLiteral("%1 overlaps %2")
                                     .arg(QLatin1String(a.name.data(), qsizetype(a.name.size())),
                                          QLatin1String(b.name.data(), qsizetype(b.name.size())))));
        }
    }
}

void TestLayout::focusOrderCoversTheKeypad() {
    const std::set<std::string_view> order(kWindowFocusOrder.cbegin(), kWindowFocusOrder.cend());
    QCOMPARE(order.size(), kWindowFocusOrder.size());
    int keypad = 0;
    for (const PaletteKey& key : kPaletteKeys) {
        if (key.page == 0) {
            ++keypad;
            QVERIFY2(order.count(key.name) == 1, key.name.data());
        }
    }
    // Every keypad button, plus the field, the tab panel and the strip.
    QCOMPARE(std::size_t(keypad + 3), order.size());
}

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
