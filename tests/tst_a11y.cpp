// Keyboard and screen-reader use of the main window: where the focus starts and how it comes
// back to the field, the focus ring on the strip, the names and announcements a screen reader
// gets, and the confirmation label showing its whole text.
#include "editor/spoken.h"
#include "layout/statuslabel.h"
#include "menus/formulas.h"
#include "palette/windowlayout.h"
#include "wcagcontrast.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>

using namespace formulox;
using namespace formulox::palette;
using formulox::testing::contrast;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

// What a screen reader reads for the window's announcing notice now. (The offscreen platform
// has no accessibility bridge, so the events themselves are checked through AT-SPI and Orca, in
// tests/a11y.)
QString announced(const MainWindow& window) {
    // Announcements are read back as the notice widget's accessible name, so they can be checked
    // without a screen reader.
    return QAccessible::queryAccessibleInterface(window.Announcer())->text(QAccessible::Name);
}

// Presses the key on whatever has the keyboard focus, as the keyboard does.
void press(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // Sent to the window rather than to a widget, so Qt routes the key to the focus widget, as a
    // real key press is routed.
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    // Counts Show events and returns false, so the widget still gets each event and shows as
    // usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

} // namespace

class TestA11y : public QObject {
    Q_OBJECT
private slots:
    void focusStartsInTheField();
    void keyboardPressesKeepTheFocus_data();
    void keyboardPressesKeepTheFocus();
    void escapeReturnsToTheField_data();
    void escapeReturnsToTheField();
    void controlLReturnsToTheField();
    void stripShowsItsFocusedButton();
    void copiedLabelShowsItsWholeText();
    void fieldAndStatusesAreNamed();
    void fieldTextReadsBlanksAsWords();
    void commandsAreAnnounced();
    void everyAnnouncementAppears();
    void refusalNamesThePlaceholderInWords();
};

// The field must hold the focus as the window opens, so the first keys typed go straight into it.
void TestA11y::focusStartsInTheField() {
    auto window = openWindow();
    QCOMPARE(QApplication::focusWidget(), window->Outputfield());
    for (char key : {'v', '='})
        QTest::keyClick(window->windowHandle(), key);
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("v="));
}

// Each row gives a control that is reached by Tab and what two presses of Space leave after the
// "a" that was typed; an empty value means the field ends up empty.
void TestA11y::keyboardPressesKeepTheFocus_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("twice");
    QTest::newRow("keypad") << "Button104"
                            << "xx";
    QTest::newRow("page") << "Button86"
                          << "\\alpha\\alpha";
    QTest::newRow("strip") << "UndoButton"
                           << "";
}

void TestA11y::keyboardPressesKeepTheFocus() {
    QFETCH(QString, button);
    QFETCH(QString, twice);
    auto window = openWindow();
    typeText(window->Outputfield(), QStringLiteral("a"));
    QWidget* target = window->control(button);
    target->setFocus(Qt::TabFocusReason);
    // Space activates the focused button; the focus has to stay on it, so that the second press
    // acts on the same button without tabbing back.
    press(*window, Qt::Key_Space);
    press(*window, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), target);
    // "keypad" expects "axx": the "a" typed first followed by two x's; "strip" expects two Undos
    // to leave the field empty.
    QCOMPARE(window->Outputfield()->expression(), twice.isEmpty() ? twice : u'a' + twice);
}

void TestA11y::escapeReturnsToTheField_data() {
    QTest::addColumn<QString>("button");
    for (const char* name : {"Button1", "Button82", "Button46", "clearButton", "Button32"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestA11y::escapeReturnsToTheField() {
    QFETCH(QString, button);
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("v = d/t"));
    // Selects the "d" at offset 4 of "v = d/t"; Escape must give the field back its focus with
    // this selection and with the text unchanged.
    field->setSelection(4, 1);
    window->control(button)->setFocus(Qt::TabFocusReason);
    press(*window, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectionStart(), 4);
    QCOMPARE(field->selectionLength(), 1);
    QCOMPARE(field->expression(), QStringLiteral("v = d/t"));
}

void TestA11y::controlLReturnsToTheField() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("abc"));
    // A bare cursor after "a", which each Ctrl+L has to leave in place.
    field->setSelection(1, 0);
    // Three kinds of focus holder: a keypad button, the page tab bar and Redo on the strip.
    for (QWidget* from : {window->control(QStringLiteral("Button9")),
                          static_cast<QWidget*>(window->TabPanel1()->tabBar()),
                          static_cast<QWidget*>(window->ReDoButton())}) {
        from->setFocus(Qt::TabFocusReason);
        press(*window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectionStart(), 1);
    }
    QCOMPARE(field->expression(), QStringLiteral("abc"));
}

