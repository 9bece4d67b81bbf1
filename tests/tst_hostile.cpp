// Hostile input in the real main window: huge pastes and expressions, control characters,
// clipboards with nothing usable. Nothing may crash, hang, or lose or alter a character.
#include "windowfixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>

using namespace formulox;
using formulox::testing::click;
using formulox::testing::openWindow;

namespace {

void paste(QWidget* field, QMimeData* data) {
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void pasteText(QWidget* field, const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    paste(field, data);
}

QWidget* button(const MainWindow& window, const char* name) {
    return window.control(QString::fromLatin1(name));
}

// The size of a big input: full size, unless FORMULOX_BIG_INPUT_DIVISOR asks for a fraction of
// it (the sanitizer build, where every character costs many times more).
int bigInputSize(int fullSize) {
    bool ok = false;
    const int divisor = qEnvironmentVariableIntValue("FORMULOX_BIG_INPUT_DIVISOR", &ok);
    return ok && divisor > 1 ? fullSize / divisor : fullSize;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void fiveMegabytePaste();
    void millionCharacterExpression();
    void controlCharacters_data();
    void controlCharacters();
    void clipboardWithNothingToPaste();
};

void TestHostile::fiveMegabytePaste() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QString line =
        QString::fromUtf16(u"v\u00A0= \\frac{\U0001F600}{e\u0301} \u05D0\u200B \u20DE x");
    const int size = bigInputSize(5'000'000) / 2; // two bytes a character
    QString text;
    QString expected;
    while (text.size() < size) {
        text += line + QStringLiteral("\r\n");
        expected += line + u'\n';
    }
    pasteText(field, text);
    QCOMPARE(field->expression().size(), expected.size());
    QVERIFY(field->expression() == expected);
    QCOMPARE(window->LastExpression().constLast(), expected);
    // The placeholder test still runs over all of it.
    testing::ModalWatchdog watchdog({testing::kPlaceholderRefusal});
    click(window->Button32());
    QTRY_COMPARE(watchdog.texts.size(), 1);
    QVERIFY(!window->CopiedLabel()->isVisible());
}

void TestHostile::millionCharacterExpression() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    const int size = bigInputSize(1'000'000);
    QString big;
    for (int i = 0; big.size() < size; ++i)
        big += QStringLiteral("x_{%1}+").arg(i);
    pasteText(field, big);
    QCOMPARE(field->expression(), big);

    // A press in the middle, on a selection, and at the end.
    const int middle = size / 2;
    field->setSelection(middle, 0);
    click(button(*window, "Button2")); // one half
    const QString afterHalf = big.left(middle) + QStringLiteral("\\frac{1}{2}") + big.mid(middle);
    QCOMPARE(field->expression(), afterHalf);
    field->setSelection(10, 5);
    click(button(*window, "Button16")); // pi
    const QString afterPi = afterHalf.left(10) + QStringLiteral("\\pi") + afterHalf.mid(15);
    QCOMPARE(field->expression(), afterPi);
    QCOMPARE(field->selectionStart(), afterPi.size());
    click(button(*window, "Button3")); // squared
    const QString afterSquare = afterPi + QStringLiteral("^{2}");
    QCOMPARE(field->expression(), afterSquare);

    click(window->UndoButton());
    QCOMPARE(field->expression(), afterPi);
    click(window->UndoButton());
    QCOMPARE(field->expression(), afterHalf);
    click(window->ReDoButton());
    click(window->ReDoButton());
    QCOMPARE(field->expression(), afterSquare);
    QGuiApplication::clipboard()->clear();
    click(window->Button32());
    QVERIFY(QGuiApplication::clipboard()->text() == afterSquare);
}

void TestHostile::controlCharacters_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QString controls;
    for (char16_t c = 0; c < 0x20; ++c) {
        if (c != u'\n' && c != u'\r')
            controls += QChar(c);
    }
    controls += QChar(0x7F);
    QTest::newRow("C0 controls, NUL and DEL") << controls << controls;
    QTest::newRow("line break conventions")
        << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("Unicode separators and marks")
        << QString::fromUtf16(u"a\u2028b\u2029c\uFEFFd\u200Ee\u202Ef\uFFFCg")
        << QString::fromUtf16(u"a\nb\nc\uFEFFd\u200Ee\u202Ef\uFFFCg");
    QTest::newRow("right-to-left and combining")
        << QString::fromUtf16(u"\u05E9\u05C1\u05DC\u05D5\u05DD x\u0301\u0302\u0303 \u20DE\u20DE")
        << QString::fromUtf16(u"\u05E9\u05C1\u05DC\u05D5\u05DD x\u0301\u0302\u0303 \u20DE\u20DE");
}

void TestHostile::controlCharacters() {
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    pasteText(field, pasted);
    QCOMPARE(field->expression(), shown);
    QCOMPARE(field->selectionStart(), shown.size());
    // Insertion positions still meet the text.
    field->setSelection(1, 0);
    click(button(*window, "Button104")); // x
    const QString withX = shown.left(1) + u'x' + shown.mid(1);
    QCOMPARE(field->expression(), withX);
    QGuiApplication::clipboard()->clear();
    if (withX.contains(QStringLiteral(" \u20DE"))) {
        testing::ModalWatchdog watchdog({testing::kPlaceholderRefusal});
        click(window->Button32());
        QTRY_COMPARE(watchdog.texts.size(), 1);
    } else {
        click(window->Button32());
        QCOMPARE(QGuiApplication::clipboard()->text(), withX);
    }
    click(window->UndoButton());
    QCOMPARE(field->expression(), shown);
}

void TestHostile::clipboardWithNothingToPaste() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "ab");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    auto* image = new QMimeData;
    image->setImageData(QImage(8, 8, QImage::Format_RGB32));
    paste(field, image);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    // Pasting an empty text over a selection keeps the selected text.
    field->setSelection(1, 1);
    auto* empty = new QMimeData;
    empty->setText(QString());
    paste(field, empty);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("ab"));
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
