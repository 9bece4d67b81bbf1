// The whole palette in the real main window: which buttons the keypad and each page hold and
// show, what every press inserts, the keyboard focus order of every page, what a screen reader
// is told, and real glyphs for every caption.
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <map>

using namespace formulox;
using namespace formulox::palette;
using formulox::testing::click;
using formulox::testing::openWindow;

namespace {

// Returns the first entry of kPaletteKeys whose name matches exactly; the name must be one the
// table holds, because the found position is dereferenced without a check.
const PaletteKey& keyNamed(std::string_view name) {
    return *std::find_if(kPaletteKeys.cbegin(), kPaletteKeys.cend(),
                         [name](const PaletteKey& key) { return key.name == name; });
}

// Finds the live widget for a table entry through the object name that objectNameOf derives from
// the key's name, the same name the failure messages print.
QAbstractButton* buttonOf(const MainWindow& window, const PaletteKey& key) {
    return window.control<QAbstractButton>(objectNameOf(key.name));
}

// Selects a page (1 to 5) as the user does, by clicking its tab.
void selectPage(MainWindow& window, int page) {
    // Pages count from 1 and tabs from 0, so page 3 clicks the centre of the tab at index 2;
    // clicking goes through the tab bar's own mouse handling rather than setting the index
    // directly.
    QTabBar* tabs = window.TabPanel1()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page - 1).center());
    // On a mismatch, QCOMPARE returns only from this helper: the test is marked failed, but the
    // caller carries on.
    QCOMPARE(window.TabPanel1()->currentIndex(), page - 1);
}

// A click that the window routes to whatever it shows at `windowPoint` (window coordinates at
// the design size), as a real pointer's click is.
void clickAt(MainWindow& window, QPoint windowPoint) {
    // windowPoint is in central-widget coordinates; mapTo adds whatever offset the central widget
    // has inside the main window.
    const QPoint inWindow = window.centralWidget()->mapTo(&window, windowPoint);
    // The click goes to the QWindow rather than to a widget, so Qt's own delivery picks the widget
    // under the point, and a hidden button lying under a shown one never gets it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow);
}

