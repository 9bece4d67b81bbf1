// History sequences, without a window. A tiny driver plays the field: "type:x" appends x and
// releases the key, "key" releases a key that changes nothing (an arrow, a shortcut's keys),
// "press:s" inserts s at the end as a palette button does, "undo", "redo" and "clear" are the
// strip buttons, "formula:f" is a formula command.
#include "editor/history.h"

#include <QRandomGenerator>
#include <QTest>

using formulox::editor::History;

namespace {

// Driver keeps its own copy of the field text and hands it to the same History calls the field
// would make, so each step name maps to one recording call or one undo or redo.
struct Driver {
    History history;
    QString field;
    QStringList shown; // what the field showed after each undo or redo

    void run(const QString& op) {
        // section(u':', 1) gives everything after the first colon, later colons included; for
        // "undo", "redo", "key" and "clear" it is empty and unused.
        const QString arg = op.section(u':', 1);
        if (op.startsWith(u"type:")) {
            field += arg;
            history.recordKeyRelease(field);
        } else if (op == u"key") {
            history.recordKeyRelease(field);
        } else if (op.startsWith(u"press:")) {
            field += arg;
            history.recordInsertion(field);
        } else if (op == u"undo") {
            // The text undo or redo returns replaces the field, as the field would show it, and is
            // logged for the comparison with the expected shown texts.
            field = history.undo();
            shown << field;
        } else if (op == u"redo") {
            field = history.redo();
            shown << field;
        } else if (op == u"clear") {
            field.clear();
            // Clearing and loading a formula both go through noteAssignment, not a recording call;
            // the rows below show what that adds to the entries and what it leaves out.
            history.noteAssignment(field);
        } else if (op.startsWith(u"formula:")) {
            field = arg;
            history.noteAssignment(field);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
        }
    }
};

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void freshHistory();
    void sequences_data();
    void sequences();
    void longRunsAgreeWithWholeCopies();
};

// A new History starts with a single empty entry and its index on that entry.
void TestHistory::freshHistory() {
    const History history;
    QCOMPARE(history.LastExpression(), QList<QString>{QString()});
    QCOMPARE(history.mainInc(), 0);
}

// Each row gives the steps, the entries LastExpression must hold afterwards, the final index and
// every text undo or redo showed, in order.
void TestHistory::sequences_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<qint64>("mainInc");
    QTest::addColumn<QStringList>("shown");

    const QString empty;
    // The fourth undo, at index 0, shows "" again rather than going further back.
    QTest::newRow("typing, undo to the start")
        << QStringList{"type:a", "type:b", "type:c", "undo", "undo", "undo", "undo"}
        << QStringList{empty, "a", "ab", "abc"} << qint64(0) << QStringList{"ab", "a", "", ""};
    // The fourth redo, already at the last entry, shows "abc" again and the index stays at 3.
    QTest::newRow("typing, undo then redo past the end")
        << QStringList{"type:a", "type:b", "type:c", "undo", "undo",
                       "undo",   "redo",   "redo",   "redo", "redo"}
        << QStringList{empty, "a", "ab", "abc"} << qint64(3)
        << QStringList{"ab", "a", "", "a", "ab", "abc", "abc"};
    QTest::newRow("palette only: the last insertion comes back")
        << QStringList{"press:x", "press:t", "undo", "undo", "redo", "redo"}
        << QStringList{empty, "x", "xt"} << qint64(2) << QStringList{"x", "", "x", "xt"};
    QTest::newRow("mixed typing and palette")
        << QStringList{"type:a", "press:\\pi", "undo"} << QStringList{empty, "a", "a\\pi"}
        << qint64(1) << QStringList{"a"};
    // Typing "d" after an undo appends "abd" and keeps "abc". The undo from "abd" goes back to
    // "ab", where the new typing started, and the two redos then walk through "abc" to "abd".
    QTest::newRow("new input after undo keeps the distance")
        << QStringList{"type:a", "type:b", "type:c", "undo", "type:d", "undo", "redo", "redo"}
        << QStringList{empty, "a", "ab", "abc", "abd"} << qint64(4)
        << QStringList{"ab", "ab", "abc", "abd"};
    QTest::newRow("keys that change nothing record nothing")
        << QStringList{"type:a", "key", "key", "undo"} << QStringList{empty, "a"} << qint64(0)
        << QStringList{""};
    // Releases that leave the field as it was add no entry, so the second undo moves on from "ab"
    // to "a", index 1.
    QTest::newRow("shortcut releases after undo do not record")
        << QStringList{"type:a", "type:b", "type:c", "undo", "key", "key", "undo", "key"}
        << QStringList{empty, "a", "ab", "abc"} << qint64(1) << QStringList{"ab", "a"};
    QTest::newRow("clear keeps the history; redo brings the text back")
        << QStringList{"type:a", "type:b", "clear", "redo"} << QStringList{empty, "a", "ab"}
        << qint64(2) << QStringList{"ab"};
    // The release right after clearing adds nothing; typing "b" afterwards is recorded as the
    // third entry.
    QTest::newRow("a key release right after clear records nothing")
        << QStringList{"type:a", "clear", "key", "type:b"} << QStringList{empty, "a", "b"}
        << qint64(2) << QStringList{};
    // Loading a formula adds no entry, so undo goes back to the first entry, "".
    QTest::newRow("undo right after opening replaces a formula")
        << QStringList{"formula:s=\\frac{d}{t}", "undo"} << QStringList{empty} << qint64(0)
        << QStringList{""};
    QTest::newRow("a key after a formula records nothing until the text changes")
        << QStringList{"formula:F=ma", "key", "type:x"} << QStringList{empty, "F=max"} << qint64(1)
        << QStringList{};
}

