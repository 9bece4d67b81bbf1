// Blanks in the real main window on the offscreen platform: Next Blank and Previous Blank from
// the field and from a palette button, what they announce and leave alone, their context menu
// entries, and clicks on a drawn blank.
#include "app/placeholdercommands.h"
#include "editor/slotdrawing.h"
#include "layout/statuslabel.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCursor>

using namespace formulox;
using formulox::testing::click;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

// Blanks at 6 and 10; 13 units long.
const QString kFraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");

// The box the caret spans across the two units of the blank at `start`, as tall as the caret.
QRect caretBoxOf(const editor::ExpressionField& field, qsizetype start) {
    // The caret rectangle at the blank's start and the one two units later bound it; the box runs
    // between their centres, so fractions such as 0.1 or 0.9 of its width stay between the two
    // caret positions and never reach the braces on either side.
    QTextCursor cursor(field.document());
    cursor.setPosition(int(start));
    const QRect before = field.cursorRect(cursor);
    cursor.setPosition(int(start + 2));
    const QRect after = field.cursorRect(cursor);
    return QRect(before.center().x(), before.top(), after.center().x() - before.center().x(),
                 before.height());
}

// The box the blank at `start` is drawn in: the tinted pixels across the caret's span of it,
// and the outline around them. The field loses the focus meanwhile, so no caret is drawn.
QRect drawnBoxOf(editor::ExpressionField& field, qsizetype start) {
    // The span is measured while the field still has the focus, before the grab; only the pixel
    // scan below depends on the caret being hidden.
    const QRect span = caretBoxOf(field, start);
    field.clearFocus();
    const QImage image = field.viewport()->grab().toImage();
    // The focus goes back before any click, so keys typed afterwards by the test still reach the
    // field.
    field.setFocus();
    // Pixels must equal this colour exactly, so blended edge pixels and the outline do not count
    // as tint.
    const QColor tint = editor::slotFill(field.palette());
    QRect box;
    // Every row is scanned but only the columns inside the caret span, so the box's height comes
    // from the drawing while its width is clipped to the span.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = span.left(); x <= span.right(); ++x) {
            if (image.pixelColor(x, y) == tint)
                box |= QRect(x, y, 1, 1);
        }
    }
    // A null QRect grown by one pixel on each side would become a 2 by 2 box at (-1, -1) and pass
    // the caller's emptiness check, so an empty result is returned unchanged.
    return box.isEmpty() ? box : box.adjusted(-1, -1, 1, 1);
}

// The point at fractions `across` and `down` of the box.
QPoint pointIn(const QRect& box, double across, double down) {
    // For a box at left 40 and width 20, an `across` of 0.9 gives 40 + 18 = 58; rounding keeps
    // points on whole pixels.
    return QPoint(box.left() + qRound(across * box.width()),
                  box.top() + qRound(down * box.height()));
}

} // namespace

// Each slot ending in _data adds rows whose columns the slot of the same name reads back with
// QFETCH, so column names and types must match between the two.
class TestBlanks : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void fractionFilledFromTheKeyboard();
    void movesAmongTenThousandBlanks();
    void caretReachingABlankSaysWhich_data();
    void caretReachingABlankSaysWhich();
    void contextMenuOffersTheMoves();
    void clicksOnABlankSelectIt_data();
    void clicksOnABlankSelectIt();
    void clicksBesideABlankPlaceTheCaret_data();
    void clicksBesideABlankPlaceTheCaret();
    void clicksElsewhereAsUsual_data();
    void clicksElsewhereAsUsual();
    void dragFromOffABlankSelects();
};

