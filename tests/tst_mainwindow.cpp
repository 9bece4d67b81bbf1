// The real main window on the offscreen platform: layout and anchoring, focus, insertion and
// history through real key and mouse events, and the copy command.
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>

using namespace formulox;
using namespace formulox::palette;
using formulox::testing::click;
using formulox::testing::ModalWatchdog;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

// Maps the widget's top-left corner into the central widget rather than the window, so boxes are
// measured from the content area below the menu bar, in the same frame as the design figures that
// verifyBoxes compares them with.
QRect boxInWindow(const MainWindow& window, const QWidget* widget) {
    return QRect(widget->mapTo(window.centralWidget(), QPoint()), widget->size());
}

// Grows or shrinks the outer window by the difference between the requested and current content
// sizes, so the menu bar and frame keep their height. QTRY_COMPARE waits until the platform has
// applied the resize. The expected size is clamped to kMinimumSize below and to the content's
// maximum size above, so asking for 100×100 expects kMinimumSize.
void resizeContent(MainWindow& window, QSize content) {
    window.resize(window.size() - window.centralWidget()->size() + content);
    QTRY_COMPARE(window.centralWidget()->size(),
                 content.expandedTo(kMinimumSize).boundedTo(window.centralWidget()->maximumSize()));
}

// Every control's box in window coordinates once the content area has `content` size.
void verifyBoxes(MainWindow& window, QSize content) {
    // Builds the expected box in two stages. The parent's design box is anchored from kDesignSize
    // to the current content size. The control's box is then made relative to its parent's design
    // corner, anchored from the parent's design size to its current size, and moved back by the
    // parent's current corner. A failed check returns only from this lambda.
    const auto expect = [&](std::string_view name, QRect design, Edges edges, QRect parentDesign,
                            Edges parentEdges) {
        // The parent box follows the window; the control follows its parent.
        const QRect parentNow = anchoredRect(parentDesign, kDesignSize, content, parentEdges);
        // Translating by the parent's design corner gives the control's position inside its
        // parent, which is the frame its anchors apply to.
        const QRect inParent = anchoredRect(design.translated(-parentDesign.topLeft()),
                                            parentDesign.size(), parentNow.size(), edges);
        // objectNameOf turns the table name into the widget's object name. A null result means no
        // control has that name, and the table name is reported.
        auto* widget = window.control(objectNameOf(name));
        QVERIFY2(widget, name.data());
        QCOMPARE(boxInWindow(window, widget), inParent.translated(parentNow.topLeft()));
    };
    // The whole design area, anchored on all four edges, stands in as the parent of top-level
    // controls, so it always matches the current content size exactly.
    const QRect whole(QPoint(), kDesignSize);
    const Edges all = kLeft | kTop | kRight | kBottom;
    for (const ControlBox& box : {kOutputfield, kStrip, kTabPanel})
        expect(box.name, box.box, box.anchors, whole, all);
    // Strip buttons follow the strip, so the strip's design box and anchors are passed as their
    // parent.
    for (const StripButton& button : kStripButtons)
        expect(button.control.name, button.control.box, button.control.anchors, kStrip.box,
               kStrip.anchors);
    // The label is as wide as its text, growing to the left of its box.
    expect(kCopiedLabel.name,
           widenedLeftward(kCopiedLabel.box, window.CopiedLabel()->sizeHint().width()),
           kCopiedLabel.anchors, kStrip.box, kStrip.anchors);
    // Table pages count from 1 for the tabs: page 0 keys sit outside the tab panel and follow the
    // window, while page p+1 belongs to tab index p and follows the tab panel. Each tab is made
    // current before its keys are checked.
    for (int page = 0; page < kPageCount; ++page) {
        window.TabPanel1()->setCurrentIndex(page);
        for (const PaletteKey& key : kPaletteKeys) {
            if (key.page == 0)
                expect(key.name, key.box, kPaletteAnchors, whole, all);
            else if (key.page == page + 1)
                expect(key.name, key.box, kPaletteAnchors, kTabPanel.box, kTabPanel.anchors);
        }
    }
    // Restores the first tab, so callers and later checks see the page the window opens with.
    window.TabPanel1()->setCurrentIndex(0);
}

} // namespace

