// Moving between placeholder marks, the marks of a line, and the messages about a move,
// without a window.
#include "editor/editorsession.h"
#include "editor/placeholders.h"

#include <QTest>

using formulox::editor::CaretAfterInsert;
using formulox::editor::EditorSession;
using formulox::editor::nextPlaceholder;
using formulox::editor::PlaceholderAt;
using formulox::editor::placeholderFromPiece;
using formulox::editor::placeholderStartingAt;
using formulox::editor::placeholdersWithin;
using formulox::editor::previousPlaceholder;
namespace announce = formulox::editor::announce;

namespace {

// Marks at 6 and 10; 13 units long.
const QString kFraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
// Marks at 6, 9 and 18; 20 units long.
const QString kThree = QString::fromUtf16(u"\\left< \u20DE, \u20DE\\right> \u20DE");
// Mathematical italic x and y, two units each, before the marks at 2 and 6.
const QString kPairs = QString::fromUtf16(u"\U0001D465 \u20DE\U0001D466 \u20DE");

} // namespace

// Each data slot feeds rows into the slot that shares its name without the "_data" suffix.
class TestPlaceholders : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void within_data();
    void within();
    void startingAt_data();
    void startingAt();
    void fromPiece_data();
    void fromPiece();
    void insertionPlacesTheCaret_data();
    void insertionPlacesTheCaret();
    void announcements();
};