// The start and length columns are the selection before the key, the selected columns are the
// selection expected after it; fromButton puts the focus on a palette button first and back adds
// Shift.
void TestBlanks::moves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fromButton");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::addColumn<QString>("announced");

    // A caret at 13 stands after the last unit of the fraction, so Next finds nothing ahead and
    // wraps to the first blank at 6.
    QTest::newRow("F4 from the end")
        << kFraction << 13 << 0 << false << false << 6 << 2 << "Blank 1 of 2";
    // With blank 1 selected (6, two units), Next goes on to the blank at 10 instead of staying on
    // the selected one.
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
    // The leading letter is a surrogate pair of two UTF-16 units, so "=" is at 2, "\sqrt{" spans 3
    // to 8 and the blank starts at 9: positions count units, not characters.
    QTest::newRow("after a surrogate pair") << QString::fromUtf16(u"\U0001D465=\\sqrt{ \u20DE}")
                                            << 0 << 0 << false << false << 9 << 2 << "Blank 1 of 1";
    // With no blank, the selection of one unit at 3 is left as it was.
    QTest::newRow("no blank, F4") << "v = d/t" << 3 << 1 << false << false << 3 << 1
                                  << "No blank left";
    // Seven units long, so 7 is the caret at the very end.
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
    // History and undo steps are taken after the text is set, so the checks at the end see only
    // what the key itself did.
    const QList<QString> history = window->LastExpression();
    const int undoSteps = field->document()->availableUndoSteps();
    QWidget* button = window->control(QStringLiteral("Button16"));
    if (fromButton)
        button->setFocus(Qt::TabFocusReason);
    // The key goes to whatever holds the focus, so the F4 shortcut is exercised from the field and
    // from the button alike.
    QWidget* pressedOn = QApplication::focusWidget();
    // Created after the selection was set, so the spy counts only changes made by the key.
    QSignalSpy selectionChanges(field, &QTextEdit::selectionChanged);

    QTest::keyClick(pressedOn, Qt::Key_F4, back ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(field->selectionStart(), selectedStart);
    QCOMPARE(field->selectionLength(), selectedLength);
    QCOMPARE(window->Announcer()->spoken(), announced);
    // Rows where the expected selection equals the starting one are the rows with no blank.
    const bool moved = selectedStart != start || selectedLength != length;
    // One signal per move: selecting the blank in a single step, not clearing and then selecting.
    QCOMPARE(selectionChanges.size(), moved ? 1 : 0);
    // Moved to a blank, the focus is in the field; with none, it stays where it was.
    QCOMPARE(QApplication::focusWidget(), moved ? field : pressedOn);
    // Moving between blanks edits nothing: text, recorded history and the undo stack stay
    // unchanged.
    QCOMPARE(field->expression(), text);
    QCOMPARE(window->LastExpression(), history);
    QCOMPARE(field->document()->availableUndoSteps(), undoSteps);
}