// Each slot opens its own window through openWindow. Only application-wide state, such as the
// clipboard and palette, carries over between slots.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void opensEmpty();
    void controlsAtTheirBoxes();
    void minimumSize();
    void fixedColoursUnderADarkPalette();
    void focusOrder();
    void selectionHiddenWithoutFocus();
    void returnAndEscapePressNothing();
    void paletteClickKeepsFocusAndSelection();
    void insertionPutsTheCaretAtTheEnd();
    void keyReleasesRecordHistory();
    void paletteInsertionsRecordTheTextAfterThem();
    void shortcutReleasesDoNotRecord();
    void programAssignmentsAreOneUndoStepOfTheField();
    void copyExportsExactlyTheShownText();
    void copyRefusesPlaceholders();
    void labelHiddenByEveryChange();
    void pastedHtmlBecomesVisibleText();
    void copyAndCutAcrossLines_data();
    void copyAndCutAcrossLines();
    void plainTextPreferredToHtml();
    void deeplyNestedHtmlRefused();
    void menuPasteReachableByUndoAndRedo();
};

// Checks the state right after opening: history holds one empty entry, and its index mainInc
// points at it.
void TestMainWindow::opensEmpty() {
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Formulox"));
    // The content area opens at the design size, which the later box checks rely on.
    QCOMPARE(window->centralWidget()->size(), kDesignSize);
    QCOMPARE(window->Outputfield()->expression(), QString());
    QVERIFY(!window->CopiedLabel()->isVisible());
    // The confirmation text is already set while the label is hidden, so showing it later needs
    // only a visibility change.
    QCOMPARE(window->CopiedLabel()->text(), QString::fromUtf16(u"Copied \u2714\uFE0E"));
    QCOMPARE(window->LastExpression(), QList<QString>{QString()});
    QCOMPARE(window->mainInc(), 0);
    QCOMPARE(window->TabPanel1()->currentIndex(), 0);
    QStringList captions;
    for (int i = 0; i < window->TabPanel1()->count(); ++i)
        captions << window->TabPanel1()->tabText(i);
    QCOMPARE(captions,
             QStringList({"Math and Greek", "Calculus", "Kinematics", "Vectors", "Dynamics"}));
    // The full-screen hint is off and the maximize hint is on, so the window can still be
    // enlarged, within the limits minimumSize checks.
    QVERIFY(!(window->windowFlags() & Qt::WindowFullscreenButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Boxes are checked at the design size, at 100 pixels larger in both directions, and at the
// minimum size, comparing the anchoring computation against the real layout.
void TestMainWindow::controlsAtTheirBoxes() {
    auto window = openWindow();
    verifyBoxes(*window, kDesignSize);
    resizeContent(*window, kDesignSize + QSize(100, 100));
    verifyBoxes(*window, kDesignSize + QSize(100, 100));
    // Spot checks of the figures as written, independent of the anchoring code.
    QCOMPARE(boxInWindow(*window, window->Button32()), QRect(631, 100, 138, 20));
    const QRect copied = boxInWindow(*window, window->CopiedLabel());
    // QRect::right() is left + width - 1, so the right edge is fixed at 543 + 77 - 1, while the
    // width may exceed 77 because the label widens leftward to fit its text.
    QCOMPARE(copied.right(), 543 + 77 - 1);
    QCOMPARE(copied.top(), 95);
    QCOMPARE(copied.height(), 33);
    QVERIFY(copied.width() >= 77);
    QCOMPARE(boxInWindow(*window, window->TabPanel1()), QRect(20, 401, 745, 199));
    QCOMPARE(boxInWindow(*window, window->Outputfield()), QRect(0, 0, 781, 85));
    // At the minimum size the tab panel keeps its 199-pixel height but moves up and narrows, as
    // the second spot check shows.
    resizeContent(*window, kMinimumSize);
    verifyBoxes(*window, kMinimumSize);
    QCOMPARE(boxInWindow(*window, window->TabPanel1()), QRect(20, 289, 641, 199));
}

// Checks the content size against both of its limits: a request below the minimum and one far
// above the maximum.
void TestMainWindow::minimumSize() {
    auto window = openWindow();
    resizeContent(*window, QSize(100, 100));
    QCOMPARE(window->centralWidget()->size(), kMinimumSize);
    // At most the screens' available area, the menu bar taken off.
    const int menuHeight = window->height() - window->centralWidget()->height();
    // The content's maximum plus the menu bar equals the primary screen's available virtual size,
    // so a maximized window exactly fills it.
    QCOMPARE(window->centralWidget()->maximumSize() + QSize(0, menuHeight),
             QGuiApplication::primaryScreen()->availableVirtualSize());
    // 30000×30000 is clamped by resizeContent's expectation to the maximum, which is then checked
    // against the screen directly.
    resizeContent(*window, QSize(30'000, 30'000));
    QCOMPARE(window->centralWidget()->size() + QSize(0, menuHeight),
             QGuiApplication::primaryScreen()->availableVirtualSize());
}

// The dark application palette is set before the window opens, so the window is built under it.
// The field, label and strip must still show their own fixed colours.
void TestMainWindow::fixedColoursUnderADarkPalette() {
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    const testing::ScopedApplicationPalette darkened(dark);
    auto window = openWindow();
    const QPalette field = window->Outputfield()->palette();
    QCOMPARE(field.color(QPalette::Active, QPalette::Base), QColor(0xE9, 0xFE, 0xFF));
    QCOMPARE(field.color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(window->CopiedLabel()->palette().color(QPalette::WindowText),
             QColor(0x94, 0xBC, 0xD5));
    // The strip paints its fixed fill and border.
    const QImage strip = window->Rectangle1()->grab().toImage();
    QCOMPARE(strip.pixelColor(0, 0), QColor(0x00, 0x54, 0x93));
    QCOMPARE(strip.pixelColor(5, 40), QColor(0x00, 0x65, 0xB3));
}

// The list starts and ends with Button1, so stepping expected.size() times from Button1 also
// proves the order wraps around. Only the first tab's keys, table page 1, come after TabPanel1, in
// table order.
void TestMainWindow::focusOrder() {
    auto window = openWindow();
    QStringList expected = {"Button1",  "Button2",     "Button3",  "Button9",     "Button10",
                            "Button11", "Button14",    "Button16", "equalButton", "Button25",
                            "Button27", "Button33",    "Button34", "Button35",    "Button37",
                            "Button38", "Outputfield", "Button41", "Button43",    "TabPanel1"};
    for (const PaletteKey& key : kPaletteKeys) {
        if (key.page == 1)
            expected << objectNameOf(key.name);
    }
    expected << QStringList{"Button50",   "Button63",    "Button70", "Button32",  "ReDoButton",
                            "UndoButton", "clearButton", "Button77", "Button78",  "Button81",
                            "Button84",   "Button24",    "Button30", "Button103", "Button104",
                            "Button105",  "Button112",   "Button42", "Button82",  "Button1"};
    QCOMPARE(testing::tabThrough(window->control(QStringLiteral("Button1")), expected.size()),
             expected);
}

// Compares viewport images. If the unfocused field with a selection looks the same as with no
// selection, while the focused image differs, then the selection is kept but painted only with
// focus.
void TestMainWindow::selectionHiddenWithoutFocus() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "v = d/t");
    field->setSelection(0, 7);
    const QImage focused = field->viewport()->grab().toImage();
    window->control(QStringLiteral("Button1"))->setFocus(Qt::TabFocusReason);
    const QImage unfocused = field->viewport()->grab().toImage();
    QCOMPARE(field->selectionLength(), 7); // still selected, just not shown
    field->setSelection(7, 0);
    QCOMPARE(field->viewport()->grab().toImage(), unfocused);
    QVERIFY(focused != unfocused);
}

// Return, Enter and Escape on a palette button, the copy button and the clear button must not
// insert, record history or show the confirmation.
void TestMainWindow::returnAndEscapePressNothing() {
    auto window = openWindow();
    for (const char* name : {"Button1", "Button32", "clearButton"}) {
        QWidget* button = window->control(QString::fromLatin1(name));
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QTest::keyClick(button, Qt::Key_Escape);
    }
    QCOMPARE(window->Outputfield()->expression(), QString());
    QCOMPARE(window->LastExpression().size(), 1);
    QVERIFY(!window->CopiedLabel()->isVisible());
}

// After the insertion the caret is at the end, 9. Left moves past the closing brace to 8, and
// Shift+Left jumps over the space and mark together to 6, selecting 2 code units. Pressing pi then
// replaces both, giving "\sqrt{\pi}".
void TestMainWindow::paletteClickKeepsFocusAndSelection() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    click(window->control(QStringLiteral("Button14"))); // square root with a blank
    QCOMPARE(field->expression(), QString::fromUtf16(u"\\sqrt{ \u20DE}"));
    QCOMPARE(QApplication::focusWidget(), field);
    // Select the blank with the keyboard (space and mark are one character to the caret) and
    // fill it from the palette, then keep typing.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(field->selectionStart(), 6);
    QCOMPARE(field->selectionLength(), 2);
    click(window->control(QStringLiteral("Button16"))); // pi
    QCOMPARE(field->expression(), QStringLiteral("\\sqrt{\\pi}"));
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, "+1");
    QCOMPARE(field->expression(), QStringLiteral("\\sqrt{\\pi}+1"));
    // Strip buttons leave the focus in the field too.
    click(window->UndoButton());
    QCOMPARE(QApplication::focusWidget(), field);
}