void TestA11y::stripShowsItsFocusedButton() {
    auto window = openWindow();
    QWidget* strip = window->Rectangle1();
    // The strip's background colour; two pixels left of each button, halfway down, it must show
    // only while the button is unfocused.
    const QColor fill = QColor::fromRgb(kStripFill);
    for (QAbstractButton* button :
         {window->clearButton(), window->UndoButton(), window->ReDoButton(), window->Button32()}) {
        // Just left of the button, halfway down.
        const QPoint beside(button->geometry().left() - 2, button->geometry().center().y());
        QCOMPARE(strip->grab().toImage().pixelColor(beside), fill);
        button->setFocus(Qt::TabFocusReason);
        const QColor ring = strip->grab().toImage().pixelColor(beside);
        // The focus ring needs a contrast of at least 3:1 against the strip, the WCAG minimum for
        // non-text contrast; the failure message names its colour.
        QVERIFY2(contrast(ring, fill) >= 3.0, qPrintable(ring.name()));
        // Once the focus moves away, the pixel must go back to the plain fill.
        window->Outputfield()->setFocus();
        QCOMPARE(strip->grab().toImage().pixelColor(beside), fill);
    }
}

void TestA11y::copiedLabelShowsItsWholeText() {
    auto window = openWindow();
    QLabel* label = window->CopiedLabel();
    window->Button32()->click();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), kCopiedText.toString());
    QCOMPARE(label->font().pointSize(), kCopiedPointSize);
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    // The designed 77 pixels cut the check mark off, even at 96 dots per inch.
    QVERIFY(textWidth > kCopiedLabel.box.width());
    QVERIFY(label->contentsRect().width() >= textWidth);
    // Its right edge stays where it was designed; it grows to the left, short of Redo.
    const QRect box(label->mapTo(window->centralWidget(), QPoint()), label->size());
    QCOMPARE(box.right(), kCopiedLabel.box.right());
    // It grows only into the gap between Redo's right edge and its designed left edge, so it never
    // covers Redo.
    QVERIFY(box.left() > window->ReDoButton()->mapTo(window->centralWidget(), QPoint()).x() +
                             window->ReDoButton()->width());
    QVERIFY(box.left() <= kCopiedLabel.box.left());
}

void TestA11y::fieldAndStatusesAreNamed() {
    auto window = openWindow();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window->Outputfield());
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Expression"));
    QVERIFY(!field->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* copied = QAccessible::queryAccessibleInterface(window->CopiedLabel());
    // The Copied label is exposed as a status bar and the announcer as a notification, roles that
    // screen readers read out when they change.
    QCOMPARE(copied->role(), QAccessible::StatusBar);
    QCOMPARE(copied->text(QAccessible::Name), QStringLiteral("Copied"));
    QAccessibleInterface* announcer = QAccessible::queryAccessibleInterface(window->Announcer());
    QCOMPARE(announcer->role(), QAccessible::Notification);
    // Part of the window, shown only to announce something, and never seen.
    QVERIFY(!window->Announcer()->isVisible());
    QCOMPARE(window->Announcer()->size(), QSize(0, 0));
}

