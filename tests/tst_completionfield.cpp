// Command completion in the real window: the list under the caret as the user types, the keys
// it takes and those it leaves to the field, the insertion as one history entry, and what a
// screen reader hears.
#include "layout/statuslabel.h"
#include "windowfixture.h"

#include <QListWidget>

using namespace formulox;
using namespace formulox::testing;

namespace {

// The fraction snippet with its two blanks, each a space and U+20DE, as the completion inserts it.
const QString kFraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");

QListWidget* commandList(const MainWindow& window) {
    // The list is found as a child of the field by its object name "CommandList".
    return window.Outputfield()->findChild<QListWidget*>(QStringLiteral("CommandList"));
}

} // namespace

class TestCompletionField : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void fractionFilledIn();
    void commandTypedInFullIsItselfTemplatesFollow();
    void listUnderTheCaret();
    void downMovesAndSays();
    void noListNoChange_data();
    void noListNoChange();
};

void TestCompletionField::commandTypedInFullIsItselfTemplatesFollow() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    QListWidget* list = commandList(*window);
    typeText(field, QStringLiteral("\\int"));
    // QTRY_VERIFY retries until the list is shown or its timeout passes.
    QTRY_VERIFY(list->isVisible());
    // The command first, then its templates, each row showing what it inserts.
    QCOMPARE(list->item(0)->text(), QStringLiteral("\\int"));
    QCOMPARE(list->item(1)->text(),
             QString::fromUtf16(u"\\int_{ \u20DE}^{ \u20DE} \u20DE\\,d \u20DE"));
    QTest::keyClick(field, Qt::Key_Return);
    // Enter on the first row inserts the bare command, not a template.
    QCOMPARE(field->expression(), QStringLiteral("\\int"));

    // Down to the template: limits, integrand and variable are blanks, the first selected.
    field->clear();
    typeText(field, QStringLiteral("\\int"));
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->expression(),
             QString::fromUtf16(u"\\int_{ \u20DE}^{ \u20DE} \u20DE\\,d \u20DE"));
    // The first blank follows "\int_{", 6 characters in, and spans its space and marker, 2
    // characters.
    QCOMPARE(field->selectionStart(), 6);
    QCOMPARE(field->selectionLength(), 2);
}

void TestCompletionField::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("listShown");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::addColumn<QString>("announced");

    // The number of commands offered is the list's.
    const QString offered = QStringLiteral("frac, 1 of ");
    const QString inserted = QStringLiteral("Inserted fraction with two blanks");
    QTest::newRow("Enter inserts")
        << int(Qt::Key_Return) << kFraction << false << 6 << 2 << inserted;
    QTest::newRow("Tab inserts") << int(Qt::Key_Tab) << kFraction << false << 6 << 2 << inserted;
    // Escape closes the list but leaves the typed text and the caret after it, at 5.
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << "x+\\fr" << false << 5 << 0 << offered;
    QTest::newRow("a space goes to the field")
        << int(Qt::Key_Space) << "x+\\fr " << false << 6 << 0 << offered;
    QTest::newRow("a brace goes to the field")
        << int(Qt::Key_BraceLeft) << "x+\\fr{" << false << 6 << 0 << offered;
    QTest::newRow("a digit goes to the field")
        << int(Qt::Key_2) << "x+\\fr2" << false << 6 << 0 << offered;
    QTest::newRow("a letter narrows")
        << int(Qt::Key_A) << "x+\\fra" << true << 6 << 0 << QStringLiteral("frac, 1 of ");
    QTest::newRow("moving the caret closes")
        << int(Qt::Key_Left) << "x+\\fr" << false << 4 << 0 << offered;
}