// With the caret at 1 in "a+b", inserting the 3-character "\pi" leaves the caret at 6, the end of
// the whole text "a\pi+b", not at 4, the end of the insertion.
void TestMainWindow::insertionPutsTheCaretAtTheEnd() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "a+b");
    field->setSelection(1, 0);
    click(window->control(QStringLiteral("Button16")));
    QCOMPARE(field->expression(), QStringLiteral("a\\pi+b"));
    QCOMPARE(field->selectionStart(), 6);
    QCOMPARE(field->selectionLength(), 0);
    // A surrogate pair and a combining mark before the selection split nothing.
    window->clearButton()->click();
    // In code units the surrogate pair takes 0 and 1, "e" is at 2, the combining mark at 3 and "y"
    // at 4, so setSelection(4, 1) selects only "y", and "^{2}" replaces it without splitting the
    // pair or the mark.
    typeText(field, QString::fromUtf16(u"\U0001D465e\u0301y"));
    field->setSelection(4, 1);
    click(window->control(QStringLiteral("Button3"))); // squared
    QCOMPARE(field->expression(), QString::fromUtf16(u"\U0001D465e\u0301^{2}"));
}

// Each key release appends the field's text to LastExpression and moves mainInc to it. The Left
// key changes no text, so nothing is recorded. Four undos from index 3 pass through 2, 1 and 0,
// and the fourth stays at 0. Redo then steps forward to "a".
void TestMainWindow::keyReleasesRecordHistory() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "abc");
    QCOMPARE(window->LastExpression(), (QList<QString>{"", "a", "ab", "abc"}));
    QCOMPARE(window->mainInc(), 3);
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(window->LastExpression().size(), 4);
    click(window->UndoButton());
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    click(window->UndoButton());
    click(window->UndoButton());
    click(window->UndoButton());
    QCOMPARE(field->expression(), QString());
    QCOMPARE(window->mainInc(), 0);
    click(window->ReDoButton());
    QCOMPARE(field->expression(), QStringLiteral("a"));
}

