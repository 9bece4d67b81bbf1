// Blanks in the real main window on the offscreen platform: Next Blank and Previous Blank from
// the field and from a palette button, what they announce and leave alone, and their context
// menu entries.
#include "app/placeholdercommands.h"
#include "app/statuslabel.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

using namespace formulox;
using formulox::testing::click;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

// Blanks at 6 and 10; 13 units long.
const QString kFraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");

} // namespace

class TestBlanks : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void fractionFilledFromTheKeyboard();
    void contextMenuOffersTheMoves();
};

void TestBlanks::moves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fromButton");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::addColumn<QString>("announced");

    QTest::newRow("F4 from the end")
        << kFraction << 13 << 0 << false << false << 6 << 2 << "Blank 1 of 2";
    QTest::newRow("F4 from the first blank")
        << kFraction << 6 << 2 << false << false << 10 << 2 << "Blank 2 of 2";
    QTest::newRow("F4 from the last blank wraps")
        << kFraction << 10 << 2 << false << false << 6 << 2 << "Blank 1 of 2";
    QTest::newRow("Shift+F4 from the start wraps")
        << kFraction << 0 << 0 << false << true << 10 << 2 << "Blank 2 of 2";
    QTest::newRow("Shift+F4 from the last blank")
        << kFraction << 10 << 2 << false << true << 6 << 2 << "Blank 1 of 2";
    QTest::newRow("F4 on a palette button")
        << kFraction << 13 << 0 << true << false << 6 << 2 << "Blank 1 of 2";
    QTest::newRow("Shift+F4 on a palette button")
        << kFraction << 13 << 0 << true << true << 10 << 2 << "Blank 2 of 2";
    QTest::newRow("after a surrogate pair") << QString::fromUtf16(u"\U0001D465=\\sqrt{ \u20DE}")
                                            << 0 << 0 << false << false << 9 << 2 << "Blank 1 of 1";
    QTest::newRow("no blank, F4") << "v = d/t" << 3 << 1 << false << false << 3 << 1
                                  << "No blank left";
    QTest::newRow("no blank, Shift+F4 on a button")
        << "v = d/t" << 7 << 0 << true << true << 7 << 0 << "No blank left";
}

void TestBlanks::moves() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, fromButton);
    QFETCH(bool, back);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedLength);
    QFETCH(QString, announced);

    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    window->MainTextProcess(text);
    field->setSelection(start, length);
    const QList<QString> history = window->LastExpression();
    const int undoSteps = field->document()->availableUndoSteps();
    QWidget* button = window->control(QStringLiteral("Button16"));
    if (fromButton)
        button->setFocus(Qt::TabFocusReason);
    QWidget* pressedOn = QApplication::focusWidget();
    QSignalSpy selectionChanges(field, &QTextEdit::selectionChanged);

    QTest::keyClick(pressedOn, Qt::Key_F4, back ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(field->selectionStart(), selectedStart);
    QCOMPARE(field->selectionLength(), selectedLength);
    QCOMPARE(window->Announcer()->spoken(), announced);
    const bool moved = selectedStart != start || selectedLength != length;
    QCOMPARE(selectionChanges.size(), moved ? 1 : 0);
    // Moved to a blank, the focus is in the field; with none, it stays where it was.
    QCOMPARE(QApplication::focusWidget(), moved ? field : pressedOn);
    QCOMPARE(field->expression(), text);
    QCOMPARE(window->LastExpression(), history);
    QCOMPARE(field->document()->availableUndoSteps(), undoSteps);
}

void TestBlanks::fractionFilledFromTheKeyboard() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    click(window->control(QStringLiteral("Button1"))); // fraction with two blanks
    QCOMPARE(field->expression(), kFraction);
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("a"));
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("b"));
    QCOMPARE(field->expression(), QStringLiteral("\\frac{a}{b}"));
    // Typing is recorded; the moves between the blanks are not.
    QCOMPARE(
        window->LastExpression(),
        (QList<QString>{"", kFraction, QString::fromUtf16(u"\\frac{a}{ \u20DE}"), "\\frac{a}{b}"}));
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Blank 1 of 1"));
    // The focus on a button, Shift+F4 finds nothing to select and says so.
    QWidget* button = window->control(QStringLiteral("Button16"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("No blank left"));
    QCOMPARE(QApplication::focusWidget(), button);
}

void TestBlanks::contextMenuOffersTheMoves() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    PlaceholderCommands* commands = window->placeholderCommands();
    const QList<QAction*> entries = field->contextMenuAt({5, 5})->actions();
    QVERIFY(entries.contains(commands->nextAction()));
    QVERIFY(entries.contains(commands->previousAction()));
    QCOMPARE(commands->nextAction()->text(), QStringLiteral("Next Blank"));
    QCOMPARE(commands->nextAction()->shortcut(), QKeySequence(QStringLiteral("F4")));
    QCOMPARE(commands->previousAction()->text(), QStringLiteral("Previous Blank"));
    QCOMPARE(commands->previousAction()->shortcut(), QKeySequence(QStringLiteral("Shift+F4")));
    // Chosen from the menu, the entry moves as its key does.
    window->MainTextProcess(kFraction);
    commands->previousAction()->trigger();
    QCOMPARE(field->selectionStart(), 10);
    QCOMPARE(field->selectionLength(), 2);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Blank 2 of 2"));
}

QTEST_MAIN(TestBlanks)
#include "tst_blanks.moc"
