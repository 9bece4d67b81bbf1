// Hostile input in the real main window: huge pastes, drops and expressions, control
// characters, clipboards with nothing usable. Nothing may crash, hang, or lose or alter a
// character; what does not fit is refused with everything left as it was.
#include "editor/pastedcontent.h"
#include "handedfiles.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace formulox;
using formulox::testing::click;
using formulox::testing::ModalWatchdog;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

// The data goes onto the system clipboard, which takes ownership of it, and is then pasted with
// Ctrl+V. The paste therefore runs through the field's own shortcut handling, as a user's paste
// would.
void paste(QWidget* field, QMimeData* data) {
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void pasteText(QWidget* field, const QString& text) {
    // The data is made on the heap because the clipboard deletes it when it is replaced.
    auto* data = new QMimeData;
    data->setText(text);
    paste(field, data);
}

// The object name picks the control. The caller passes a name that the window knows.
QWidget* button(const MainWindow& window, const char* name) {
    return window.control(QString::fromLatin1(name));
}

// The size of a big input: full size, unless FORMULOX_BIG_INPUT_DIVISOR asks for a fraction of
// it (the sanitizer build, where every character costs many times more).
int bigInputSize(int fullSize) {
    bool ok = false;
    // ok stays false when the variable is unset or is not a number. In either case the full size
    // is used.
    const int divisor = qEnvironmentVariableIntValue("FORMULOX_BIG_INPUT_DIVISOR", &ok);
    // For example, a divisor of 4 turns 1,000,000 into 250,000. A divisor of 0 or 1 leaves the
    // size as it is, so it never divides by zero.
    return ok && divisor > 1 ? fullSize / divisor : fullSize;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void overLimitPasteAndDropRefused();
    void dropThatFitsIsInsertedOnce();
    void longestExpressionEdited();
    void longLineTypedIntoKeepsEveryCharacter();
    void controlCharacters_data();
    void controlCharacters();
    void clipboardWithNothingToPaste();
    void hostilePicturesAreRefusedInWords();
};

// The field holds "abc" with "b" selected. Each of the three refusals must leave the text, the
// selection and the undo history exactly as they were.
void TestHostile::overLimitPasteAndDropRefused() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("abc"));
    field->setSelection(1, 1);
    // The history is taken after typing, so unchanged() can also catch a refused paste that adds
    // an entry anyway.
    const QList<QString> history = window->LastExpression();
    const auto unchanged = [&] {
        QCOMPARE(field->expression(), QStringLiteral("abc"));
        QCOMPARE(field->selectionStart(), 1);
        QCOMPARE(field->selectionLength(), 1);
        QCOMPARE(window->LastExpression(), history);
    };
    // The watchdog collects the text of each modal message. Its size counts the refusals shown so
    // far.
    ModalWatchdog watchdog;

    // Five megabytes: refused by their size alone.
    const QString line =
        QString::fromUtf16(u"v\u00A0= \\frac{\U0001F600}{e\u0301} \u05D0\u200B x\r\n");
    // The repeated line mixes a no-break space, a surrogate pair, a combining accent, Hebrew, a
    // zero-width space and CRLF. Repeated, it comes to about five million UTF-16 units. The
    // refusal names the 300,000-unit limit in the system locale's number format.
    pasteText(field, line.repeated(5'000'000 / line.size()));
    QTRY_COMPARE(watchdog.texts.size(), 1);
    QVERIFY(watchdog.texts.constLast().contains(QLocale::system().toString(300'000)));
    unchanged();
    // The refused text is still on the clipboard in full. A refusal leaves the clipboard alone.
    QCOMPARE(QGuiApplication::clipboard()->text().size(),
             line.repeated(5'000'000 / line.size()).size());

    // One unit more than fits in place of the selection: refused after counting.
    const qsizetype fits = 300'000 - 2;
    pasteText(field, QString(fits + 1, u'x'));
    QTRY_COMPARE(watchdog.texts.size(), 2);
    QVERIFY(watchdog.texts.constLast().contains(QLocale::system().toString(fits + 1)));
    unchanged();

    // A drop from another program is refused before it is accepted.
    QMimeData dragged;
    dragged.setText(QString(fits + 2, u'x'));
    // 299,999 units are dragged here, 300,000 in all. The enter event is sent before the drop, as
    // a real drag would send it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton,
                    Qt::NoModifier);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(field->viewport(), &enter);
    QApplication::sendEvent(field->viewport(), &drop);
    // An unaccepted drop tells the source that nothing was taken.
    QVERIFY(!drop.isAccepted());
    QTRY_COMPARE(watchdog.texts.size(), 3);
    unchanged();

    // Exactly as much as fits, three bytes of UTF-8 a unit.
    pasteText(field, QString(fits, u'\u20DE'));
    QCOMPARE(field->expression().size(), 300'000);
    QCOMPARE(window->LastExpression().constLast(), field->expression());
    // The paste that fits adds a history entry but no new message.
    QCOMPARE(watchdog.texts.size(), 3);
    // The three refusals were checked one by one above.
    watchdog.restart();
}

// With an empty field, the dropped text must appear once and must add one history entry.
void TestHostile::dropThatFitsIsInsertedOnce() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    QMimeData dragged;
    dragged.setText(QStringLiteral("v=at"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field->viewport(), &enter);
    QApplication::sendEvent(field->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(field->expression(), QStringLiteral("v=at"));
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("v=at"));
    // A paste afterwards reads its own content, not the drop's.
    pasteText(field, QStringLiteral("+b"));
    QCOMPARE(field->expression(), QStringLiteral("v=at+b"));
}

// The wrap mode and the font shaping change with the length of the text, and no typed character
// may be lost across that change.
void TestHostile::longLineTypedIntoKeepsEveryCharacter() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    // Short: lines break between words, and the text is shaped by its font.
    typeText(field, QStringLiteral("a b"));
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The check is true unless the default font asks for no shaping.
    const auto shaped = [field] {
        return !(field->document()->defaultFont().styleStrategy() & QFont::PreferNoShaping);
    };
    QVERIFY(shaped());

    // A line of 50,000 letters, typed into at its middle and its end: lines break anywhere.
    const QString line(50'000, u'a');
    field->selectAll();
    pasteText(field, line);
    QCOMPARE(field->expression(), line);
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAnywhere);
    QVERIFY(!shaped());
    // The caret goes to the middle. The inserted text is 13 units long (1 + 4 + 3 + 3 + 1 + 1), so
    // the end becomes 50,013.
    field->setSelection(25'000, 0);
    typeText(field, QString::fromUtf16(u"\\frac{x}{é} \u20DE"));
    field->setSelection(50'000 + 13, 0);
    typeText(field, QStringLiteral("yz"));
    // Backspace removes only the "z", which leaves "y" at the end.
    QTest::keyClick(field, Qt::Key_Backspace);
    const QString expected = QString(25'000, u'a') + QString::fromUtf16(u"\\frac{x}{é} \u20DE") +
                             QString(25'000, u'a') + QStringLiteral("y");
    QCOMPARE(field->expression(), expected);
    QCOMPARE(window->LastExpression().constLast(), expected);

    // Back to a short text: between words again.
    field->selectAll();
    typeText(field, QStringLiteral("x + y"));
    QCOMPARE(field->expression(), QStringLiteral("x + y"));
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QVERIFY(shaped());
}

// An expression as long as the editor allows, or a fraction of it under the divisor, must still
// take button presses, undo, redo and copy.
void TestHostile::longestExpressionEdited() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    const int size = bigInputSize(editor::kMaximumLength);
    QString big;
    // The loop appends "x_{0}+", "x_{1}+" and so on until the size is reached. The truncation can
    // then cut the last term in the middle, and the length comes out exact.
    for (int i = 0; big.size() < size; ++i)
        big += QStringLiteral("x_{%1}+").arg(i);
    big.truncate(size);
    pasteText(field, big);
    QCOMPARE(field->expression(), big);

    // A press in the middle, on a selection, and at the end.
    const int middle = size / 2;
    field->setSelection(middle, 0);
    click(button(*window, "Button2")); // one half
    const QString afterHalf = big.left(middle) + QStringLiteral("\\frac{1}{2}") + big.mid(middle);
    QCOMPARE(field->expression(), afterHalf);
    // Five units from index 10 are selected, and the π button replaces them.
    field->setSelection(10, 5);
    click(button(*window, "Button16")); // pi
    const QString afterPi = afterHalf.left(10) + QStringLiteral("\\pi") + afterHalf.mid(15);
    QCOMPARE(field->expression(), afterPi);
    // After this press, the caret is at the very end of the expression rather than just after the
    // inserted text. That is why "squared" appends at the end.
    QCOMPARE(field->selectionStart(), afterPi.size());
    click(button(*window, "Button3")); // squared
    const QString afterSquare = afterPi + QStringLiteral("^{2}");
    QCOMPARE(field->expression(), afterSquare);

    // Two undos step back over "squared" and π, and two redos restore both.
    click(window->UndoButton());
    QCOMPARE(field->expression(), afterPi);
    click(window->UndoButton());
    QCOMPARE(field->expression(), afterHalf);
    click(window->ReDoButton());
    click(window->ReDoButton());
    QCOMPARE(field->expression(), afterSquare);
    // The clipboard is cleared first, so a stale value cannot make the copy check pass.
    QGuiApplication::clipboard()->clear();
    click(window->Button32());
    QVERIFY(QGuiApplication::clipboard()->text() == afterSquare);
}

// Each row pairs the pasted text with the text the field must show afterwards.
void TestHostile::controlCharacters_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QString controls;
    // This collects the 30 C0 controls other than LF and CR. With DEL added, there are 31, and all
    // of them are kept unchanged.
    for (char16_t c = 0; c < 0x20; ++c) {
        if (c != u'\n' && c != u'\r')
            controls += QChar(c);
    }
    controls += QChar(0x7F);
    QTest::newRow("C0 controls, NUL and DEL") << controls << controls;
    // CRLF, a lone CR and LF all become one LF each.
    QTest::newRow("line break conventions")
        << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a\nb\nc\nd");
    // The line and paragraph separators become LF. The BOM, the direction marks and the object
    // replacement character are kept.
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
    // After the paste, the caret sits at the end of the shown text.
    QCOMPARE(field->selectionStart(), shown.size());
    // Insertion positions still meet the text.
    field->setSelection(1, 0);
    click(button(*window, "Button104")); // x
    const QString withX = shown.left(1) + u'x' + shown.mid(1);
    QCOMPARE(field->expression(), withX);
    QGuiApplication::clipboard()->clear();
    // Of these rows, only the right-to-left one holds a space followed by U+20DE. Copying that
    // text is refused with the placeholder message instead of being copied.
    if (withX.contains(QStringLiteral(" \u20DE"))) {
        testing::ModalWatchdog watchdog({testing::kPlaceholderRefusal});
        click(window->Button32());
        QTRY_COMPARE(watchdog.texts.size(), 1);
    } else {
        click(window->Button32());
        QCOMPARE(QGuiApplication::clipboard()->text(), withX);
    }
    // A single undo removes only the inserted "x" and brings back the pasted text.
    click(window->UndoButton());
    QCOMPARE(field->expression(), shown);
}

void TestHostile::clipboardWithNothingToPaste() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "ab");
    // With an empty clipboard, Ctrl+V must do nothing.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    auto* image = new QMimeData;
    // Image data without text leaves the field unchanged too.
    image->setImageData(QImage(8, 8, QImage::Format_RGB32));
    paste(field, image);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    // Pasting an empty text over a selection keeps the selected text.
    field->setSelection(1, 1);
    auto* empty = new QMimeData;
    empty->setText(QString());
    paste(field, empty);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    // The empty paste adds no history entry either.
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("ab"));
}