// Palette presses record the text as it is after each insertion, even when the field has not been
// given the focus.
void TestMainWindow::paletteInsertionsRecordTheTextAfterThem() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    click(window->control(QStringLiteral("Button104"))); // x
    click(window->control(QStringLiteral("Button105"))); // t
    QCOMPARE(window->LastExpression(), (QList<QString>{"", "x", "xt"}));
    QCOMPARE(window->mainInc(), 2);
    click(window->UndoButton());
    QCOMPARE(field->expression(), QStringLiteral("x"));
    click(window->ReDoButton());
    QCOMPARE(field->expression(), QStringLiteral("xt"));
}

// Releasing a shortcut's keys in the field after the Undo button has acted adds no history entry,
// so the size stays at 4, the empty start plus "a", "ab" and "abc".
void TestMainWindow::shortcutReleasesDoNotRecord() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "abc");
    // What Ctrl+[ does: the Undo button is pressed, then the shortcut's keys are released
    // in the field.
    for (const char* expected : {"ab", "a"}) {
        window->UndoButton()->click();
        QTest::keyRelease(field, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTest::keyRelease(field, Qt::Key_Control);
        QCOMPARE(field->expression(), QString::fromLatin1(expected));
    }
    QCOMPARE(window->LastExpression().size(), 4);
}

// A palette insertion and the clear button are each one step on the field's own undo stack: Ctrl+Z
// after clearing restores the fraction whole, and the next Ctrl+Z removes the whole fraction,
// leaving the typed "v=".
void TestMainWindow::programAssignmentsAreOneUndoStepOfTheField() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "v=");
    click(window->control(QStringLiteral("Button1"))); // fraction with two blanks
    QCOMPARE(field->expression(), QString::fromUtf16(u"v=\\frac{ \u20DE}{ \u20DE}"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("v="));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->expression(), QString::fromUtf16(u"v=\\frac{ \u20DE}{ \u20DE}"));
    click(window->clearButton());
    QCOMPARE(field->expression(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->expression(), QString::fromUtf16(u"v=\\frac{ \u20DE}{ \u20DE}"));
    // The earlier typing is still on the field's own undo stack.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("v="));
}

