// The formula library while another program holds it locked: nothing kept is lost, quitting
// does not wait for the lock, looks at it do not hold the GUI thread, and what waited beside
// the library joins it once it is free. Also the file of formulas waiting beside it.
#include "library/formulalibrary.h"
#include "library/formulastore.h"
#include "library/pending.h"
#include "libraryholder.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace formulox::library;
using formulox::testing::LibraryHolder;

namespace {

// Long enough for a loaded machine; a test waiting this long has failed.
constexpr int kPatienceMs = 60000;

QStringList texts(const QList<Entry>& entries) {
    QStringList list;
    for (const Entry& entry : entries)
        list << entry.latex;
    list.sort();
    return list;
}

QStringList texts(const QList<Kept>& kept) {
    QStringList list;
    for (const Kept& one : kept)
        list << one.latex;
    return list;
}

// The formulas waiting beside the library at `path`, left waiting.
QStringList waiting(const QString& path) {
    QStringList found;
    takePending(pendingPath(path), [&found](const QList<Kept>& kept) {
        found += texts(kept);
        return false;
    });
    found.sort();
    return found;
}

} // namespace

class TestLibraryLock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pendingRoundTrip();
    void pendingKeptWhenRefused();
    void pendingInterruptedTakeGoesFirst();
    void pendingRefusesWhatIsNoFile();
    void failuresAreInWords();
    void quittingDoesNotWaitForALock();
    void formulasJoinOnceTheLockGoes();
    void writeLockedLibraryIsRead();
    void lockedLibraryDoesNotHoldLooks();

private:
    // A library with one formula, "old", in a folder of the test's own.
    QString makeLibrary();
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestLibraryLock::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    FormulaLibrary::setKeeping(true);
}

void TestLibraryLock::init() {
    dir_ = std::make_unique<QTemporaryDir>();
}

QString TestLibraryLock::makeLibrary() {
    const QString path = dir_->filePath(QStringLiteral("library.sqlite"));
    FormulaStore store;
    if (!store.open(path).ok || !store.add(QStringLiteral("old"), Departure::LaTeX, 1))
        return {};
    return path;
}

void TestLibraryLock::pendingRoundTrip() {
    const QString path = dir_->filePath(QStringLiteral("waiting"));
    const QList<Kept> first = {
        {QStringLiteral("a\nb \"quoted\" \\frac{1}{2}"), Departure::MathML, 5},
        {QString::fromUtf16(u"\u00E9\u2B1A"), Departure::Image, 6}};
    QCOMPARE(appendPending(path, first), QString());
    QCOMPARE(appendPending(path, {{QStringLiteral("c"), Departure::Drag, 7}}), QString());
    QList<Kept> taken;
    QVERIFY(takePending(path, [&taken](const QList<Kept>& kept) {
        taken = kept;
        return true;
    }));
    QCOMPARE(taken.size(), 3);
    QCOMPARE(taken[0], first[0]);
    QCOMPARE(taken[1], first[1]);
    QCOMPARE(taken[2], (Kept{QStringLiteral("c"), Departure::Drag, 7}));
    QVERIFY(!QFile::exists(path));
    // Nothing waits any more.
    int calls = 0;
    QVERIFY(takePending(path, [&calls](const QList<Kept>&) { return ++calls, true; }));
    QCOMPARE(calls, 0);
}

void TestLibraryLock::pendingKeptWhenRefused() {
    const QString path = dir_->filePath(QStringLiteral("waiting"));
    QCOMPARE(appendPending(path, {{QStringLiteral("a"), Departure::LaTeX, 1}}), QString());
    QVERIFY(!takePending(path, [](const QList<Kept>&) { return false; }));
    // Appended meanwhile, and kept with the one refused.
    QCOMPARE(appendPending(path, {{QStringLiteral("b"), Departure::LaTeX, 2}}), QString());
    QStringList taken;
    QVERIFY(takePending(path, [&taken](const QList<Kept>& kept) {
        taken += texts(kept);
        return true;
    }));
    QCOMPARE(taken, (QStringList{"a", "b"}));
}

void TestLibraryLock::pendingInterruptedTakeGoesFirst() {
    const QString path = dir_->filePath(QStringLiteral("waiting"));
    // A take cut short after the rename, and a line cut short by a crash.
    QFile taking(path + QStringLiteral(".taking"));
    QVERIFY(taking.open(QIODevice::WriteOnly));
    taking.write("{\"at\":1,\"how\":\"latex\",\"latex\":\"first\"}\n{\"at\":2,\"how\":\"lat");
    taking.close();
    QCOMPARE(appendPending(path, {{QStringLiteral("second"), Departure::LaTeX, 3}}), QString());
    QList<QStringList> merges;
    QVERIFY(takePending(path, [&merges](const QList<Kept>& kept) {
        merges << texts(kept);
        return true;
    }));
    QCOMPARE(merges, (QList<QStringList>{{"first"}, {"second"}}));
}