// A mark is a plain space followed by the square, two units long, and it starts at the space.
// "number" is the mark's place counting from 1, and "count" is how many marks the text holds.
void TestPlaceholders::moves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // -1: no mark to go to.
    QTest::addColumn<int>("reached");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("count");

    // Forward, every row fits one rule: go to the first mark that ends after the later end of the
    // selection, and wrap to the first mark if none does. For example, caret 7 is inside the mark
    // 6–8, and 8 > 7, so the move goes to 6.
    QTest::newRow("next from the start") << kFraction << true << 0 << 0 << 6 << 1 << 2;
    QTest::newRow("next from the end wraps") << kFraction << true << 13 << 13 << 6 << 1 << 2;
    QTest::newRow("next from just before a mark") << kFraction << true << 6 << 6 << 6 << 1 << 2;
    QTest::newRow("next from inside a mark") << kFraction << true << 7 << 7 << 6 << 1 << 2;
    // With 6–8 selected, the mark at 6 ends at 8, which is not after 8, so the move goes on to 10.
    QTest::newRow("next from a selected mark") << kFraction << true << 6 << 8 << 10 << 2 << 2;
    // The selection's ends are taken in order, so 8→6 behaves like 6→8.
    QTest::newRow("next from a backward selection") << kFraction << true << 8 << 6 << 10 << 2 << 2;
    QTest::newRow("next from between the marks") << kFraction << true << 8 << 8 << 10 << 2 << 2;
    QTest::newRow("next from the last mark selected wraps")
        << kFraction << true << 10 << 12 << 6 << 1 << 2;
    QTest::newRow("next from everything selected wraps")
        << kFraction << true << 0 << 13 << 6 << 1 << 2;
    // The selection's later end is 11, inside the mark 10–12, which ends at 12 > 11, so that mark
    // is reached.
    QTest::newRow("next from a selection ending inside a mark")
        << kFraction << true << 2 << 11 << 10 << 2 << 2;
    QTest::newRow("next to the middle of three") << kThree << true << 8 << 8 << 9 << 2 << 3;
    QTest::newRow("next to the last of three") << kThree << true << 9 << 11 << 18 << 3 << 3;
    // Backward, the rows fit the mirror rule: go to the last mark that starts before the earlier
    // end of the selection, and wrap to the last mark if none does. From 12, the mark at 10 starts
    // before it.
    QTest::newRow("previous from the end") << kFraction << false << 13 << 13 << 10 << 2 << 2;
    QTest::newRow("previous from the start wraps") << kFraction << false << 0 << 0 << 10 << 2 << 2;
    QTest::newRow("previous from just after a mark")
        << kFraction << false << 12 << 12 << 10 << 2 << 2;
    QTest::newRow("previous from inside a mark") << kFraction << false << 11 << 11 << 10 << 2 << 2;
    // With 10–12 selected, only the mark at 6 starts before 10.
    QTest::newRow("previous from a selected mark") << kFraction << false << 10 << 12 << 6 << 1 << 2;
    QTest::newRow("previous from between the marks") << kFraction << false << 8 << 8 << 6 << 1 << 2;
    // Nothing starts before 6, so the move wraps to the last mark, at 10.
    QTest::newRow("previous from just before the first mark wraps")
        << kFraction << false << 6 << 6 << 10 << 2 << 2;
    QTest::newRow("previous from the first mark selected wraps")
        << kFraction << false << 6 << 8 << 10 << 2 << 2;
    QTest::newRow("previous to the middle of three") << kThree << false << 18 << 20 << 9 << 2 << 3;
    // Each italic letter takes two UTF-16 units, so the marks sit at 2 and 6, and positions count
    // units, not characters.
    QTest::newRow("next after a surrogate pair") << kPairs << true << 0 << 0 << 2 << 1 << 2;
    QTest::newRow("next between surrogate pairs") << kPairs << true << 4 << 4 << 6 << 2 << 2;
    QTest::newRow("previous after surrogate pairs") << kPairs << false << 8 << 8 << 6 << 2 << 2;
    QTest::newRow("previous from the second mark, past a pair")
        << kPairs << false << 6 << 8 << 2 << 1 << 2;
    // The only mark ends at 3, nothing ends after it, so the move wraps back to that same mark.
    QTest::newRow("one mark selected goes to itself")
        << QString::fromUtf16(u"x \u20DE") << true << 1 << 3 << 1 << 1 << 1;
    // The mark starts at the space just before the square, 7, not at the first of the two spaces,
    // 6.
    QTest::newRow("the second of two spaces")
        << QString::fromUtf16(u"\\Delta  \u20DE") << true << 0 << 0 << 7 << 1 << 1;
    // The square at 0 has no space before it, so the only mark is the one at 1. Wrapping backward
    // lands there as number 1 of 1.
    QTest::newRow("square alone first, then a mark")
        << QString::fromUtf16(u"\u20DE \u20DE") << false << 0 << 0 << 1 << 1 << 1;
    QTest::newRow("no marks, next") << "v = d/t" << true << 3 << 3 << -1 << 0 << 0;
    QTest::newRow("no marks, previous") << "v = d/t" << false << 3 << 3 << -1 << 0 << 0;
    QTest::newRow("empty text") << "" << true << 0 << 0 << -1 << 0 << 0;
    // The square counts as a mark only after a plain space. A non-breaking space or a line break
    // before it does not make one.
    QTest::newRow("square without a space")
        << QString::fromUtf16(u"x\u20DE") << true << 0 << 0 << -1 << 0 << 0;
    QTest::newRow("square after a non-breaking space")
        << QString::fromUtf16(u"x\u00A0\u20DE") << false << 3 << 3 << -1 << 0 << 0;
    QTest::newRow("square after a line break")
        << QString::fromUtf16(u"x\n\u20DE") << true << 0 << 0 << -1 << 0 << 0;
}

void TestPlaceholders::moves() {
    QFETCH(QString, text);
    QFETCH(bool, forward);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, reached);
    QFETCH(int, number);
    QFETCH(int, count);

    const std::optional<PlaceholderAt> found =
        forward ? nextPlaceholder(text, start, end) : previousPlaceholder(text, start, end);
    // Rows with a negative "reached" expect no result, and number and count are then not checked.
    if (reached < 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    QCOMPARE(found->start, reached);
    QCOMPARE(found->number, number);
    QCOMPARE(found->count, count);
}