void TestHistory::sequences() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, entries);
    QFETCH(qint64, mainInc);
    QFETCH(QStringList, shown);

    Driver driver;
    for (const QString& step : steps)
        driver.run(step);
    QCOMPARE(driver.history.LastExpression(), QList<QString>(entries.cbegin(), entries.cend()));
    QCOMPARE(driver.history.mainInc(), mainInc);
    QCOMPARE(driver.shown, shown);
}

// The history keeps changes rather than whole texts; whatever the order of recordings, Undo
// and Redo must give exactly what a list of whole copies would.
void TestHistory::longRunsAgreeWithWholeCopies() {
    // The pieces include the two-mark template, a surrogate pair, a letter with a combining mark,
    // a newline and a space, so edits land next to characters several units long.
    const QStringList pieces{QStringLiteral("a"),
                             QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}"),
                             QString::fromUtf16(u"\U0001F600"),
                             QString::fromUtf16(u"e\u0301"),
                             QStringLiteral("\n"),
                             QStringLiteral(" ")};
    // Each seed gives the same sequence of rolls on every run, so a failure can be reproduced.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator random(seed);
        History history;
        QList<QString> copies{QString()};
        QString text;
        for (int step = 0; step < 400; ++step) {
            // Rolls 0–2 record a key release, 3–4 an insertion, 5–7 undo and 8–9 redo.
            const int roll = random.bounded(10);
            if (roll < 5) {
                // An edit anywhere: a span goes, a piece comes.
                const qsizetype at = random.bounded(int(text.size()) + 1);
                const qsizetype cut = std::min<qsizetype>(random.bounded(4), text.size() - at);
                text = text.left(at) + pieces.at(random.bounded(int(pieces.size()))) +
                       text.mid(at + cut);
                const qsizetype before = history.size();
                if (roll < 3)
                    history.recordKeyRelease(text);
                else
                    history.recordInsertion(text);
                // A copy is appended only when the history grew, so recordings the history skips
                // are not mirrored in `copies`.
                if (history.size() > before)
                    copies.append(text);
            } else {
                // The text undo or redo returns becomes the base for the next edit, as the field's
                // text would.
                text = roll < 8 ? history.undo() : history.redo();
                QCOMPARE(text, copies.at(history.mainInc()));
            }
        }
        QCOMPARE(history.LastExpression(), copies);
        // After the run, undo all the way to index 0, then redo through every copy in order, so
        // every entry is checked both ways.
        while (history.mainInc() > 0) {
            const QString shown = history.undo();
            QCOMPARE(shown, copies.at(history.mainInc()));
        }
        for (qsizetype i = 1; i < copies.size(); ++i)
            QCOMPARE(history.redo(), copies.at(i));
    }
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