void TestBlanks::movesAmongTenThousandBlanks() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    // 10,000 blanks on one line, each followed by a plus: blank n (from 1) at 3 (n - 1).
    window->MainTextProcess(QString::fromUtf16(u" \u20DE+").repeated(10'000));
    // Every move must select exactly the two units of one blank.
    const auto press = [&](Qt::KeyboardModifiers modifiers, int start, const char* announced) {
        QTest::keyClick(field, Qt::Key_F4, modifiers);
        QCOMPARE(field->selectionStart(), start);
        QCOMPARE(field->selectionLength(), 2);
        QCOMPARE(window->Announcer()->spoken(), QString::fromLatin1(announced));
    };
    // From the caret after blank 5,001, onwards in order.
    field->setSelection(15'002, 0);
    press(Qt::NoModifier, 15'003, "Blank 5002 of 10000");
    press(Qt::NoModifier, 15'006, "Blank 5003 of 10000");
    press(Qt::ShiftModifier, 15'003, "Blank 5002 of 10000");
    press(Qt::ShiftModifier, 15'000, "Blank 5001 of 10000");
    // Around the end and back.
    field->setSelection(29'997, 2);
    press(Qt::NoModifier, 0, "Blank 1 of 10000");
    press(Qt::NoModifier, 3, "Blank 2 of 10000");
    // From the caret at the very start, Previous wraps to the last blank.
    field->setSelection(0, 0);
    press(Qt::ShiftModifier, 29'997, "Blank 10000 of 10000");
    // Still 10,000 × 3 units: none of the moves changed the text.
    QCOMPARE(field->expression().size(), 30'000);
}

void TestBlanks::fractionFilledFromTheKeyboard() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    click(window->control(QStringLiteral("Button1"))); // fraction with two blanks
    QCOMPARE(field->expression(), kFraction);
    // Each typed character replaces the whole two-unit selection of the blank, as the final
    // expression shows.
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("a"));
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("b"));
    QCOMPARE(field->expression(), QStringLiteral("\\frac{a}{b}"));
    // Typing is recorded; the moves between the blanks are not.
    QCOMPARE(
        window->LastExpression(),
        (QList<QString>{"", kFraction, QString::fromUtf16(u"\\frac{a}{ \u20DE}"), "\\frac{a}{b}"}));
    // The count is taken after the first blank was filled, so the second move reports one blank of
    // one.
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Blank 1 of 1"));
    // The focus on a button, Shift+F4 finds nothing to select and says so.
    QWidget* button = window->control(QStringLiteral("Button16"));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("No blank left"));
    // The focus stays on the button because nothing was found to move to.
    QCOMPARE(QApplication::focusWidget(), button);
}

void TestBlanks::caretReachingABlankSaysWhich_data() {
    // Key and modifiers are stored as int and cast back to Qt::Key and Qt::KeyboardModifiers in
    // the test.
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // typed instead of the key when not empty
    QTest::addColumn<QString>("announced");

    // Spoken before the key is pressed, so finding this text unchanged afterwards shows that
    // nothing was announced.
    const QString none = QStringLiteral("(nothing)");
    const int plain = Qt::NoModifier;
    // The fraction's first blank starts at 6, after its "{", the second at 10.
    QTest::newRow("Right onto the first blank")
        << 5 << int(Qt::Key_Right) << plain << QString() << QStringLiteral("Blank 1 of 2");
    // Caret 8 stands just past the blank's two units, before its "}"; Left brings the caret back
    // onto the blank.
    QTest::newRow("Left back onto the first blank")
        << 8 << int(Qt::Key_Left) << plain << QString() << QStringLiteral("Blank 1 of 2");
    // Caret 9 is between "}" and "{", one unit before the second blank at 10.
    QTest::newRow("Right onto the second blank")
        << 9 << int(Qt::Key_Right) << plain << QString() << QStringLiteral("Blank 2 of 2");
    // Starting on the blank and moving off it is not a reaching, so nothing is said.
    QTest::newRow("Right off a blank") << 6 << int(Qt::Key_Right) << plain << QString() << none;
    // Shift+Right selects up to the blank rather than moving the caret onto it, and that is not
    // announced.
    QTest::newRow("Shift+Right selects up to a blank")
        << 5 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << QString() << none;
    // The character goes in before the blank and the caret stays just before it, which is not
    // announced either.
    QTest::newRow("typing just before a blank") << 6 << 0 << plain << QStringLiteral("x") << none;
}

void TestBlanks::caretReachingABlankSaysWhich() {
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, announced);

    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    window->MainTextProcess(kFraction);
    field->setSelection(caret, 0);
    window->Announcer()->announce(QStringLiteral("(nothing)"));
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        typeText(field, text);
    QCOMPARE(window->Announcer()->spoken(), announced);
}

void TestBlanks::contextMenuOffersTheMoves() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    PlaceholderCommands* commands = window->placeholderCommands();
    // The menu's entries are compared by pointer, so the context menu must hold the very same
    // action objects the commands own.
    const QList<QAction*> entries = field->contextMenuAt({5, 5})->actions();
    QVERIFY(entries.contains(commands->nextAction()));
    QVERIFY(entries.contains(commands->previousAction()));
    QCOMPARE(commands->nextAction()->text(), QStringLiteral("Next Blank"));
    QCOMPARE(commands->nextAction()->shortcut(), QKeySequence(QStringLiteral("F4")));
    QCOMPARE(commands->previousAction()->text(), QStringLiteral("Previous Blank"));
    QCOMPARE(commands->previousAction()->shortcut(), QKeySequence(QStringLiteral("Shift+F4")));
    // Chosen from the menu, the entry moves as its key does.
    window->MainTextProcess(kFraction);
    // Triggering the action directly, with no key press, gives the same selection and announcement
    // as Shift+F4.
    commands->previousAction()->trigger();
    QCOMPARE(field->selectionStart(), 10);
    QCOMPARE(field->selectionLength(), 2);
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Blank 2 of 2"));
}

void TestBlanks::clicksOnABlankSelectIt_data() {
    QTest::addColumn<int>("blank");
    QTest::addColumn<bool>("square");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("typed");

    // Typing "x" into the blank at 6 fills the numerator, into the blank at 10 the denominator;
    // the other blank stays.
    const QString filled[] = {QString::fromUtf16(u"\\frac{x}{ \u20DE}"),
                              QString::fromUtf16(u"\\frac{ \u20DE}{x}")};
    const int starts[] = {6, 10};
    // Across the caret's span of the blank, and across the box drawn in it.
    for (int i = 0; i < 2; ++i) {
        // 2 blanks × 2 box kinds × 3 columns × 2 rows × 2 click kinds make 48 rows.
        for (const bool square : {false, true}) {
            for (const double across : {0.1, 0.5, 0.9}) {
                for (const double down : {0.2, 0.8}) {
                    for (const bool doubleClick : {false, true}) {
                        QTest::addRow("%s at %d, %.1f across, %.1f down the %s",
                                      doubleClick ? "double-click" : "click", starts[i], across,
                                      down, square ? "box" : "caret span")
                            << starts[i] << square << across << down << doubleClick << filled[i];
                    }
                }
            }
        }
    }
}

void TestBlanks::clicksOnABlankSelectIt() {
    QFETCH(int, blank);
    QFETCH(bool, square);
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(bool, doubleClick);
    QFETCH(QString, typed);

    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    window->MainTextProcess(kFraction);
    const QRect box = square ? drawnBoxOf(*field, blank) : caretBoxOf(*field, blank);
    // An empty box would mean no tinted pixel was found, and a click at its fractions would not be
    // on the blank.
    QVERIFY(!box.isEmpty());
    const QPoint point = pointIn(box, across, down);
    // A double-click must also select the blank and not, say, a word around it.
    if (doubleClick)
        QTest::mouseDClick(field->viewport(), Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(field->selectionStart(), blank);
    QCOMPARE(field->selectionLength(), 2);
    // Typing checks that the selection covers the whole blank: a remaining unit would leave a
    // stray mark in the expression.
    typeText(field, QStringLiteral("x"));
    QCOMPARE(field->expression(), typed);
}

void TestBlanks::clicksBesideABlankPlaceTheCaret_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("across");

    // The brace before and the brace after each blank of the fraction, at a quarter and three
    // quarters of the character's width.
    for (const int position : {5, 8, 9, 12}) {
        for (const double across : {0.25, 0.75}) {
            QTest::addRow("%.2f across the %c at %d", across, kFraction.at(position).toLatin1(),
                          position)
                << position << across;
        }
    }
}

void TestBlanks::clicksBesideABlankPlaceTheCaret() {
    QFETCH(int, position);
    QFETCH(double, across);

    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    window->MainTextProcess(kFraction);
    QTextCursor cursor(field->document());
    cursor.setPosition(position);
    const QRect before = field->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = field->cursorRect(cursor);
    // The click lies at fraction `across` between the caret centres before and after the
    // character, at the caret's vertical middle.
    const QPoint point(before.center().x() +
                           qRound(across * (after.center().x() - before.center().x())),
                       before.center().y());
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(field->selectionLength(), 0);
    // The caret goes to the nearer side; for the "{" at 5, three quarters across gives caret 6,
    // the start of the blank, yet nothing is selected.
    QCOMPARE(field->selectionStart(), across < 0.5 ? position : position + 1);
}

void TestBlanks::clicksElsewhereAsUsual_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("linesDown");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("anchor");
    // -1: wherever the layout's own hit test puts it.
    QTest::addColumn<int>("caret");

    // The text is the fraction, then, after a line break inside the paragraph (13), "x" (14) on
    // the next line of the same layout; each click is just right of the caret position named,
    // `linesDown` lines lower.
    QTest::newRow("click on the f of frac") << 1 << 0 << false << false << 1 << 1;
    // "frac" occupies 1 to 5, so a double-click on it selects that word.
    QTest::newRow("double-click on frac") << 2 << 0 << false << true << 1 << 5;
    QTest::newRow("click after the first line") << 13 << 0 << false << false << 13 << 13;
    // The next line holds only "x" (14); a click under the blank lies past its end and puts the
    // caret at 15.
    QTest::newRow("click under a blank, past the x") << 6 << 1 << false << false << 15 << 15;
    QTest::newRow("double-click under a blank selects the x")
        << 10 << 1 << false << true << 14 << 15;
    QTest::newRow("shift-click on the f extends the selection")
        << 1 << 0 << true << false << 0 << 1;
    // The anchor stays at 0, so a shift-click on a blank extends the selection rather than
    // selecting the blank.
    QTest::newRow("shift-click on a blank extends the selection")
        << 10 << 0 << true << false << 0 << -1;
}

void TestBlanks::clicksElsewhereAsUsual() {
    QFETCH(int, position);
    QFETCH(int, linesDown);
    QFETCH(bool, shift);
    QFETCH(bool, doubleClick);
    QFETCH(int, anchor);
    QFETCH(int, caret);

    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    // In a QTextDocument, U+2028 breaks the line without starting a new block, so both lines share
    // one layout.
    window->MainTextProcess(kFraction + QString::fromUtf16(u"\u2028x"));
    // The caret at 0 is the anchor the shift-click rows extend from.
    field->setSelection(0, 0);
    QTextCursor cursor(field->document());
    cursor.setPosition(position);
    const QRect box = field->cursorRect(cursor);
    // One pixel right of the caret centre keeps the click on the character after the position;
    // each line down adds one caret height.
    const QPoint point = box.center() + QPoint(1, linesDown * box.height());
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (doubleClick)
        QTest::mouseDClick(field->viewport(), Qt::LeftButton, modifiers, point);
    else
        QTest::mouseClick(field->viewport(), Qt::LeftButton, modifiers, point);
    QCOMPARE(field->textCursor().anchor(), anchor);
    if (caret >= 0)
        QCOMPARE(field->textCursor().position(), caret);
}

void TestBlanks::dragFromOffABlankSelects() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    window->MainTextProcess(kFraction);
    QTextCursor cursor(field->document());
    cursor.setPosition(1);
    // The press lands on the "f", not on a blank, so an ordinary drag starts even though the drag
    // then crosses both blanks.
    const QPoint from = field->cursorRect(cursor).center() + QPoint(1, 0);
    // Four pixels inside the right edge keeps the release within the viewport and beyond the last
    // character.
    const QPoint to(field->viewport()->width() - 4, from.y());
    QTest::mousePress(field->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(field->viewport(), to);
    QTest::mouseRelease(field->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(field->selectionStart(), 1);
    // From 1 to the end at 13: twelve units, both blanks included.
    QCOMPARE(field->selectionLength(), 12);
}

QTEST_MAIN(TestBlanks)
#include "tst_blanks.moc"