void TestLibraryLock::pendingRefusesWhatIsNoFile() {
    // A FIFO with no writer would block a reader that waits for one, and a writer too.
    const QString path = dir_->filePath(QStringLiteral("waiting"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(!appendPending(path, {{QStringLiteral("a"), Departure::LaTeX, 1}}).isEmpty());
    QCOMPARE(::mkfifo(QFile::encodeName(path + QStringLiteral(".taking")).constData(), 0600), 0);
    int calls = 0;
    QVERIFY(!takePending(path, [&calls](const QList<Kept>&) { return ++calls, true; }));
    QCOMPARE(calls, 0);
}

void TestLibraryLock::failuresAreInWords() {
    const QString path = makeLibrary();
    QVERIFY(!path.isEmpty());
    FormulaStore store(0);
    QVERIFY(store.open(path).ok);
    const LibraryHolder holder(path, LibraryHolder::Writing);
    QVERIFY(holder.held());
    QVERIFY(!store.add(QStringLiteral("new"), Departure::LaTeX, 2));
    QCOMPARE(store.lastError(), QStringLiteral("another program is using the library"));
}

void TestLibraryLock::quittingDoesNotWaitForALock() {
    const QString path = makeLibrary();
    QVERIFY(!path.isEmpty());
    auto holder = std::make_unique<LibraryHolder>(path, LibraryHolder::Writing);
    QVERIFY(holder->held());
    {
        FormulaLibrary library(path);
        QSignalSpy saved(&library, &FormulaLibrary::saved);
        for (const char* latex : {"a", "b", "c"})
            library.record(QString::fromLatin1(latex), Departure::LaTeX);
        QCOMPARE(library.unsaved(), 3);
        library.stopWaiting();
        // Those the writer had not taken up, waiting for the lock, went beside the library
        // at once (the writer spends a second on the first before it gives up).
        QVERIFY(library.unsaved() <= 1);
        // Kept later, while quitting: waits beside the library at once.
        library.record(QStringLiteral("d"), Departure::LaTeX);
        QTRY_COMPARE_WITH_TIMEOUT(library.unsaved(), 0, kPatienceMs);
        QVERIFY(saved.size() >= 1);
    } // the library is gone while the lock is still held
    QCOMPARE(waiting(path), (QStringList{"a", "b", "c", "d"}));
    holder.reset();
    FormulaStore store;
    QVERIFY(store.open(path).ok);
    QCOMPARE(texts(store.find(u"")), QStringList{"old"});
    FormulaLibrary next(path);
    QVERIFY(next.open());
    QVERIFY(next.flush(kPatienceMs));
    QCOMPARE(texts(next.find(u"")), (QStringList{"a", "b", "c", "d", "old"}));
    QCOMPARE(waiting(path), QStringList());
}

void TestLibraryLock::formulasJoinOnceTheLockGoes() {
    const QString path = makeLibrary();
    QVERIFY(!path.isEmpty());
    FormulaLibrary library(path);
    QSignalSpy problem(&library, &FormulaLibrary::problem);
    QVERIFY(library.open());
    {
        const LibraryHolder holder(path, LibraryHolder::Writing);
        QVERIFY(holder.held());
        library.record(QStringLiteral("locked out"), Departure::LaTeX);
        QVERIFY(library.flush(kPatienceMs));
        QCOMPARE(library.unsaved(), 0);
    }
    QCOMPARE(problem.size(), 1);
    QVERIFY2(problem[0][0].toString().contains(u"another program is using the library"),
             qPrintable(problem[0][0].toString()));
    QCOMPARE(waiting(path), QStringList{"locked out"});
    // The next formula that goes in takes the one waiting with it.
    library.record(QStringLiteral("free"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(texts(library.find(u"")), (QStringList{"free", "locked out", "old"}));
    QCOMPARE(waiting(path), QStringList());
}

void TestLibraryLock::writeLockedLibraryIsRead() {
    const QString path = makeLibrary();
    QVERIFY(!path.isEmpty());
    const LibraryHolder holder(path, LibraryHolder::Writing);
    QVERIFY(holder.held());
    FormulaLibrary library(path);
    QVERIFY(library.open());
    QVERIFY(!library.opened().inMemory);
    QCOMPARE(texts(library.find(u"")), QStringList{"old"});
}

void TestLibraryLock::lockedLibraryDoesNotHoldLooks() {
    const QString path = makeLibrary();
    QVERIFY(!path.isEmpty());
    auto holder = std::make_unique<LibraryHolder>(path, LibraryHolder::Exclusive);
    QVERIFY(holder->held());
    FormulaLibrary library(path);
    QSignalSpy changed(&library, &FormulaLibrary::changed);
    // A look while the library is still being opened is answered at once, and again once it
    // is open.
    QCOMPARE(library.find(u""), QList<Entry>());
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, kPatienceMs);
    QVERIFY(library.opened().inMemory);
    library.record(QStringLiteral("while locked"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    // What the file held is shown beside it.
    QCOMPARE(texts(library.find(u"")), (QStringList{"old", "while locked"}));
    holder.reset();
    FormulaLibrary next(path);
    QVERIFY(next.open());
    QVERIFY(next.flush(kPatienceMs));
    QCOMPARE(texts(next.find(u"")), (QStringList{"old", "while locked"}));
}

QTEST_GUILESS_MAIN(TestLibraryLock)
#include "tst_librarylock.moc"