// Every row fits: a mark is listed when its start lies in [from, to), with the range clipped to
// the text. A mark that straddles "from" is left out.
void TestPlaceholders::within_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<qsizetype>>("starts");

    QTest::newRow("the whole text") << kFraction << 0 << 13 << QList<qsizetype>{6, 10};
    QTest::newRow("from a mark's space") << kFraction << 6 << 13 << QList<qsizetype>{6, 10};
    // From 7, the mark that began at 6 is excluded even though its square is at 7.
    QTest::newRow("from inside a mark") << kFraction << 7 << 13 << QList<qsizetype>{10};
    QTest::newRow("up to a mark's space") << kFraction << 0 << 10 << QList<qsizetype>{6};
    // The mark at 10 starts before 11, so it is listed even though its square lies past the range.
    QTest::newRow("up to inside a mark") << kFraction << 0 << 11 << QList<qsizetype>{6, 10};
    QTest::newRow("between the marks") << kFraction << 8 << 10 << QList<qsizetype>{};
    QTest::newRow("touching marks")
        << QString::fromUtf16(u" \u20DE \u20DE") << 0 << 4 << QList<qsizetype>{0, 2};
    QTest::newRow("after surrogate pairs") << kPairs << 0 << 8 << QList<qsizetype>{2, 6};
    QTest::newRow("square without a space")
        << QString::fromUtf16(u"x\u20DE") << 0 << 2 << QList<qsizetype>{};
    QTest::newRow("empty text") << "" << 0 << 0 << QList<qsizetype>{};
    // The range is clipped to 0–13, so both marks are found.
    QTest::newRow("before the start and past the end")
        << kFraction << -4 << 40 << QList<qsizetype>{6, 10};
    QTest::newRow("starting past the end") << kFraction << 20 << 40 << QList<qsizetype>{};
}

void TestPlaceholders::within() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(placeholdersWithin(text, from, to), starts);
}

// Only a mark's exact start position gives a result. Positions inside a mark, after it, or outside
// the text give none.
void TestPlaceholders::startingAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number"); // 0: no mark starts there
    QTest::addColumn<int>("count");

    QTest::newRow("before the first mark") << kFraction << 6 << 1 << 2;
    QTest::newRow("before the second mark") << kFraction << 10 << 2 << 2;
    QTest::newRow("inside a mark") << kFraction << 7 << 0 << 0;
    QTest::newRow("just after a mark") << kFraction << 8 << 0 << 0;
    QTest::newRow("at the start") << kFraction << 0 << 0 << 0;
    QTest::newRow("at the end") << kFraction << 13 << 0 << 0;
    QTest::newRow("out of the text") << kFraction << 14 << 0 << 0;
    QTest::newRow("before the text") << kFraction << -1 << 0 << 0;
    QTest::newRow("the middle of three") << kThree << 9 << 2 << 3;
    // Position 1 is a space before a square that stands alone, which is not a mark, even though
    // the text ends with a real mark at 5.
    QTest::newRow("a space before a square alone")
        << QString::fromUtf16(u"x \u25A1 y \u20DE") << 1 << 0 << 0;
}

void TestPlaceholders::startingAt() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, number);
    QFETCH(int, count);
    const std::optional<PlaceholderAt> found = placeholderStartingAt(text, position);
    if (number == 0) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    // The whole struct is compared, so start, number and count must all match.
    QCOMPARE(*found, (PlaceholderAt{position, number, count}));
}

// The piece is the range [start, start + length). Forward picks the piece's first mark and
// backward its last. If the piece has no mark, the search runs from the piece's end forward, or
// from its start backward, wrapping around the text.
void TestPlaceholders::fromPiece_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("forward");
    // -1: no mark to go to.
    QTest::addColumn<int>("reached");

    // Marks at 6, 10 and 22; the root's piece is 9 units from 16.
    const QString pieces = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE} + \\sqrt{ \u20DE}");
    // The root piece runs from 16 to 24, and its only mark, at 22, is chosen over the text's first
    // mark at 6.
    QTest::newRow("next: the piece's blank, not the text's first")
        << pieces << 16 << 9 << true << 22;
    QTest::newRow("previous: the piece's blank") << pieces << 16 << 9 << false << 22;
    QTest::newRow("next: a piece's first of two") << pieces << 0 << 13 << true << 6;
    QTest::newRow("previous: a piece's last of two") << pieces << 0 << 13 << false << 10;
    // " + " (13–15) holds no mark. Forward, the first mark after it is at 22; backward, the last
    // one before it is at 10.
    QTest::newRow("next: after a piece without blanks") << pieces << 13 << 3 << true << 22;
    QTest::newRow("previous: before a piece without blanks") << pieces << 13 << 3 << false << 10;
    const QString pi = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}\\pi");
    // No mark follows the trailing \pi, so the search wraps to the first mark, 6.
    QTest::newRow("next: around the end") << pi << 13 << 3 << true << 6;
    QTest::newRow("previous: the last before the piece") << pi << 13 << 3 << false << 10;
    const QString root = QString::fromUtf16(u"\\pi\\sqrt{ \u20DE}");
    // Nothing lies before the piece 0–3, so the search wraps to the text's last mark, 9.
    QTest::newRow("previous: around the start") << root << 0 << 3 << false << 9;
    QTest::newRow("no mark") << QStringLiteral("a\\pi b") << 1 << 3 << true << -1;
}

