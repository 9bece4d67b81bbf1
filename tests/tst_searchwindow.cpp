// Ctrl+K in the real main window: the symbol search window, what Enter, a double-click and
// Escape do to the expression, its history, the clipboard and the focus, and what a screen
// reader hears.
#include "layout/statuslabel.h"
#include "search/searchwindow.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

using namespace formulox;
using search::SearchWindow;

namespace {

// Everything a command can change that a user or a screen reader notices.
QStringList outcomeOf(const MainWindow& window) {
    // The six strings come in a fixed order that the tests rely on: the expression first, the
    // announcement at index 4 and the clipboard last. The selection reads as "start+length", the
    // history joins past expressions with "|", and the announcement is the accessible name of the
    // window's announcer.
    const editor::ExpressionField* field = window.Outputfield();
    return {
        field->expression(),
        QStringLiteral("selection %1+%2")
            .arg(field->selectionStart())
            .arg(field->selectionLength()),
        QStringLiteral("history %1").arg(window.LastExpression().join(u'|')),
        QStringLiteral("step %1").arg(window.mainInc()),
        QStringLiteral("announced %1")
            .arg(
                QAccessible::queryAccessibleInterface(window.Announcer())->text(QAccessible::Name)),
        QStringLiteral("clipboard %1").arg(QGuiApplication::clipboard()->text())};
}

// A window holding "v = d/t", typed, with the "d" selected.
std::unique_ptr<MainWindow> windowWithText() {
    // The clipboard is reset before each window opens, so two windows built this way start alike,
    // and any copy a command makes shows up in the last string of outcomeOf.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    auto window = testing::openWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("v = d/t"));
    // In "v = d/t" position 4 is the "d", so an insertion replaces it: choosing alpha gives "v =
    // \alpha/t".
    window->Outputfield()->setSelection(4, 1);
    return window;
}

// queryAccessibleInterface takes a non-const object, hence the cast. The name read back is what a
// screen reader hears from the status label.
QString announced(const layout::StatusLabel* status) {
    return QAccessible::queryAccessibleInterface(const_cast<layout::StatusLabel*>(status))
        ->text(QAccessible::Name);
}

// Presses Ctrl+K on `from` and waits for the search window to be active, the focus in its box.
SearchWindow* openSearch(MainWindow& window, QWidget* from) {
    QTest::keyClick(from, Qt::Key_K, Qt::ControlModifier);
    SearchWindow* search = nullptr;
    const auto active = [&] {
        // The search window is looked up again on every poll, because it may only be created after
        // the key press has been handled.
        search = window.findChild<SearchWindow*>();
        return search && search->isActiveWindow() && search->box()->hasFocus();
    };
    // Waits up to five seconds. On timeout the failure is recorded, but whatever was found,
    // possibly null, is still returned, so every caller checks the result with QVERIFY.
    if (!QTest::qWaitFor(active, 5000))
        QTest::qFail("the search window did not open with the focus in its box", __FILE__,
                     __LINE__);
    return search;
}

// True only when the main window is active again and the focus is in its expression field.
bool backInTheField(const MainWindow& window) {
    return QApplication::activeWindow() == &window &&
           QApplication::focusWidget() == window.Outputfield();
}

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ctrlKOpensTheWindow_data();
    void ctrlKOpensTheWindow();
    void enterPressesTheButton_data();
    void enterPressesTheButton();
    void enterRunsTheFormula_data();
    void enterRunsTheFormula();
    void escapeChangesNothing_data();
    void escapeChangesNothing();
    void enterInsertsACommand_data();
    void enterInsertsACommand();
    void noMatchSaysSo();
    void arrowsMoveInTheListAndAreAnnounced();
    void doubleClickChooses();
    void contextMenuOffersTheCommand();
};

void TestSearchWindow::initTestCase() {
    // The entries' spoken names are read through the accessibility interfaces.
    QAccessible::setActive(true);
}

void TestSearchWindow::ctrlKOpensTheWindow_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the field") << "Outputfield";
    QTest::newRow("on a keypad button") << "Button9";
}