QString codePointName(char32_t codePoint) {
    // Pads to at least four uppercase hex digits: 0xB0 gives "U+00B0", 0x20DE gives "U+20DE" and
    // 0x1D400 gives "U+1D400".
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestPalette : public QObject {
    Q_OBJECT
private slots:
    void keypadAndPagesHoldTheirButtons();
    void buttonsShowOnlyOnTheirPage();
    void hiddenButtonsCannotBeClicked();
    void everyButtonInsertsExactlyItsSnippet();
    void notableInsertions_data();
    void notableInsertions();
    void focusOrderOfEachPage_data();
    void focusOrderOfEachPage();
    void onlyTheThinSpaceHasATooltip();
    void everyButtonCanBeSpoken();
    void everyCaptionCodePointHasAnInstalledFont();
    void captionsDrawWithRealGlyphs();
};

void TestPalette::keypadAndPagesHoldTheirButtons() {
    auto window = openWindow();
    QTabWidget* panel = window->TabPanel1();
    // Counts only direct QToolButton children, so a button nested one widget deeper is not counted
    // for this parent.
    const auto buttonsIn = [](const QWidget* parent) {
        return parent->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    // The keypad's buttons sit right in the content area.
    const QWidget* content = window->control(QStringLiteral("content"));
    QCOMPARE(buttonsIn(content), 33);
    QCOMPARE(panel->count(), kPageCount);
    // Together with the 33 keypad buttons, these give 33+28+12+18+16+21 = 128, which must equal
    // the table's size, so no entry is missing from the window and none is extra.
    const qsizetype perPage[kPageCount] = {28, 12, 18, 16, 21};
    qsizetype total = buttonsIn(content);
    for (int i = 0; i < kPageCount; ++i) {
        QCOMPARE(buttonsIn(panel->widget(i)), perPage[i]);
        total += perPage[i];
    }
    QCOMPARE(total, qsizetype(kPaletteKeys.size()));
    for (const PaletteKey& key : kPaletteKeys) {
        // Page 0 marks a keypad key, which lives in the content area; page n lives in tab widget
        // index n-1.
        const QWidget* parent = key.page == 0 ? content : panel->widget(key.page - 1);
        QAbstractButton* button = buttonOf(*window, key);
        QVERIFY2(button && button->parentWidget() == parent, key.name.data());
        QCOMPARE(button->text(), key.caption.toString());
    }
}

void TestPalette::buttonsShowOnlyOnTheirPage() {
    auto window = openWindow();
    for (int page = 1; page <= kPageCount; ++page) {
        selectPage(*window, page);
        for (const PaletteKey& key : kPaletteKeys) {
            // Keypad keys must stay visible on every page; a page key is visible only while its
            // own page is selected.
            const bool shown = key.page == 0 || key.page == page;
            QVERIFY2(
                buttonOf(*window, key)->isVisible() == shown,
                qPrintable(QStringLiteral("%1 on page %2").arg(objectNameOf(key.name)).arg(page)));
        }
    }
}

void TestPalette::hiddenButtonsCannotBeClicked() {
    auto window = openWindow();
    for (int page = 1; page <= kPageCount; ++page) {
        selectPage(*window, page);
        for (const PaletteKey& key : kPaletteKeys) {
            // Skips keys that are shown, leaving only buttons whose boxes are hidden under the
            // current page.
            if (key.page == 0 || key.page == page)
                continue;
            QSignalSpy pressed(buttonOf(*window, key), &QAbstractButton::pressed);
            // The click lands at the centre of the hidden button's design box, where a shown
            // page's button may sit instead; the spy on the hidden one must stay empty.
            clickAt(*window, key.box.center());
            QVERIFY2(
                pressed.isEmpty(),
                qPrintable(QStringLiteral("%1 on page %2").arg(objectNameOf(key.name)).arg(page)));
        }
    }
    // Once its page shows, the same click presses it. The vector template of the Vectors page
    // stands where the vector x of the Kinematics page does.
    const PaletteKey& vectorTemplate = keyNamed("Button118");
    const PaletteKey& vectorX = keyNamed("Button4");
    // Both keys share one box, so a single point is clicked twice, once under each page.
    QCOMPARE(vectorTemplate.box, vectorX.box);
    // Both spies live across both clicks, so each click is proven to press only the button whose
    // page is shown.
    QSignalSpy templatePressed(buttonOf(*window, vectorTemplate), &QAbstractButton::pressed);
    QSignalSpy xPressed(buttonOf(*window, vectorX), &QAbstractButton::pressed);
    selectPage(*window, vectorTemplate.page);
    clickAt(*window, vectorTemplate.box.center());
    QCOMPARE(templatePressed.size(), 1);
    QCOMPARE(xPressed.size(), 0);
    selectPage(*window, vectorX.page);
    clickAt(*window, vectorX.box.center());
    QCOMPARE(templatePressed.size(), 1);
    QCOMPARE(xPressed.size(), 1);
}

void TestPalette::everyButtonInsertsExactlyItsSnippet() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    const QString before = QStringLiteral("a+");
    const QString after = QStringLiteral("=b");
    for (const PaletteKey& key : kPaletteKeys) {
        if (key.page != 0)
            selectPage(*window, key.page);
        const int page = window->TabPanel1()->currentIndex();
        // The field reads "a+=b" with the caret at 2, between "+" and "=", and nothing selected.
        field->setExpression(before + after);
        field->setSelection(before.size(), 0);
        clickAt(*window, key.box.center());
        // For a snippet of "\\vec{B}" (7 characters), the expected text is "a+\\vec{B}=b", 11
        // characters long.
        const QString expected = before + key.snippet.toString() + after;
        QVERIFY2(
            field->expression() == expected,
            qPrintable(objectNameOf(key.name) + QStringLiteral(" gave ") + field->expression()));
        // The caret is compared with the whole expected length, so in the example above it must
        // end at 11, after "=b", with nothing selected.
        QCOMPARE(field->selectionStart(), expected.size());
        QCOMPARE(field->selectionLength(), 0);
        // page was read after any tab change, so for keypad keys it is whatever page the previous
        // key left selected; the press itself must not switch tabs.
        QCOMPARE(window->TabPanel1()->currentIndex(), page);
    }
}

void TestPalette::notableInsertions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inserted");

    // Each row gives the object name, the caption the button must show and the exact text a press
    // puts into an empty field.
    const auto row = [](const char* what, const char* name, const char16_t* caption,
                        const char16_t* inserted) {
        QTest::newRow(what) << QString::fromLatin1(name) << QString::fromUtf16(caption)
                            << QString::fromUtf16(inserted);
    };
    // The trailing space in the percent snippet and the leading space in the times snippet are
    // part of the exact expected text.
    row("percent ends with a space", "Button84", u"%", u"\\% ");
    row("times starts with a space", "Button78", u"\u00D7", u" \\times");
    row("thin space is backslash-comma", "Button30", u"\u2423", u"\\,");
    // ln and log are typeset as functions, upright, not as products of italic letters.
    row("ln is the function", "Button41", u"ln \u20DE", u"\\ln\\left(  \u20DE\\right)");
    row("log is the function", "Button42", u"log \u20DE", u"\\log\\left(  \u20DE\\right)");
    // Each caption names the quantity its button puts into the expression.
    row("dv/dt", "Button88", u"dv/dt", u"\\frac{dv}{dt}");
    row("da/dt keeps its trailing space", "Button89", u"da/dt", u"\\frac{da}{dt} ");
    row("d vector v/dt", "Button91", u"d\u279Dv/dt", u"\\frac{d\\vec{v} }{dt}");
    row("vector B", "Button115", u"\u2192B", u"\\vec{B}");
    row("m vector a", "Button62", u"m\u279Da", u"m\\vec{a}");
}