void TestPlaceholders::fromPiece() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, forward);
    QFETCH(int, reached);
    const auto found = placeholderFromPiece(text, start, length, forward);
    // An absent result is turned into -1 to match the data's convention.
    QCOMPARE(found ? int(found->start) : -1, reached);
}

// "caret" is where the caret ends up and "selected" is how many units are selected from there. The
// fraction's first mark is 6 units into the snippet, and the root's mark is also at 6.
void TestPlaceholders::insertionPlacesTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<bool>("inPiece");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");

    const QString fraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
    const QString root = QString::fromUtf16(u"\\sqrt{ \u20DE}");
    // Inserted at 4, the fraction's first mark lands at 4 + 6 = 10, and both of its units are
    // selected.
    QTest::newRow("in the piece: its first blank")
        << QStringLiteral("x = ") << 4 << 0 << fraction << true << QStringLiteral("x = ") + fraction
        << 10 << 2;
    QTest::newRow("in the piece, in the middle of the text")
        << QStringLiteral("a+b") << 1 << 0 << root << true
        << QStringLiteral("a") + root + QStringLiteral("+b") << 7 << 2;
    // The selection "y" (2, length 1) is replaced, so the root's mark lands at 2 + 6 = 8.
    QTest::newRow("in the piece, over a selection")
        << QStringLiteral("x+y") << 2 << 1 << root << true << QStringLiteral("x+") + root << 8 << 2;
    // With no blank in the snippet, the caret goes just after it: 1 + 3 = 4.
    QTest::newRow("in the piece without a blank: after it")
        << QStringLiteral("a+b") << 1 << 0 << QStringLiteral("\\pi") << true
        << QStringLiteral("a\\pi+b") << 4 << 0;
    // TextEnd puts the caret after the whole text, "a\pi+b", which is 6 units long, whatever the
    // snippet holds.
    QTest::newRow("at the end of the text")
        << QStringLiteral("a+b") << 1 << 0 << QStringLiteral("\\pi") << false
        << QStringLiteral("a\\pi+b") << 6 << 0;
    // The result is 1 + 9 + 2 = 12 units long, and the root's blank is left unselected.
    QTest::newRow("at the end, a blank not selected")
        << QStringLiteral("a+b") << 1 << 0 << root << false
        << QStringLiteral("a") + root + QStringLiteral("+b") << 12 << 0;
}

void TestPlaceholders::insertionPlacesTheCaret() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, snippet);
    QFETCH(bool, inPiece);
    QFETCH(QString, result);
    QFETCH(int, caret);
    QFETCH(int, selected);
    EditorSession session;
    session.fieldEdited(text);
    // The entry count is taken after the text is set, so only what insert adds is counted.
    const qsizetype entries = session.history().LastExpression().size();
    const auto shown = session.insert(
        snippet, {start, length}, inPiece ? CaretAfterInsert::InPiece : CaretAfterInsert::TextEnd);
    QCOMPARE(shown.text, result);
    QCOMPARE(shown.caret, std::optional<qsizetype>(caret));
    QCOMPARE(shown.selected, qsizetype(selected));
    // One history entry, as for any press.
    QCOMPARE(session.history().LastExpression().size(), entries + 1);
}

// The first field, the start, does not appear in the message: only number and count are spoken.
void TestPlaceholders::announcements() {
    QCOMPARE(announce::blankSelected({6, 1, 2}), QStringLiteral("Blank 1 of 2"));
    QCOMPARE(announce::blankSelected({40, 12, 12}), QStringLiteral("Blank 12 of 12"));
    QCOMPARE(announce::noBlankLeft(), QStringLiteral("No blank left"));
}

// No application object is created, since nothing here needs a window.
QTEST_APPLESS_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