// Copy writes the field's text unchanged: non-breaking and trailing spaces, a Return line break as
// "\n", and characters outside the basic plane, with no HTML alongside.
void TestMainWindow::copyExportsExactlyTheShownText() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The empty text is copied too.
    clipboard->setText(QStringLiteral("before"));
    // Copying an empty field still replaces the clipboard, here overwriting "before" with an empty
    // text, and shows the confirmation.
    click(window->Button32());
    QCOMPARE(clipboard->text(), QString());
    QVERIFY(window->CopiedLabel()->isVisible());

    typeText(field, QString::fromUtf16(u"v\u00A0= d/t "));
    QTest::keyClick(field, Qt::Key_Return);
    typeText(field, QString::fromUtf16(u"\U0001F600\u200B\u05D0"));
    click(window->Button32());
    const QString expected = QString::fromUtf16(u"v\u00A0= d/t \n\U0001F600\u200B\u05D0");
    QCOMPARE(field->expression(), expected);
    QCOMPARE(clipboard->text(), expected);
    QVERIFY(!clipboard->mimeData()->hasHtml());
    QVERIFY(window->CopiedLabel()->isVisible());
    // A second copy writes the clipboard again and the label stays.
    clipboard->setText(QStringLiteral("other"));
    click(window->Button32());
    QCOMPARE(clipboard->text(), expected);
    QVERIFY(window->CopiedLabel()->isVisible());
    // A mark that does not follow a space is no placeholder.
    click(window->clearButton());
    // A mark placed after "x" is not a placeholder, so the copy goes ahead and the mark is copied
    // as typed.
    typeText(field, QString::fromUtf16(u"x\u20DE"));
    click(window->Button32());
    QCOMPARE(clipboard->text(), QString::fromUtf16(u"x\u20DE"));
}

// The fraction from Button1 leaves blanks, so copy shows the refusal once, leaves "before" on the
// clipboard and keeps the confirmation hidden. QTRY_COMPARE waits for the watchdog to see the
// message box.
void TestMainWindow::copyRefusesPlaceholders() {
    auto window = openWindow();
    ModalWatchdog watchdog({testing::kPlaceholderRefusal});
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    window->Outputfield()->setFocus();
    click(window->control(QStringLiteral("Button1")));
    click(window->Button32());
    QTRY_COMPARE(watchdog.texts.size(), 1);
    QCOMPARE(watchdog.texts.first(), testing::kPlaceholderRefusal);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    QVERIFY(!window->CopiedLabel()->isVisible());
}

void TestMainWindow::labelHiddenByEveryChange() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QLabel* label = window->CopiedLabel();
    // Copies, checks that the confirmation shows, then applies the given change, so each following
    // check sees what that change alone did to the label.
    const auto copyThen = [&](const std::function<void()>& change) {
        click(window->Button32());
        QVERIFY(label->isVisible());
        change();
    };
    QTest::keyClicks(field, "ab");
    copyThen([&] { QTest::keyClicks(field, "c"); });
    QVERIFY(!label->isVisible());
    copyThen([&] { click(window->control(QStringLiteral("Button9"))); });
    QVERIFY(!label->isVisible());
    copyThen([&] { click(window->UndoButton()); });
    QVERIFY(!label->isVisible());
    copyThen([&] { click(window->clearButton()); });
    QVERIFY(!label->isVisible());
    // Clear on an empty field changes nothing, so the confirmation stays.
    copyThen([&] { click(window->clearButton()); });
    QVERIFY(label->isVisible());
    // Moving the caret or switching pages is no change of the text.
    QTest::keyClick(field, Qt::Key_Left);
    window->TabPanel1()->setCurrentIndex(2);
    QVERIFY(label->isVisible());
}

// HTML on the clipboard is pasted as its visible text: the non-breaking space and bold text stay,
// the image adds nothing, and the table cell and link each start a new line. The caret ends after
// the pasted text, so the next palette press appends "x".
void TestMainWindow::pastedHtmlBecomesVisibleText() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<p>a&nbsp;<b>b</b><img src=\"file:///etc/hostname\">c</p>"
                                 "<table><tr><td>d</td></tr></table><a href=\"http://x/\">e</a>"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    const QString expected = QString::fromUtf16(u"a\u00A0bc\nd\ne");
    QCOMPARE(field->expression(), expected);
    QCOMPARE(field->selectionStart(), expected.size());
    // Positions still meet the text: a palette press at the caret lands at the end.
    click(window->control(QStringLiteral("Button104")));
    QCOMPARE(field->expression(), expected + u'x');
}