// control looks up the widget named in the focus column, either the field or a keypad button, so
// Ctrl+K is tried from both.
void TestSearchWindow::ctrlKOpensTheWindow() {
    QFETCH(QString, focus);
    auto window = testing::openWindow();
    QWidget* from = window->control(focus);
    from->setFocus(Qt::TabFocusReason);
    SearchWindow* search = openSearch(*window, from);
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QStringLiteral("Find Symbol"));
    QCOMPARE(search->box()->text(), QString());
    QCOMPARE(search->box()->accessibleName(), QStringLiteral("Name of a symbol or formula"));
    QCOMPARE(search->list()->accessibleName(), QStringLiteral("Matching symbols and formulas"));
    // Nothing typed: every button and formula, in table order, then the commands.
    QVERIFY(search->list()->count() > 128 + 22 + 500);
    // Entry 149, the last of the 150 buttons and formulas, must not be a command, while entry 150
    // must be the first command.
    QVERIFY(!search->list()->item(128 + 22 - 1)->text().contains(QStringLiteral("(command")));
    QVERIFY(search->list()->item(128 + 22)->text().contains(QStringLiteral("(command")));
    // The first entry must read "equals", the spoken name of equalButton, which is also first in
    // the index's table order.
    QCOMPARE(search->list()->item(0)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("equals"));
}

void TestSearchWindow::enterPressesTheButton_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("inserted");
    // Each expected text shows the selected "d" replaced by what the button inserts.
    QTest::newRow("fraction") << "fraction"
                              << "Button1" << QString::fromUtf16(u"v = \\frac{ \u20DE}{ \u20DE}/t");
    QTest::newRow("alpha, on a tab page") << "alpha"
                                          << "Button86"
                                          << "v = \\alpha/t";
    QTest::newRow("square root sign") << QString::fromUtf16(u"\u221A") << "Button14"
                                      << QString::fromUtf16(u"v = \\sqrt{ \u20DE}/t");
    QTest::newRow("sine") << "sine"
                          << "Button34" << QString::fromUtf16(u"v = \\sin  \u20DE/t");
}

// The same change is made twice, each time in a fresh window: once by name through the search and
// once by clicking the button. All six outcome strings must then agree.
void TestSearchWindow::enterPressesTheButton() {
    QFETCH(QString, query);
    QFETCH(QString, button);
    QFETCH(QString, inserted);

    auto found = windowWithText();
    SearchWindow* search = openSearch(*found, found->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), query);
    // Return chooses the current entry, which is the best match. The window must then hide and
    // hand the focus back to the field.
    QTest::keyClick(search->box(), Qt::Key_Return);
    QTRY_VERIFY(!search->isVisible());
    QTRY_VERIFY(backInTheField(*found));
    const QStringList byName = outcomeOf(*found);
    // The first window is destroyed before the second opens, so only one main window exists at a
    // time.
    found.reset();

    auto clicked = windowWithText();
    clicked->control<QToolButton>(button)->click();
    // Besides agreeing with the click, the expression must equal the expected text, so both paths
    // cannot be wrong in the same way.
    QCOMPARE(byName.first(), inserted);
    QCOMPARE(byName, outcomeOf(*clicked));
}

// row is the zero-based index of the formula's action within its group's menu.
void TestSearchWindow::enterRunsTheFormula_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("formula");
    QTest::newRow("newton") << "newton"
                            << "ForceVec" << 0 << "\\Sigma \\vec{F}=m\\vec{a}";
    QTest::newRow("newton, non-vector") << "non-vector newton"
                                        << "ForceNonVec" << 0 << "\\Sigma F = ma";
    // The item is named "kinNonVec", not after its group.
    QTest::newRow("item with a name of its own") << "non-vector constant velocity"
                                                 << "KinNonVec" << 3 << "x=x_{o}+vt";
}