void TestPalette::notableInsertions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, inserted);
    auto window = openWindow();
    auto* button = window->control<QAbstractButton>(name);
    QVERIFY(button);
    // indexOf returns -1 for a keypad button, whose parent is the content area rather than a page,
    // so no tab is clicked for it.
    const int page = window->TabPanel1()->indexOf(button->parentWidget());
    if (page >= 0)
        selectPage(*window, page + 1);
    QCOMPARE(button->text(), caption);
    click(button);
    // The bare snippet is compared with the whole expression, so this relies on a fresh window's
    // field starting empty.
    QCOMPARE(window->Outputfield()->expression(), inserted);
}

void TestPalette::focusOrderOfEachPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");

    // Each list names every button of its page: 28, 12, 18, 16 and 21 names, matching the per-page
    // counts checked in keypadAndPagesHoldTheirButtons.
    QTest::newRow("Math and Greek")
        << 1
        << QStringList{"Button46",  "Button47",  "Button54",  "Button55",  "Button56",  "Button85",
                       "Button94",  "Button101", "Button86",  "Button49",  "Button48",  "Button111",
                       "Button113", "Button114", "Button121", "Button122", "Button123", "Button124",
                       "Button125", "Button126", "Button83",  "Button15",  "Button127", "Button128",
                       "Button129", "Button130", "Button131", "Button132"};
    QTest::newRow("Calculus") << 2
                              << QStringList{"Button12", "Button39",  "Button13",  "Button80",
                                             "Button75", "Button76",  "Button79",  "Button73",
                                             "Button57", "Button106", "Button107", "Button108"};
    QTest::newRow("Kinematics") << 3 << QStringList{"Button23", "Button22", "Button21", "Button20",
                                                    "Button19", "Button18", "Button6",  "Button5",
                                                    "Button4",  "Button36", "Button28", "Button87",
                                                    "Button88", "Button89", "Button90", "Button91",
                                                    "Button92", "Button93"};
    QTest::newRow("Vectors") << 4
                             << QStringList{"Button52",  "Button53",  "Button51",  "Button64",
                                            "Button65",  "Button66",  "Button67",  "Button68",
                                            "Button69",  "Button102", "Button115", "Button116",
                                            "Button117", "Button118", "Button119", "Button120"};
    QTest::newRow("Dynamics") << 5 << QStringList{"Button8",  "Button7",  "Button40",  "Button44",
                                                  "Button29", "Button45", "Button58",  "Button59",
                                                  "Button60", "Button61", "Button62",  "Button71",
                                                  "Button72", "Button95", "Button96",  "Button97",
                                                  "Button98", "Button99", "Button100", "Button109",
                                                  "Button110"};
}

void TestPalette::focusOrderOfEachPage() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    auto window = openWindow();
    selectPage(*window, page);
    // From the tab bar through the page's buttons on to the next keypad button.
    const QStringList expected = QStringList{"TabPanel1"} + order + QStringList{"Button50"};
    QCOMPARE(testing::tabThrough(window->TabPanel1()->tabBar(), expected.size()), expected);
}