// Pictures that cannot be read must each be refused with one message that names the reason. The
// field and its history must be left untouched.
void TestHostile::hostilePicturesAreRefusedInWords() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("abc"));
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // The helpers create a FIFO and a link to a device under .png names. A separate
    // 100,000,000-byte sparse file takes the .svg name.
    QVERIFY(testing::makeNoFile(fifo, QStringLiteral("fifo")));
    const QString zero = dir.filePath(QStringLiteral("zero.png"));
    QVERIFY(testing::makeNoFile(zero, QStringLiteral("zero")));
    const QString huge = dir.filePath(QStringLiteral("huge.svg"));
    QVERIFY(testing::makeSparseFile(huge, 100'000'000));
    // The data is made on the heap. A paste hands it to the clipboard, and a drop keeps it in a
    // unique_ptr, because the events do not own it.
    const auto link = [](const QString& path) {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    };
    ModalWatchdog watchdog;

    // Groups opened a million times and never closed, without a formula and with one.
    const QByteArray deep = "<svg>" + QByteArray("<g>").repeated(1'000'000);
    const QList<std::pair<QByteArray, QString>> pictures{
        {deep, QStringLiteral("The picture holds no formula from Formulox: nothing was pasted")},
        {deep + "<latex xmlns=\"urn:x-formulox:source\">x</latex>",
         QStringLiteral("Nothing was inserted: the picture has elements nested more than 256 "
                        "deep, or more than 100,000 elements, the most that is read.")}};
    for (const auto& [svg, refusal] : pictures) {
        auto* pasted = new QMimeData;
        pasted->setData(QStringLiteral("image/svg+xml"), svg);
        // The count is taken before the paste, so exactly one new message is expected.
        const qsizetype shown = watchdog.texts.size();
        paste(field, pasted);
        QTRY_COMPARE(watchdog.texts.size(), shown + 1);
        QCOMPARE(watchdog.texts.constLast(), refusal);
    }
    // A link to a FIFO that nobody writes.
    paste(field, link(fifo));
    // Two picture refusals and the FIFO make three messages.
    QTRY_COMPARE(watchdog.texts.size(), 3);
    QCOMPARE(watchdog.texts.constLast(),
             QStringLiteral("Nothing was inserted: \u201cpipe.png\u201d is not a file that can "
                            "be read, but a folder, a device or a pipe."));
    // Dropped: a link to a device that never ends, and a file of 100 MB.
    const QList<std::pair<QString, QString>> drops{
        {zero, QStringLiteral("Nothing was inserted: \u201czero.png\u201d is not a file that can "
                              "be read, but a folder, a device or a pipe.")},
        {huge, QStringLiteral("Nothing was inserted: the picture is 100.0 MB, larger than 64 MB, "
                              "the most that is read.")}};
    for (const auto& [path, refusal] : drops) {
        const std::unique_ptr<QMimeData> dragged(link(path));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(field->viewport(), &enter);
        // The drag is welcomed when it enters, and the refusal comes only at the drop.
        QVERIFY(enter.isAccepted());
        const qsizetype shown = watchdog.texts.size();
        QApplication::sendEvent(field->viewport(), &drop);
        QVERIFY(!drop.isAccepted());
        QTRY_COMPARE(watchdog.texts.size(), shown + 1);
        QCOMPARE(watchdog.texts.constLast(), refusal);
    }
    // After all five refusals, the text and the history still end at "abc".
    QCOMPARE(field->expression(), QStringLiteral("abc"));
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("abc"));
    // The five refusals were checked one by one above.
    watchdog.restart();
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