void TestSearchWindow::enterRunsTheFormula() {
    QFETCH(QString, query);
    QFETCH(QString, group);
    QFETCH(int, row);
    QFETCH(QString, formula);

    auto found = windowWithText();
    SearchWindow* search = openSearch(*found, found->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), query);
    // The keypad Enter key must choose an entry just as Return does.
    QTest::keyClick(search->box(), Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(!search->isVisible());
    QTRY_VERIFY(backInTheField(*found));
    const QStringList byName = outcomeOf(*found);
    found.reset();

    auto chosen = windowWithText();
    // The menu bar is cast to MainMenuBar to reach its actions by group. items(group).at(row) is
    // the action the search should have run.
    auto* bar = static_cast<menus::MainMenuBar*>(chosen->menuBar());
    bar->items(group).at(row)->trigger();
    QCOMPARE(byName.first(), formula);
    // Running a formula also leaves its LaTeX on the clipboard, replacing "before".
    QCOMPARE(byName.last(), QStringLiteral("clipboard ") + formula);
    QCOMPARE(byName, outcomeOf(*chosen));
}

void TestSearchWindow::escapeChangesNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("query");
    QTest::newRow("a name typed") << "Outputfield"
                                  << "alpha";
    QTest::newRow("nothing typed") << "Outputfield"
                                   << "";
    QTest::newRow("nothing matching") << "Outputfield"
                                      << "xyzzy";
    QTest::newRow("from a keypad button") << "Button9"
                                          << "fraction";
}

// Escape must leave all six outcome strings as they were before Ctrl+K, whatever was typed and
// whichever widget had the focus.
void TestSearchWindow::escapeChangesNothing() {
    QFETCH(QString, focus);
    QFETCH(QString, query);
    auto window = windowWithText();
    const QStringList before = outcomeOf(*window);
    QWidget* from = window->control(focus);
    from->setFocus(Qt::TabFocusReason);
    SearchWindow* search = openSearch(*window, from);
    QVERIFY(search);
    testing::typeText(search->box(), query);
    QTest::keyClick(search->box(), Qt::Key_Escape);
    QTRY_VERIFY(!search->isVisible());
    QTRY_VERIFY(backInTheField(*window));
    QCOMPARE(outcomeOf(*window), before);
    // outcomeOf already covers the selection; these lines also fix it to the original 4+1, which
    // is the selected "d".
    QCOMPARE(window->Outputfield()->selectionStart(), 4);
    QCOMPARE(window->Outputfield()->selectionLength(), 1);
}

void TestSearchWindow::enterInsertsACommand_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("nabla") << "nabla"
                           << "v = \\nabla/t";
    QTest::newRow("hbar") << "hbar"
                          << "v = \\hbar/t";
    QTest::newRow("partial") << "partial"
                             << "v = \\partial/t";
    QTest::newRow("with its backslash") << "\\partial"
                                        << "v = \\partial/t";
}

void TestSearchWindow::enterInsertsACommand() {
    QFETCH(QString, query);
    QFETCH(QString, inserted);
    auto window = windowWithText();
    SearchWindow* search = openSearch(*window, window->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), query);
    QTest::keyClick(search->box(), Qt::Key_Return);
    // This is checked at once rather than polled, so the window must already be hidden when the
    // key press returns.
    QVERIFY(!search->isVisible());
    QCOMPARE(window->Outputfield()->expression(), inserted);
    // As one history entry, the caret just after it.
    QCOMPARE(window->Outputfield()->selectionStart(), inserted.size() - 2);
    // One undo must bring back the typed text, so the insertion must be a single history step.
    window->UndoButton_Pressed();
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("v = d/t"));
}

void TestSearchWindow::noMatchSaysSo() {
    auto window = windowWithText();
    SearchWindow* search = openSearch(*window, window->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), QStringLiteral("xyzzy"));
    // With nothing matching, the list holds a single entry that carries the message.
    QCOMPARE(search->list()->count(), 1);
    const QListWidgetItem* none = search->list()->item(0);
    QCOMPARE(none->text(), QStringLiteral("No symbol or formula matches"));
    // NoItemFlags makes that entry neither selectable nor enabled, so Return has nothing to
    // choose.
    QCOMPARE(none->flags(), Qt::NoItemFlags);
    QCOMPARE(announced(search->status()), QStringLiteral("No symbol or formula matches"));
    // Enter chooses nothing and keeps the window open.
    QTest::keyClick(search->box(), Qt::Key_Return);
    QVERIFY(search->isVisible());
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("v = d/t"));
    // A name that matches again lists it.
    search->box()->clear();
    testing::typeText(search->box(), QStringLiteral("omega"));
    QCOMPARE(search->list()->item(0)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Greek small letter omega"));
}

