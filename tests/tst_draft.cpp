// The draft of the expression kept while the user works: written once the text rests, the last
// text winning; removed by a normal end; left by a session that died, for the next to offer;
// owned by one Formulox at a time.
#include "library/draftkeeper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using formulox::library::DraftKeeper;

namespace {

constexpr int kPatienceMs = 60000;

// What the draft file holds; nullopt when there is none.
std::optional<QString> onDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestDraft : public QObject {
    Q_OBJECT
private slots:
    void writtenOnceRested_data();
    void writtenOnceRested();
    void notWrittenBeforeRest();
    void steadyTypingIsKept();
    void failedWriteIsToldOnce();
    void leftOver_data();
    void leftOver();
    void normalEndLeavesNothing();
    void diedSessionLeavesItsDraft();
    void oneOwnerAtATime();
};

void TestDraft::writtenOnceRested_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("one text") << QStringList{"x^2"} << std::optional<QString>(u"x^2"_qs);
    QTest::newRow("the last of quick changes")
        << QStringList{"x", "x^", "x^2"} << std::optional<QString>(u"x^2"_qs);
    QTest::newRow("unicode and marks")
        << QStringList{QString::fromUtf16(u"\u03b1 + \u20de")}
        << std::optional<QString>(QString::fromUtf16(u"\u03b1 + \u20de"));
    QTest::newRow("ends empty") << QStringList{"x", ""} << std::optional<QString>();
    QTest::newRow("ends blank") << QStringList{"x", "  \n "} << std::optional<QString>();
}

void TestDraft::writtenOnceRested() {
    QFETCH(QStringList, changes);
    QFETCH(std::optional<QString>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/draft.tex"));
    DraftKeeper keeper(path, 10);
    QVERIFY(keeper.ownsDraft());
    writeFile(path, "from before");
    for (const QString& text : changes)
        keeper.noteText(text);
    QTRY_VERIFY_WITH_TIMEOUT(keeper.waitForWrites(0) && onDisk(path) != u"from before"_qs,
                             kPatienceMs);
    QVERIFY(keeper.waitForWrites(kPatienceMs));
    QCOMPARE(onDisk(path), expected);
}

void TestDraft::notWrittenBeforeRest() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    DraftKeeper keeper(path, 3600 * 1000);
    keeper.noteText(QStringLiteral("x"));
    QVERIFY(keeper.waitForWrites(kPatienceMs));
    QCOMPARE(onDisk(path), std::nullopt);
}

void TestDraft::steadyTypingIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    // The text never rests; it is kept all the same, while the typing goes on.
    DraftKeeper keeper(path, 3600 * 1000, 50);
    QStringList typed;
    QDeadlineTimer deadline(kPatienceMs);
    while (!QFile::exists(path) && !deadline.hasExpired()) {
        typed << QStringLiteral("v_%1").arg(typed.size());
        keeper.noteText(typed.last());
        QTest::qWait(5);
    }
    QVERIFY(keeper.waitForWrites(kPatienceMs));
    const std::optional<QString> kept = onDisk(path);
    QVERIFY(kept.has_value());
    QVERIFY2(typed.contains(*kept), qPrintable(*kept));
    // And kept again later, as the typing goes on.
    const QString first = *kept;
    while (onDisk(path) == first && !deadline.hasExpired()) {
        typed << QStringLiteral("v_%1").arg(typed.size());
        keeper.noteText(typed.last());
        QTest::qWait(5);
    }
    QVERIFY(keeper.waitForWrites(kPatienceMs));
    QVERIFY(onDisk(path) != first);
}

void TestDraft::failedWriteIsToldOnce() {
    QTemporaryDir dir;
    // A folder stands where the draft would be written: no write can succeed, even the
    // superuser's.
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    QVERIFY(QDir().mkpath(path));
    DraftKeeper keeper(path, 0);
    QVERIFY(keeper.ownsDraft());
    QSignalSpy failed(&keeper, &DraftKeeper::writeFailed);
    for (const char* text : {"a", "ab", "abc"}) {
        keeper.noteText(QString::fromLatin1(text));
        // The rest of no time is over at the next turn of the event loop; then the write.
        QCoreApplication::processEvents();
        QVERIFY(keeper.waitForWrites(kPatienceMs));
        // Its failure reaches this thread.
        QCoreApplication::processEvents();
    }
    QCOMPARE(failed.size(), 1);
    QVERIFY2(!failed[0][0].toString().isEmpty(), "the problem in words");
    QVERIFY(QFileInfo(path).isDir());
}

void TestDraft::leftOver_data() {
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<std::optional<QString>>("offered");
    QTest::newRow("none") << std::optional<QByteArray>() << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QByteArray>("") << std::optional<QString>();
    QTest::newRow("blank") << std::optional<QByteArray>(" \n") << std::optional<QString>();
    QTest::newRow("a formula") << std::optional<QByteArray>("\\frac{a}{b}")
                               << std::optional<QString>(u"\\frac{a}{b}"_qs);
    QTest::newRow("spaces kept") << std::optional<QByteArray>(" a \n")
                                 << std::optional<QString>(u" a \n"_qs);
    QTest::newRow("UTF-8") << std::optional<QByteArray>("\xce\xb1")
                           << std::optional<QString>(QString::fromUtf16(u"\u03b1"));
}

void TestDraft::leftOver() {
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(std::optional<QString>, offered);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    if (file)
        writeFile(path, *file);
    DraftKeeper keeper(path);
    QCOMPARE(keeper.takeLeftOver(), offered);
}

void TestDraft::normalEndLeavesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    {
        DraftKeeper keeper(path, 0);
        keeper.noteText(QStringLiteral("y = mx + b"));
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(path), u"y = mx + b"_qs, kPatienceMs);
        keeper.noteText(QStringLiteral("y = mx + c"));
    }
    QCOMPARE(onDisk(path), std::nullopt);
    DraftKeeper next(path);
    QVERIFY(next.ownsDraft());
    QCOMPARE(next.takeLeftOver(), std::nullopt);
}

void TestDraft::diedSessionLeavesItsDraft() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    // A process that takes the draft's lock, writes the draft and is killed, as a Formulox
    // killed while the user worked.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const int lock = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                                O_RDWR | O_CREAT, 0600);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write("E = mc^2") == 8)
                file.close();
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
    DraftKeeper keeper(path);
    QVERIFY(keeper.ownsDraft());
    QCOMPARE(keeper.takeLeftOver(), u"E = mc^2"_qs);
}

void TestDraft::oneOwnerAtATime() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    writeFile(path, "left");
    DraftKeeper first(path, 0);
    DraftKeeper second(path, 0);
    QVERIFY(first.ownsDraft());
    QVERIFY(!second.ownsDraft());
    QCOMPARE(second.takeLeftOver(), std::nullopt);
    second.noteText(QStringLiteral("second"));
    QVERIFY(second.waitForWrites(kPatienceMs));
    QCOMPARE(onDisk(path), u"left"_qs);
    QCOMPARE(first.takeLeftOver(), u"left"_qs);
}

QTEST_GUILESS_MAIN(TestDraft)
#include "tst_draft.moc"
