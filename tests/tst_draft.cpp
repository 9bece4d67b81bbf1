// The draft of the expression kept while the user works: written once the text rests, the last
// text winning; removed by a normal end; left by a session that died, for the next to offer;
// one for each Formulox running, none touched while its Formulox runs; whatever stands in a
// draft's place never holds the start.
#include "handedfiles.h"
#include "library/draftkeeper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

QStringList leftOverTexts(DraftKeeper& keeper) {
    QStringList texts;
    for (const DraftKeeper::LeftOver& leftOver : keeper.takeLeftOvers())
        texts << leftOver.text;
    return texts;
}

// The environment that makes this program a Formulox session of its own (see main()).
constexpr char kSessionDraft[] = "FORMULOX_TEST_SESSION_DRAFT";
constexpr char kSessionText[] = "FORMULOX_TEST_SESSION_TEXT";

// A session of this program in another process that keeps `text` in a draft among `path`'s
// slots; once it is written, the session prints where and waits to be killed.
class Session {
public:
    Session(const QString& path, const QString& text) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSessionDraft), path);
        environment.insert(QString::fromLatin1(kSessionText), text);
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Session() { kill(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Where its draft is, once written; empty until then.
    QString draft() {
        if (draft_.isEmpty() && process_.canReadLine())
            draft_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return draft_;
    }
    // As the system kills a process: nothing of it runs after.
    void kill() {
        if (process_.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(-1);
    }

private:
    QProcess process_;
    QString draft_;
};

// What the keeper of a new session finds beside `path`.
struct Found {
    bool owns = false;
    QString draft;
    QStringList leftOvers;
};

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
    void eachKeeperHasItsOwnDraft();
    void sessionsKilledLeaveEachTheirDraft();
    void noFileInTheDraftsPlace_data();
    void noFileInTheDraftsPlace();
    void millionCharactersComeBackWhole();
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
    QCOMPARE(leftOverTexts(keeper), offered ? QStringList{*offered} : QStringList());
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
    QCOMPARE(leftOverTexts(next), QStringList());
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
    QCOMPARE(leftOverTexts(keeper), QStringList{u"E = mc^2"_qs});
}

void TestDraft::eachKeeperHasItsOwnDraft() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    const QString second = dir.filePath(QStringLiteral("draft-2.tex"));
    const QString third = dir.filePath(QStringLiteral("draft-3.tex"));
    writeFile(path, "left");
    // The first takes the draft left, and the next slot for its own; the second, beside it,
    // finds nothing left and takes the slot after.
    DraftKeeper first(path, 0);
    DraftKeeper next(path, 0);
    QCOMPARE(first.draftPath(), second);
    QCOMPARE(next.draftPath(), third);
    QCOMPARE(leftOverTexts(next), QStringList());
    first.noteText(QStringLiteral("one"));
    next.noteText(QStringLiteral("two"));
    QTRY_VERIFY_WITH_TIMEOUT(onDisk(second) == u"one"_qs && onDisk(third) == u"two"_qs,
                             kPatienceMs);
    QCOMPARE(onDisk(path), u"left"_qs);
    QCOMPARE(leftOverTexts(first), QStringList{u"left"_qs});
    next.finish();
    QCOMPARE(onDisk(third), std::nullopt);
    QCOMPARE(onDisk(second), u"one"_qs);
}

void TestDraft::sessionsKilledLeaveEachTheirDraft() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    const QString second = dir.filePath(QStringLiteral("draft-2.tex"));
    Session one(path, QStringLiteral("a^2 + b^2"));
    QTRY_COMPARE_WITH_TIMEOUT(one.draft(), path, kPatienceMs);
    Session two(path, QStringLiteral("c^2"));
    QTRY_COMPARE_WITH_TIMEOUT(two.draft(), second, kPatienceMs);
    // While they run, a third session leaves their drafts alone and keeps its own.
    {
        DraftKeeper third(path, 0);
        QCOMPARE(leftOverTexts(third), QStringList());
        QCOMPARE(third.draftPath(), dir.filePath(QStringLiteral("draft-3.tex")));
        third.noteText(QStringLiteral("z"));
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(third.draftPath()), u"z"_qs, kPatienceMs);
    }
    QCOMPARE(onDisk(path), u"a^2 + b^2"_qs);
    QCOMPARE(onDisk(second), u"c^2"_qs);
    one.kill();
    two.kill();
    // Both are offered, each once answered no more.
    {
        DraftKeeper next(path, 0);
        const QList<DraftKeeper::LeftOver> leftOvers = next.takeLeftOvers();
        QCOMPARE(leftOvers.size(), 2);
        QCOMPARE(leftOvers[0].text, u"a^2 + b^2"_qs);
        QCOMPARE(leftOvers[1].text, u"c^2"_qs);
        QVERIFY(next.draftPath() != path && next.draftPath() != second);
        next.settle(leftOvers[0]);
    }
    DraftKeeper after(path, 0);
    QCOMPARE(leftOverTexts(after), QStringList{u"c^2"_qs});
    QCOMPARE(onDisk(path), std::nullopt);
}

void TestDraft::noFileInTheDraftsPlace_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
}

void TestDraft::noFileInTheDraftsPlace() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    QVERIFY(formulox::testing::makeNoFile(path, kind));
    // On a thread of its own: a start that blocks fails the test instead of holding it.
    const std::optional<Found> found = formulox::testing::onOwnThread([path] {
        DraftKeeper keeper(path);
        return Found{keeper.ownsDraft(), keeper.draftPath(), leftOverTexts(keeper)};
    });
    QVERIFY2(found, "the keeper did not start");
    QVERIFY(found->owns);
    QCOMPARE(found->leftOvers, QStringList());
}

void TestDraft::millionCharactersComeBackWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.tex"));
    QString big;
    for (int i = 0; big.size() < 1'000'000; ++i)
        big += QStringLiteral("x_{%1}+\u03b1\n").arg(i);
    big.truncate(1'000'000);
    writeFile(path, big.toUtf8());
    DraftKeeper keeper(path);
    QCOMPARE(leftOverTexts(keeper), QStringList{big});
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A session of its own, for sessionsKilledLeaveEachTheirDraft().
    if (const QString draft = qEnvironmentVariable(kSessionDraft); !draft.isEmpty()) {
        DraftKeeper keeper(draft, 0);
        keeper.noteText(qEnvironmentVariable(kSessionText));
        // Events keep coming while the write goes on, on a thread of the keeper's.
        QTimer tick;
        tick.start(10);
        while (!keeper.waitForWrites(0) || !QFile::exists(keeper.draftPath()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        printf("%s\n", qPrintable(keeper.draftPath()));
        fflush(stdout);
        return app.exec();
    }
    TestDraft test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_draft.moc"