void TestA11y::commandsAreAnnounced() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    typeText(field, QStringLiteral("v = d/t"));
    // Typing alone announces nothing.
    QCOMPARE(announced(*window), QString());
    window->control<QAbstractButton>(QStringLiteral("Button1"))->click();
    // The announcements speak the LaTeX in words: the fraction as "d over t", and each placeholder
    // as "blank".
    QCOMPARE(announced(*window), QStringLiteral("Inserted fraction with two blanks"));
    window->UndoButton()->click();
    QCOMPARE(announced(*window), QStringLiteral("Undone: v = d over t"));
    window->ReDoButton()->click();
    QCOMPARE(announced(*window), QStringLiteral("Redone: v = d over t blank over blank"));
    window->clearButton()->click();
    QCOMPARE(announced(*window), QStringLiteral("Cleared"));
    window->Button32()->click();
    QCOMPARE(announced(*window), QStringLiteral("LaTeX copied"));
    // Returns true when the command ran; its announcement uses the same spoken form of the formula
    // that spokenLatex gives.
    QVERIFY(window->RunMenuCommand(menus::kFormulaGroups.front().name, 0));
    QCOMPARE(announced(*window),
             QStringLiteral("Formula copied: ") +
                 editor::spokenLatex(menus::kFormulaGroups.front().formulaAt(0)));
}

// A screen reader speaks the notice as it appears: every announcement shows it anew, the same
// words twice included, and it hides itself again.
void TestA11y::everyAnnouncementAppears() {
    auto window = openWindow();
    layout::StatusLabel* notice = window->Announcer();
    // Installed before the first click, so the first show is counted.
    ShowCounter counter(notice);
    window->Button32()->click();
    QVERIFY(notice->isVisible());
    QCOMPARE(counter.shown, 1);
    // The same words a second time must still show the notice anew, as the second count proves.
    window->Button32()->click();
    QCOMPARE(counter.shown, 2);
    QCOMPARE(announced(*window), QStringLiteral("LaTeX copied"));
    // Allows 2 s beyond the time the notice stays shown; once hidden, it goes back to zero size.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), layout::StatusLabel::kShownMilliseconds + 2000);
    QCOMPARE(notice->size(), QSize(0, 0));
}

void TestA11y::refusalNamesThePlaceholderInWords() {
    auto window = openWindow();
    window->control<QAbstractButton>(QStringLiteral("Button14"))->click();
    QString text;
    QString description;
    // Copying opens a modal message box whose event loop blocks click(); this timer runs inside
    // that loop, reads the box, and accepts it so that click() returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        description = box->accessibleDescription();
        box->accept();
    });
    window->Button32()->click();
    // The visible text keeps the space and the square symbol, while the accessible description
    // gives the placeholder in words.
    QCOMPARE(text, QString::fromUtf16(u"The  \u20DE character is just a place holder. Replace "
                                      u"the  \u20DE with your desired mathematical expression"));
    QCOMPARE(description, QStringLiteral("The placeholder square character is just a place "
                                         "holder. Replace the placeholder square with your "
                                         "desired mathematical expression"));
}

void TestA11y::fieldTextReadsBlanksAsWords() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    window->MainTextProcess(u"\\frac{ \u20DE}{2}");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    // The characters are the expression's.
    const QString expression = QString::fromUtf16(u"\\frac{ \u20DE}{2}");
    // The expression has 12 UTF-16 units: the brace at offset 5, then the space at 6 and the
    // U+20DE at 7, which together form the blank.
    QCOMPARE(text->characterCount(), expression.size());
    QCOMPARE(text->text(0, -1), expression);
    QCOMPARE(text->text(6, 8), QString::fromUtf16(u" \u20DE"));
    // A piece read out gives the blank in words, at the expression's offsets.
    int start = -1;
    int end = -1;
    // Offset 7 falls inside the blank, so the whole span from 6 to 8 is returned and read as "
    // blank".
    QCOMPARE(text->textAtOffset(7, QAccessible::CharBoundary, &start, &end),
             QStringLiteral(" blank"));
    QCOMPARE(start, 6);
    QCOMPARE(end, 8);
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("\\frac{ blank}{2}"));
    QCOMPARE(text->textAtOffset(5, QAccessible::CharBoundary, &start, &end), QStringLiteral("{"));
    // Selection and editing act on the field.
    text->setSelection(0, 6, 8);
    QCOMPARE(field->selectionStart(), 6);
    QCOMPARE(field->selectionLength(), 2);
    QCOMPARE(text->cursorPosition(), 8);
    // Replacing offsets 6 to 8 swaps the whole blank for "a".
    accessible->editableTextInterface()->replaceText(6, 8, QStringLiteral("a"));
    QCOMPARE(field->expression(), QStringLiteral("\\frac{a}{2}"));
}

QTEST_MAIN(TestA11y)
#include "tst_a11y.moc"