// Copy leaves all three lines in place. Cut removes "b\ncd\ne", leaving "af".
void TestMainWindow::copyAndCutAcrossLines_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("left");
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << "ab\ncd\nef";
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << "af";
}

void TestMainWindow::copyAndCutAcrossLines() {
    QFETCH(int, key);
    QFETCH(QString, left);
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Return);
    typeText(field, QStringLiteral("cd"));
    QTest::keyClick(field, Qt::Key_Return);
    typeText(field, QStringLiteral("ef"));
    QCOMPARE(field->expression(), QStringLiteral("ab\ncd\nef"));
    QGuiApplication::clipboard()->clear();
    // From inside the first line to inside the last: both line breaks are selected.
    field->setSelection(1, 6);
    QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    // Other programs get plain line breaks, not the text area's paragraph separators.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\ncd\ne"));
    QCOMPARE(field->expression(), left);
    // After either command, the last history entry is the field's text, cut or not.
    QCOMPARE(window->LastExpression().constLast(), left);
    // Pasting it back gives the same lines.
    field->setSelection(1, 0);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->expression(), left.left(1) + QStringLiteral("b\ncd\ne") + left.mid(1));
}

// When the clipboard holds both plain text and HTML, the plain text is pasted. Its tabs, double
// spaces and empty line are kept, and the final "\r\n" becomes "\n". The result is also recorded
// as the last history entry.
void TestMainWindow::plainTextPreferredToHtml() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    const QString plain = QStringLiteral("x^{2} + \\frac{1}{2}\t|\ta  b\n\n\\text{m}\r\n");
    auto* data = new QMimeData;
    data->setText(plain);
    data->setHtml(QStringLiteral("<table><tr><td>x<sup>2</sup> + \u00BD</td><td>a b</td></tr>"
                                 "</table><p>m</p>"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    const QString expected = QStringLiteral("x^{2} + \\frac{1}{2}\t|\ta  b\n\n\\text{m}\n");
    QCOMPARE(field->expression(), expected);
    QCOMPARE(window->LastExpression().constLast(), expected);
}

// HTML nested 100000 levels deep is refused with a message whose text contains "256". The text,
// the selection at 1 of length 1, and the history all stay as they were before the paste.
void TestMainWindow::deeplyNestedHtmlRefused() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("ab"));
    field->setSelection(1, 1);
    const QList<QString> history = window->LastExpression();
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<div>").repeated(100'000) + u'x');
    QGuiApplication::clipboard()->setMimeData(data);
    ModalWatchdog watchdog;
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(watchdog.texts.size(), 1);
    QVERIFY(watchdog.texts.constFirst().contains(QStringLiteral("256")));
    watchdog.restart(); // the one refusal, checked above
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    QCOMPARE(field->selectionStart(), 1);
    QCOMPARE(field->selectionLength(), 1);
    QCOMPARE(window->LastExpression(), history);
}

// Paste and Delete run through RunMenuCommand are each recorded right away. After undo and redo
// return to index 3, a Ctrl+V paste grows the history from 5 to 6 entries, so the "bXY" entry past
// the index is kept and the new text is appended after it.
void TestMainWindow::menuPasteReachableByUndoAndRedo() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("ab"));
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    window->RunMenuCommand(u"EditPaste", 0);
    QCOMPARE(field->expression(), QStringLiteral("abXY"));
    // Delete, from the menu, is recorded as well.
    field->setSelection(0, 1);
    window->RunMenuCommand(u"EditClear", 0);
    QCOMPARE(field->expression(), QStringLiteral("bXY"));
    QCOMPARE(window->LastExpression(), QList<QString>({"", "a", "ab", "abXY", "bXY"}));
    click(window->UndoButton());
    QCOMPARE(field->expression(), QStringLiteral("abXY"));
    click(window->UndoButton());
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    click(window->ReDoButton());
    QCOMPARE(field->expression(), QStringLiteral("abXY"));
    // The Edit menu's Paste chosen by its shortcut records once, when the key is released.
    field->setSelection(4, 0);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window->LastExpression().size(), 6);
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("abXYXY"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