void TestSearchWindow::arrowsMoveInTheListAndAreAnnounced() {
    auto window = windowWithText();
    SearchWindow* search = openSearch(*window, window->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), QStringLiteral("vector a"));
    QListWidget* list = search->list();
    // Typing makes the first entry current and announces the match count together with the first
    // entry's spoken name.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(announced(search->status()),
             QStringLiteral("%1 matches, first: vector a").arg(list->count()));
    // Each entry reads its spoken name; the list shows its caption too.
    QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(list);
    QVERIFY(entries);
    // The accessible child reads only the spoken name, while the item text shows the caption,
    // spoken name, LaTeX and page.
    QCOMPARE(entries->child(0)->text(QAccessible::Name), QStringLiteral("vector a"));
    QCOMPARE(list->item(0)->text(),
             QString::fromUtf16(u"\u279Da   vector a   \\vec{a}   (Kinematics page)"));

    // Up on the first row stays there and does not wrap.
    QTest::keyClick(search->box(), Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(search->box(), Qt::Key_Down);
    QTest::keyClick(search->box(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2);
    // The arrow keys move through the list while the focus stays in the box.
    QVERIFY(search->box()->hasFocus());
    const QString third = list->item(2)->data(Qt::AccessibleTextRole).toString();
    // The announced position is one-based, so row 2 is read as "3 of" the count.
    QCOMPARE(announced(search->status()),
             QStringLiteral("%1, 3 of %2").arg(third).arg(list->count()));
    QTest::keyClick(search->box(), Qt::Key_Return);
    QTRY_VERIFY(backInTheField(*window));
    // After an entry is chosen, the main window announces "Inserted" followed by the spoken name;
    // index 4 of outcomeOf holds that announcement.
    QCOMPARE(outcomeOf(*window).at(4), QStringLiteral("announced Inserted ") + third);
}

void TestSearchWindow::doubleClickChooses() {
    auto window = windowWithText();
    SearchWindow* search = openSearch(*window, window->Outputfield());
    QVERIFY(search);
    testing::typeText(search->box(), QStringLiteral("beta"));
    QListWidget* list = search->list();
    // Waits until the first item has been laid out, since its rectangle is not valid before then;
    // the clicks then land at its centre.
    QTRY_VERIFY(list->visualItemRect(list->item(0)).isValid());
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // A double-click is a click and then a second press that the platform reports as double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // After the double-click the focus must return to the field, with beta inserted in place of
    // the selected "d".
    QTRY_VERIFY(backInTheField(*window));
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("v = \\beta/t"));
}

// The action is found by its text, which uses a real ellipsis character. Triggering it must open
// the search window just as Ctrl+K does.
void TestSearchWindow::contextMenuOffersTheCommand() {
    auto window = windowWithText();
    QAction* find = nullptr;
    // The menu is built for a point inside the field and is owned through the unique_ptr, so it is
    // deleted when the test ends.
    const std::unique_ptr<QMenu> menu = window->Outputfield()->contextMenuAt({5, 5});
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Find Symbol…"))
            find = action;
    }
    QVERIFY(find);
    QCOMPARE(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    // The shortcut must also be drawn in the context menu, not only bound to the action.
    QVERIFY(find->isShortcutVisibleInContextMenu());
    find->trigger();
    QTRY_VERIFY(window->findChild<SearchWindow*>() &&
                window->findChild<SearchWindow*>()->isActiveWindow());
    // Escape closes the window again, so the test ends with the focus back in the field.
    QTest::keyClick(window->findChild<SearchWindow*>()->box(), Qt::Key_Escape);
    QTRY_VERIFY(backInTheField(*window));
}

// QTEST_MAIN creates a full application, which these tests need for windows, focus and the
// clipboard.
QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