void TestCompletionField::keys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, listShown);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedLength);
    QFETCH(QString, announced);

    auto window = openWindow();
    auto* field = window->Outputfield();
    QListWidget* list = commandList(*window);
    QVERIFY(list);
    typeText(field, QStringLiteral("x+\\fr"));
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->item(0)->text(), QStringLiteral("\\frac"));
    const QString count = QString::number(list->count());
    QCOMPARE(window->Announcer()->spoken(), "frac, 1 of " + count);
    QCOMPARE(QApplication::focusWidget(), field);
    const QList<QString> history = window->LastExpression();

    QTest::keyClick(field, Qt::Key(key));

    QTRY_COMPARE(list->isVisible(), listShown);
    QCOMPARE(QApplication::focusWidget(), field);
    // A choice replaces the typed command: "x+" stays before it.
    QCOMPARE(field->expression(), text.startsWith(u'\\') ? "x+" + text : text);
    const int shift = text.startsWith(u'\\') ? 2 : 0;
    QCOMPARE(field->selectionStart(), selectedStart + shift);
    QCOMPARE(field->selectionLength(), selectedLength);
    const bool offers = announced.endsWith(u' ');
    QCOMPARE(window->Announcer()->spoken(),
             offers ? announced + QString::number(list->count()) : announced);
    if (text == kFraction) {
        // One history entry, which Undo takes back to the letters typed.
        QCOMPARE(window->LastExpression(), history + QList<QString>{"x+" + kFraction});
        window->UndoButton()->click();
        QCOMPARE(field->expression(), QStringLiteral("x+\\fr"));
    }
}

void TestCompletionField::fractionFilledIn() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("\\fr"));
    QTRY_VERIFY(commandList(*window)->isVisible());
    QTest::keyClick(field, Qt::Key_Return);
    typeText(field, QStringLiteral("a"));
    // F4 moves from the first blank, now filled with "a", to the next one; the history shows each
    // typed character, the insertion and each filled blank as separate entries.
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("b"));
    QCOMPARE(field->expression(), QStringLiteral("\\frac{a}{b}"));
    QCOMPARE(window->LastExpression(),
             (QList<QString>{"", "\\", "\\f", "\\fr", kFraction,
                             QString::fromUtf16(u"\\frac{a}{ \u20DE}"), "\\frac{a}{b}"}));
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestCompletionField::listUnderTheCaret() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("v = \\sq"));
    QListWidget* list = commandList(*window);
    QTRY_VERIFY(list->isVisible());
    // The list is its own top-level window but does not become the active one, so keyboard focus
    // stays in the field.
    QVERIFY(list->isWindow());
    QVERIFY(!list->isActiveWindow() || list->window() != QApplication::activeWindow());
    // Under the backslash, at 4.
    QTextCursor backslash(field->document());
    backslash.setPosition(4);
    // The list's top-left corner sits at the global position of the bottom-left of the caret
    // rectangle at the backslash.
    QCOMPARE(list->pos(),
             field->viewport()->mapToGlobal(field->cursorRect(backslash).bottomLeft()));
    QCOMPARE(list->item(0)->text(), QStringLiteral("\\sqrt"));
}

void TestCompletionField::downMovesAndSays() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("\\fr"));
    QListWidget* list = commandList(*window);
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    // mid(1) drops the row's backslash, since announcements name the command without it.
    const QString second = list->item(1)->text().mid(1);
    QCOMPARE(window->Announcer()->spoken(),
             second + QStringLiteral(", 2 of ") + QString::number(list->count()));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
    // Up returns to row 0, so Tab inserts the fraction, not the second row.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->expression(), kFraction);
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestCompletionField::noListNoChange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focusStays");

    // Without a list, Tab moves focus out of the field and Enter inserts a line break.
    QTest::newRow("Tab moves the focus on") << "x" << int(Qt::Key_Tab) << "x" << false;
    QTest::newRow("Enter breaks the line") << "x" << int(Qt::Key_Return) << "x\n" << true;
    QTest::newRow("no command in prose")
        << "\\text{a \\fr" << int(Qt::Key_Return) << "\\text{a \\fr\n"
        << true;
    QTest::newRow("no command in a comment") << "x % \\fr" << int(Qt::Key_Return) << "x % \\fr\n"
                                             << true;
    // "\zzq" matches nothing, so no list opens and Tab leaves the field as usual.
    QTest::newRow("nothing matches") << "\\zzq" << int(Qt::Key_Tab) << "\\zzq" << false;
}

void TestCompletionField::noListNoChange() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, focusStays);

    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, typed);
    QVERIFY(!commandList(*window)->isVisible());
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(field->expression(), text);
    QCOMPARE(QApplication::focusWidget() == field, focusStays);
}

QTEST_MAIN(TestCompletionField)
#include "tst_completionfield.moc"