void TestPalette::onlyTheThinSpaceHasATooltip() {
    auto window = openWindow();
    // Keyed by object name, so the comparison below fails for any widget in the window other than
    // Button30 that carries a tooltip, as well as for a different text on Button30.
    std::map<QString, QString> tooltips;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            tooltips[widget->objectName()] = widget->toolTip();
    }
    QCOMPARE(tooltips, (std::map<QString, QString>{{"Button30", "This adds a space"}}));
}

void TestPalette::everyButtonCanBeSpoken() {
    auto window = openWindow();
    for (const PaletteKey& key : kPaletteKeys) {
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(buttonOf(*window, key));
        QVERIFY2(button, key.name.data());
        // Words only: no symbol, look-alike or combining character for a reader to stumble on.
        const QString name = button->text(QAccessible::Name);
        // Must begin with a letter or digit and contain only letters, digits, spaces and commas:
        // "x squared" passes, while a name holding an arrow or U+20DE fails.
        static const QRegularExpression words(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 ,]*$"));
        QVERIFY2(words.match(name).hasMatch(), qPrintable(objectNameOf(key.name) + u' ' + name));
        // The description says in words what the button inserts.
        const QString description = button->text(QAccessible::Description);
        QCOMPARE(description, describeSnippet(key.snippet));
        // Matches a backslash, a brace, a caret, an underscore or U+20DE, any of which would mean
        // LaTeX leaked into the spoken text.
        static const QRegularExpression markup(QStringLiteral("[\\\\{}^_\u20DE]"));
        QVERIFY2(description.startsWith(QStringLiteral("Inserts ")) &&
                     !markup.match(description).hasMatch(),
                 qPrintable(objectNameOf(key.name) + u' ' + description));
    }
}

void TestPalette::everyCaptionCodePointHasAnInstalledFont() {
    // The fonts the database knows, each read as it is installed.
    QList<QRawFont> installed;
    for (const QString& family : QFontDatabase::families()) {
        // QFont(family) is resolved to an actual font file by QRawFont; families that yield no
        // valid raw font are left out.
        const QRawFont font = QRawFont::fromFont(QFont(family));
        if (font.isValid())
            installed << font;
    }
    QVERIFY(!installed.isEmpty());
    // Every caption and the copy confirmation.
    QStringList texts{kCopiedText.toString()};
    for (const PaletteKey& key : kPaletteKeys)
        texts << key.caption.toString();
    QStringList uncovered;
    for (const QString& text : std::as_const(texts)) {
        // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is checked as one code point.
        for (char32_t codePoint : text.toUcs4()) {
            // A variation selector only picks how the character before it looks.
            if (codePoint == 0xFE0E)
                continue;
            // Any single installed font is enough; this test does not check which font the button
            // actually uses.
            const bool covered =
                std::any_of(installed.cbegin(), installed.cend(), [&](const QRawFont& font) {
                    return font.supportsCharacter(codePoint);
                });
            if (!covered)
                uncovered << codePointName(codePoint) + QStringLiteral(" in ") + text;
        }
    }
    // A code point repeated within one caption would otherwise be reported once for each time it
    // occurs.
    uncovered.removeDuplicates();
    QVERIFY2(uncovered.isEmpty(), qPrintable(uncovered.join(QStringLiteral(", "))));
}

// Unlike the coverage test, this lays text out in the button's actual font, so font fallback
// decides which font draws each character.
void TestPalette::captionsDrawWithRealGlyphs() {
    // Laid out in each button's own font, with the fallback fonts that drawing uses, no
    // character may come out as the missing-glyph box (glyph 0).
    auto window = openWindow();
    QList<std::pair<QString, QFont>> shown{{kCopiedText.toString(), window->CopiedLabel()->font()}};
    for (const PaletteKey& key : kPaletteKeys)
        shown.append({key.caption.toString(), buttonOf(*window, key)->font()});
    for (const auto& [text, font] : shown) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        // No line width is set, so the whole caption falls on this single line.
        layout.createLine();
        layout.endLayout();
        // Layout yields one run per font used, so the run's family name shows which fallback drew
        // a bad glyph.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            QVERIFY2(!glyphs.contains(0u),
                     qPrintable(text + QStringLiteral(" in ") + run.rawFont().familyName()));
        }
    }
}

// QTEST_MAIN creates the application object that the widgets in these tests need before any slot
// runs.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
