// The formula library: keeping and merging, search, stars, delete and undo, emptying, schema
// migrations, the keep setting, files that cannot serve, and other processes writing at once.
#include "filepermissions.h"
#include "library/formulalibrary.h"
#include "library/formulastore.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

using namespace formulox::library;

namespace {

// Long enough for a loaded machine; a test waiting this long has failed.
constexpr int kPatienceMs = 60000;

// Lists the texts in the order given, so the comparisons below check the order as well as which
// entries came back.
QStringList texts(const QList<Entry>& entries) {
    QStringList list;
    for (const Entry& entry : entries)
        list << entry.latex;
    return list;
}

// What stands in a damaged library file: no database at all.
const QByteArray kGarbage(8192, 'G');

// Writes `bytes` as the whole file at `path`.
bool writeFile(const QString& path, const QByteArray& bytes) {
    // WriteOnly truncates any file already there. The result is false if the file cannot be opened
    // or if fewer bytes than asked were written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A library file in a folder of the test's own.
struct Scratch {
    // QTemporaryDir removes the folder and everything in it when the Scratch goes. path() only
    // names the file, which the store creates when it opens it.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("library.sqlite")); }
};

// The formulas the search tests look in, kept oldest first.
const QStringList kCorpus = {
    QStringLiteral("\\frac{a}{b}"),
    QStringLiteral("E = mc^2"),
    QStringLiteral("\\sqrt{x^2 + y^2}"),
    QStringLiteral("\\int_0^\\infty e^{-x} dx"),
    QStringLiteral("\\dfrac{\\partial f}{\\partial x}"),
    QStringLiteral("F = ma"),
    QStringLiteral("100% \\_ 50"),
};

// Writes a file of schema version 1 with `rows` formulas, kept oldest first, as Formulox 1.0 did.
void writeVersion1(const QString& path, const QStringList& rows) {
    {
        // The named connection "v1" lives inside a block, so db and query are gone before
        // removeDatabase drops the name. Qt expects no handle on a connection to be left when it
        // is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // All the inserts go in one transaction, so thousands of rows are written in one commit
        // instead of one each.
        QVERIFY(db.transaction());
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE formulas (id INTEGER PRIMARY KEY AUTOINCREMENT, latex TEXT NOT NULL "
            "UNIQUE, last_used INTEGER NOT NULL, uses INTEGER NOT NULL DEFAULT 1, how TEXT NOT "
            "NULL, starred INTEGER NOT NULL DEFAULT 0)")));
        for (int i = 0; i < rows.size(); ++i) {
            // Each row is a text kept once, by 'latex', at 1000 + i, so later rows in the list are
            // newer. The uses and starred columns take their defaults of 1 and 0.
            query.prepare(QStringLiteral(
                "INSERT INTO formulas (latex, last_used, how) VALUES (?, ?, 'latex')"));
            query.addBindValue(rows[i]);
            query.addBindValue(1000 + i);
            QVERIFY(query.exec());
        }
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version=1")));
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
}

// Sets SQLite's user_version on an existing file through a connection of its own. faultyFile uses
// it to make a file look written by a newer schema.
void setUserVersion(const QString& path, int version) {
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("uv"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version=%1").arg(version)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("uv"));
}

QString writerBinary() {
    // FORMULOX_LIBRARY_WRITER is fixed when the test is built: it is the path of a separate
    // program. The tests below start it with a library file, a count and a text prefix, and then
    // look for texts made of that prefix and a number.
    return QStringLiteral(FORMULOX_LIBRARY_WRITER);
}

} // namespace

// Each test makes its own Scratch and store, so none sees another's formulas. Only many_ is
// shared, and only between the rows of one test.
class TestLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void departureNames();
    void addMerges_data();
    void addMerges();
    void search_data();
    void search();
    void starFilterAndOrder();
    void searchReachesTheOldest_data();
    void searchReachesTheOldest();
    void deleteAndUndo();
    void undoMergesWithTheTextKeptMeanwhile_data();
    void undoMergesWithTheTextKeptMeanwhile();
    void emptyLibrary();
    void longFormulaIsListedByItsStart();
    void thumbnails();
    void migratesFromVersion1();
    void commitsSurviveAPowerCutSound();
    void keepSettingOff();
    void recordsOffTheGuiThread();
    void searchesOffTheGuiThread();
    void opensOffTheGuiThread();
    void faultyFile_data();
    void faultyFile();
    void unusableFolderLivesInMemory();
    void readOnlyFileIsLeftAlone();
    void toldOnce();
    void failedWritesAreTold();
    void killedDuringBurst();
    void twoProcessesWriteAtOnce();
    // Drops the shared library at the end of the run, closing its store before its folder is
    // removed.
    void cleanupTestCase() { many_.reset(); }

private:
    // A library of more formulas than a search reads in order before it asks the index: a few
    // old ones, then 5,000 newer.
    struct Many {
        Scratch scratch;
        // Declared after scratch, so it is destroyed first and the database is closed before the
        // temporary folder is deleted.
        FormulaStore store;
    };
    // Empty until the first row of searchReachesTheOldest builds it.
    std::unique_ptr<Many> many_;
};

void TestLibrary::initTestCase() {
    // Unreadable files and read-only folders are unreadable and read-only for this test, even
    // when it runs as the superuser.
    QVERIFY(testing::obeyFilePermissions());
    // Test mode points QStandardPaths at test locations, keeping the user's own files out of the
    // run.
    QStandardPaths::setTestModeEnabled(true);
    // Static, so the folder outlives every test and is removed only when the process ends.
    // XDG_CONFIG_HOME sends configuration there.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Every test starts with keeping on; keepSettingOff turns it off and then puts it back.
    FormulaLibrary::setKeeping(true);
}

void TestLibrary::departureNames() {
    const std::pair<Departure, QString> names[] = {
        {Departure::LaTeX, QStringLiteral("latex")}, {Departure::MathML, QStringLiteral("mathml")},
        {Departure::Image, QStringLiteral("image")}, {Departure::Drag, QStringLiteral("drag")},
        {Departure::File, QStringLiteral("file")},
    };
    // Each name maps to its value and back again, for all five values.
    for (const auto& [how, name] : names) {
        QCOMPARE(departureName(how).toString(), name);
        QCOMPARE(departureNamed(name), how);
    }
    // A name that matches none of them gives no value rather than a default.
    QCOMPARE(departureNamed(u"fax"), std::nullopt);
}

// One call to FormulaStore::add: the text, how it left, and the time in milliseconds.
struct Add {
    QString latex;
    Departure how;
    qint64 atMs;
};
// QFETCH can only take types the meta-type system knows.
Q_DECLARE_METATYPE(QList<Add>)
Q_DECLARE_METATYPE(Order)
Q_DECLARE_METATYPE(Departure)

void TestLibrary::addMerges_data() {
    QTest::addColumn<QList<Add>>("adds");
    // The entries, as shown: starred first, then newest.
    QTest::addColumn<QStringList>("latex");
    QTest::addColumn<QList<int>>("uses");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("how");

    const QString a = QStringLiteral("a^2 + b^2 = c^2");
    const QString b = QStringLiteral("\\frac{1}{2}");
    QTest::newRow("one") << QList<Add>{{a, Departure::LaTeX, 100}} << QStringList{a}
                         << QList<int>{1} << QList<qint64>{100} << QStringList{"latex"};
    QTest::newRow("two, newest first")
        << QList<Add>{{a, Departure::LaTeX, 100}, {b, Departure::Image, 200}} << QStringList{b, a}
        << QList<int>{1, 1} << QList<qint64>{200, 100} << QStringList{"image", "latex"};
    // The third add repeats a. It stays one entry with 2 uses, takes time 300 and MathML from the
    // latest add, and moves ahead of b.
    QTest::newRow("same text merged, latest wins")
        << QList<Add>{{a, Departure::LaTeX, 100},
                      {b, Departure::Image, 200},
                      {a, Departure::MathML, 300}}
        << QStringList{a, b} << QList<int>{2, 1} << QList<qint64>{300, 200}
        << QStringList{"mathml", "image"};
    // The second add is older, 400 against 500. It still counts as a use, but the time and the way
    // out stay those of the first add.
    QTest::newRow("an older time does not win")
        << QList<Add>{{a, Departure::File, 500}, {a, Departure::Drag, 400}} << QStringList{a}
        << QList<int>{2} << QList<qint64>{500} << QStringList{"file"};
    // Texts are compared exactly, so a single space makes another formula.
    QTest::newRow("texts differing in a space are two")
        << QList<Add>{{QStringLiteral("x+1"), Departure::LaTeX, 1},
                      {QStringLiteral("x + 1"), Departure::LaTeX, 2}}
        << QStringList{"x + 1", "x+1"} << QList<int>{1, 1} << QList<qint64>{2, 1}
        << QStringList{"latex", "latex"};
}

void TestLibrary::addMerges() {
    QFETCH(QList<Add>, adds);
    QFETCH(QStringList, latex);
    QFETCH(QList<int>, uses);
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, how);
    Scratch scratch;
    FormulaStore store;
    // open() reports through an Opened value; ok must hold before the store is used.
    QVERIFY(store.open(scratch.path()).ok);
    for (const Add& add : adds)
        QVERIFY2(store.add(add.latex, add.how, add.atMs), qPrintable(store.lastError()));
    // An empty query lists every entry.
    const QList<Entry> found = store.find(u"");
    QCOMPARE(texts(found), latex);
    QCOMPARE(store.count(), latex.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        QCOMPARE(found[i].uses, uses[i]);
        QCOMPARE(found[i].lastUsedMs, times[i]);
        QCOMPARE(departureName(found[i].how).toString(), how[i]);
    }
}

void TestLibrary::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // newest first
    // kCorpus is kept oldest first, so the full list is kCorpus reversed.
    QTest::newRow("empty: all") << QString() << QStringList{kCorpus.rbegin(), kCorpus.rend()};
    // A query of spaces alone counts as empty.
    QTest::newRow("blank: all") << QStringLiteral("   ")
                                << QStringList{kCorpus.rbegin(), kCorpus.rend()};
    // The backslash is matched as a character. "\fra" is in \frac but not in \dfrac, where the
    // backslash stands before the d.
    QTest::newRow("a command begun") << QStringLiteral("\\fra") << QStringList{"\\frac{a}{b}"};
    // Without the backslash the piece is found in the middle of \dfrac too, and the newer formula
    // comes first.
    QTest::newRow("inside a command")
        << QStringLiteral("frac")
        << QStringList{"\\dfrac{\\partial f}{\\partial x}", "\\frac{a}{b}"};
    QTest::newRow("whole command")
        << QStringLiteral("\\partial") << QStringList{"\\dfrac{\\partial f}{\\partial x}"};
    // Spaces split the query into pieces, and an entry must hold every piece, anywhere in its
    // text.
    QTest::newRow("two pieces, both needed")
        << QStringLiteral("\\sqrt y^2") << QStringList{"\\sqrt{x^2 + y^2}"};
    // Case is ignored. \infty does not hold "\int", so only one formula matches.
    QTest::newRow("any case") << QStringLiteral("\\INT")
                              << QStringList{"\\int_0^\\infty e^{-x} dx"};
    // A single character is enough to search by; F = ma is newer than E = mc^2.
    QTest::newRow("short piece") << QStringLiteral("=") << QStringList{"F = ma", "E = mc^2"};
    QTest::newRow("two characters") << QStringLiteral("mc") << QStringList{"E = mc^2"};
    // % is a plain character here. As a wildcard, "0%" would match any formula holding a 0, \int_0
    // included.
    QTest::newRow("percent is a character") << QStringLiteral("0%") << QStringList{"100% \\_ 50"};
    // Likewise _ is plain. As a wildcard, "\_" would match any backslash followed by a character,
    // such as \frac.
    QTest::newRow("underscore is a character")
        << QStringLiteral("\\_") << QStringList{"100% \\_ 50"};
    // Quotes are searched for as characters, and no formula holds them.
    QTest::newRow("a quote") << QStringLiteral("\"ab\"") << QStringList{};
    QTest::newRow("not there") << QStringLiteral("\\sum") << QStringList{};
    // The query splits into the pieces "a", "OR" and "b". No formula holds "or", so none matches,
    // where an OR operator would have found \frac{a}{b}.
    QTest::newRow("FTS syntax is text") << QStringLiteral("a OR b") << QStringList{};
}

void TestLibrary::search() {
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    for (qsizetype i = 0; i < kCorpus.size(); ++i)
        QVERIFY(store.add(kCorpus[i], Departure::LaTeX, 1000 + i));
    QCOMPARE(texts(store.find(query)), expected);
}

void TestLibrary::starFilterAndOrder() {
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    for (qsizetype i = 0; i < kCorpus.size(); ++i)
        QVERIFY(store.add(kCorpus[i], Departure::LaTeX, 1000 + i));
    const QList<Entry> all = store.find(u"");
    const qint64 oldest = all.last().id; // \frac{a}{b}
    const qint64 middle = all[4].id;     // \sqrt{x^2 + y^2}
    // Both stars are written at once; the finds below see them.
    QVERIFY(store.setStarred(oldest, true));
    QVERIFY(store.setStarred(middle, true));
    // Only the starred entries come back, still newest first.
    QCOMPARE(texts(store.find(u"", Filter::Starred)),
             (QStringList{"\\sqrt{x^2 + y^2}", "\\frac{a}{b}"}));
    // The newest first, starred or not, unless the starred ones are asked for first.
    QCOMPARE(texts(store.find(u"", Filter::All)).mid(0, 3),
             (QStringList{"100% \\_ 50", "F = ma", "\\dfrac{\\partial f}{\\partial x}"}));
    // With StarredFirst and a limit of 3, the two starred entries fill the first places and the
    // newest unstarred one takes the last.
    QCOMPARE(texts(store.find(u"", Filter::All, 3, Order::StarredFirst)),
             (QStringList{"\\sqrt{x^2 + y^2}", "\\frac{a}{b}", "100% \\_ 50"}));
    // The entries holding "a" are \frac{a}{b}, F = ma and \dfrac. The starred one leads, then the
    // newest of the others, and the limit of 2 drops \dfrac.
    QCOMPARE(texts(store.find(u"a", Filter::All, 2, Order::StarredFirst)),
             (QStringList{"\\frac{a}{b}", "F = ma"}));
    // The query and the filter must both hold: \dfrac also holds "frac" but is not starred.
    QCOMPARE(texts(store.find(u"frac", Filter::Starred)), QStringList{"\\frac{a}{b}"});
    QVERIFY(store.setStarred(middle, false));
    // Unstarring takes the entry out of the starred list at once.
    QCOMPARE(texts(store.find(u"", Filter::Starred)), QStringList{"\\frac{a}{b}"});
    // The limit caps how many entries are returned.
    QCOMPARE(store.find(u"", Filter::All, 2).size(), 2);
}

void TestLibrary::searchReachesTheOldest_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("limit");
    QTest::addColumn<Order>("order");
    QTest::addColumn<QStringList>("expected");
    // \omega is the first formula kept and the oldest, yet the search must still find it behind
    // 5,000 newer ones.
    QTest::newRow("the oldest, by the index")
        << QStringLiteral("\\omega") << 10 << Order::Newest << QStringList{"\\omega"};
    // The same formula, found by a two-character piece.
    QTest::newRow("the oldest, by a short piece")
        << QStringLiteral("\\o") << 10 << Order::Newest << QStringList{"\\omega"};
    // Every alpha matches; the limit of 3 keeps the three newest.
    QTest::newRow("the newest of many")
        << QStringLiteral("alpha") << 3 << Order::Newest
        << QStringList{"\\alpha_{4999}", "\\alpha_{4998}", "\\alpha_{4997}"};
    // "9}" ends both \alpha_{4999} and \alpha_{4989}, the newest two of those ending in 9.
    QTest::newRow("the newest of many, short") << QStringLiteral("9}") << 2 << Order::Newest
                                               << QStringList{"\\alpha_{4999}", "\\alpha_{4989}"};
    // "{0}" is only in \alpha_{0}: \alpha_{10} holds "0}" but not "{0}".
    QTest::newRow("the oldest of many")
        << QStringLiteral("{0}") << 5 << Order::Newest << QStringList{"\\alpha_{0}"};
    // Kept out of order long ago: the newest first, the later kept first at the same time.
    const QStringList newest = {"\\gamma_{r}", "\\gamma_{u}", "\\gamma_{t}",
                                "\\gamma_{p}", "\\gamma_{q}", "\\gamma_{s}"};
    // By time, the order is r at 7, then u and t both at 6 with u kept later, then p at 5, q at 3
    // and s at 2.
    QTest::newRow("old ones in order, by the index")
        << QStringLiteral("gamma") << 10 << Order::Newest << newest;
    QTest::newRow("old ones in order, by a short piece")
        << QStringLiteral("\\g") << 10 << Order::Newest << newest;
    // The limit cuts the same order after three.
    QTest::newRow("old ones in order, the first few")
        << QStringLiteral("gamma") << 3 << Order::Newest << newest.mid(0, 3);
    // Starred first puts r (7) and s (2) ahead, newest first, then the others in their usual
    // order.
    const QStringList starredFirst = {"\\gamma_{r}", "\\gamma_{s}", "\\gamma_{u}",
                                      "\\gamma_{t}", "\\gamma_{p}", "\\gamma_{q}"};
    QTest::newRow("old ones starred first, by the index")
        << QStringLiteral("gamma") << 10 << Order::StarredFirst << starredFirst;
    QTest::newRow("old ones starred first, by a short piece")
        << QStringLiteral("\\g") << 10 << Order::StarredFirst << starredFirst;
}

void TestLibrary::searchReachesTheOldest() {
    QFETCH(QString, query);
    QFETCH(int, limit);
    QFETCH(Order, order);
    QFETCH(QStringList, expected);
    // Made once for every row.
    if (!many_) {
        // The store lives in many_ until cleanupTestCase, so every later row searches the same
        // file.
        many_ = std::make_unique<Many>();
        FormulaStore& store = many_->store;
        QVERIFY(store.open(many_->scratch.path()).ok);
        // Time 1 makes \omega older than everything else kept here.
        QVERIFY(store.add(QStringLiteral("\\omega"), Departure::LaTeX, 1));
        // Times not in the order kept; two starred.
        const std::pair<const char*, qint64> old[] = {{"p", 5}, {"q", 3}, {"r", 7},
                                                      {"s", 2}, {"t", 6}, {"u", 6}};
        // The gammas are kept in the order p, q, r, s, t, u with the times beside them, so the
        // time order differs from the order kept, and t and u share time 6.
        for (const auto& [name, atMs] : old)
            QVERIFY(store.add(QStringLiteral("\\gamma_{%1}").arg(QLatin1String(name)),
                              Departure::LaTeX, atMs));
        for (const char* name : {"r", "s"}) {
            const QString text = QStringLiteral("\\gamma_{%1}").arg(QLatin1String(name));
            // A find by the whole text returns the entry; value(0) gives a default Entry if
            // nothing came back.
            QVERIFY(store.setStarred(store.find(text).value(0).id, true));
        }
        // The 5,000 alphas, at times 10 to 5009, are all newer than the gammas and \omega, which
        // pushes those far back.
        for (int i = 0; i < 5000; ++i)
            QVERIFY(store.add(QStringLiteral("\\alpha_{%1}").arg(i), Departure::LaTeX, 10 + i));
    }
    QCOMPARE(texts(many_->store.find(query, Filter::All, limit, order)), expected);
}

void TestLibrary::deleteAndUndo() {
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    QVERIFY(store.add(QStringLiteral("x^2"), Departure::Image, 10));
    // The second add merges into the first, so the entry has 2 uses and time 20.
    QVERIFY(store.add(QStringLiteral("x^2"), Departure::Image, 20));
    QVERIFY(store.add(QStringLiteral("y^2"), Departure::LaTeX, 30));
    const Entry before = store.find(u"x^2").value(0);
    QVERIFY(store.setStarred(before.id, true));
    QVERIFY(store.storeThumbnail(QStringLiteral("x^2"), QByteArray("png")));
    // remove returns the entry whole, as it was, for an undo.
    const std::optional<Entry> removed = store.remove(before.id);
    QVERIFY(removed);
    QCOMPARE(removed->latex, QStringLiteral("x^2"));
    QCOMPARE(removed->uses, 2);
    QVERIFY(removed->starred);
    QCOMPARE(texts(store.find(u"")), QStringList{"y^2"});
    // The removed entry is gone from the search as well as from the list.
    QCOMPARE(texts(store.find(u"x^2")), QStringList{});
    // Its thumbnail goes with it.
    QCOMPARE(store.thumbnail(QStringLiteral("x^2")), QByteArray());
    // A second removal of the same id finds nothing.
    QCOMPARE(store.remove(before.id), std::nullopt);
    QVERIFY(store.restore(*removed));
    // restore brings the entry back under its old id, with every field as it was.
    QCOMPARE(store.entry(before.id), removed);
    QCOMPARE(texts(store.find(u"x^2")), QStringList{"x^2"});
    // y^2, kept at 30, is newer than x^2 at 20.
    QCOMPARE(texts(store.find(u"")), (QStringList{"y^2", "x^2"}));
    // The star came back too, so StarredFirst puts x^2 ahead.
    QCOMPARE(texts(store.find(u"", Filter::All, 2, Order::StarredFirst)),
             (QStringList{"x^2", "y^2"}));
}

void TestLibrary::undoMergesWithTheTextKeptMeanwhile_data() {
    QTest::addColumn<qint64>("keptAgainAt");
    QTest::addColumn<qint64>("lastUsed");
    QTest::addColumn<Departure>("how");
    // Kept again at 30, later than the deleted entry's 20, so the new time and MathML win.
    QTest::newRow("kept again later") << qint64(30) << qint64(30) << Departure::MathML;
    // The clock set back meanwhile: the deleted entry's time is the later.
    QTest::newRow("kept again at an earlier time") << qint64(5) << qint64(20) << Departure::Image;
}

void TestLibrary::undoMergesWithTheTextKeptMeanwhile() {
    QFETCH(qint64, keptAgainAt);
    QFETCH(qint64, lastUsed);
    QFETCH(Departure, how);
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    QVERIFY(store.add(QStringLiteral("x^2"), Departure::Image, 10));
    QVERIFY(store.add(QStringLiteral("x^2"), Departure::Image, 20));
    const qint64 id = store.find(u"x^2").value(0).id;
    QVERIFY(store.setStarred(id, true));
    const std::optional<Entry> removed = store.remove(id);
    QVERIFY(removed);
    // The same text, kept while the entry is deleted, makes a new entry, which the restore then
    // merges with.
    QVERIFY(store.add(QStringLiteral("x^2"), Departure::MathML, keptAgainAt));
    QVERIFY(store.restore(*removed));
    // One entry: the uses of both, the later time and its way out, the star kept.
    const QList<Entry> found = store.find(u"");
    QCOMPARE(texts(found), QStringList{"x^2"});
    // 2 uses from the deleted entry plus 1 from the new one.
    QCOMPARE(found[0].uses, 3);
    QCOMPARE(found[0].lastUsedMs, lastUsed);
    QCOMPARE(found[0].how, how);
    QVERIFY(found[0].starred);
}

void TestLibrary::emptyLibrary() {
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    for (qsizetype i = 0; i < kCorpus.size(); ++i)
        QVERIFY(store.add(kCorpus[i], Departure::LaTeX, i));
    QVERIFY(store.storeThumbnail(kCorpus[0], QByteArray("png")));
    // One call removes the entries, their search index and their thumbnails.
    QVERIFY(store.clear());
    QCOMPARE(store.count(), 0);
    QCOMPARE(store.find(u"frac"), QList<Entry>());
    QCOMPARE(store.thumbnail(kCorpus[0]), QByteArray());
    // The store still serves after being emptied.
    QVERIFY(store.add(QStringLiteral("a"), Departure::LaTeX, 5));
    QCOMPARE(texts(store.find(u"")), QStringList{"a"});
}

void TestLibrary::longFormulaIsListedByItsStart() {
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    // 30,000 characters, each a pair of UTF-16 units: the 20,000 listed end on a whole pair.
    const QString doubleStruck = QString::fromUtf16(u"\U0001D538");
    // 29,999 of the two-unit characters and one x: 30,000 characters in 59,999 UTF-16 units.
    const QString formula = doubleStruck.repeated(29999) + u'x';
    QVERIFY(store.add(formula, Departure::LaTeX, 10));
    QVERIFY(store.add(QStringLiteral("y"), Departure::LaTeX, 5));
    // Found by a piece past its start; held by its first 20,000 characters and its length.
    const QList<Entry> found = store.find(doubleStruck + u'x');
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].latex, doubleStruck.repeated(20000));
    // length counts characters, not UTF-16 units.
    QCOMPARE(found[0].length, 30000);
    QVERIFY(!found[0].isWhole());
    const QList<Entry> all = store.find(u"");
    QCOMPARE(all.size(), 2);
    // 20,000 characters of two units each make 40,000 units.
    QCOMPARE(all[0].latex.size(), 40000);
    // isWhole holds for a text short enough to be listed in full.
    QVERIFY(all[1].isWhole());
    QCOMPARE(all[1].latex, QStringLiteral("y"));
    // Read whole by its id, and deleted and put back whole.
    QCOMPARE(store.entry(found[0].id)->latex, formula);
    const std::optional<Entry> removed = store.remove(found[0].id);
    // remove returns the whole text, not the listed start, so the restore puts back all 30,000
    // characters.
    QVERIFY(removed && removed->isWhole());
    QCOMPARE(removed->latex, formula);
    QVERIFY(store.restore(*removed));
    QCOMPARE(store.entry(found[0].id)->latex, formula);
}

void TestLibrary::thumbnails() {
    Scratch scratch;
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    QVERIFY(store.add(QStringLiteral("a"), Departure::LaTeX, 5));
    // A formula with no thumbnail stored gives an empty array.
    QCOMPARE(store.thumbnail(QStringLiteral("a")), QByteArray());
    // The length is given, so the NUL and the byte after it are kept. The round trip therefore
    // checks raw bytes, not a C string.
    const QByteArray first("\x89PNG\0\1", 6);
    QVERIFY(store.storeThumbnail(QStringLiteral("a"), first));
    QCOMPARE(store.thumbnail(QStringLiteral("a")), first);
    // Storing again for the same text replaces the bytes.
    QVERIFY(store.storeThumbnail(QStringLiteral("a"), QByteArray("again")));
    QCOMPARE(store.thumbnail(QStringLiteral("a")), QByteArray("again"));
}

void TestLibrary::migratesFromVersion1() {
    Scratch scratch;
    // The oldest one further back than a search reads in order before it asks the index.
    QStringList rows{QStringLiteral("\\frac{a}{b}")};
    // 4,000 rows sit between the first and the last: 4,002 in all, with \frac{a}{b} the oldest.
    for (int i = 0; i < 4000; ++i)
        rows << QStringLiteral("y_{%1}").arg(i);
    rows << QStringLiteral("E = mc^2");
    writeVersion1(scratch.path(), rows);
    FormulaStore store;
    const Opened opened = store.open(scratch.path());
    QVERIFY(opened.ok);
    QCOMPARE(opened.problem, QString());
    // After migrating, the schema version is 4, the same a fresh file has in faultyFile.
    QCOMPARE(store.schemaVersion(), 4);
    QCOMPARE(store.count(), 4002);
    // E = mc^2 was written last, at 1000 + 4001, so it leads, followed by y_{3999}.
    QCOMPARE(texts(store.find(u"", Filter::All, 2)), (QStringList{"E = mc^2", "y_{3999}"}));
    // The rows there before are in the search index.
    QCOMPARE(texts(store.find(u"\\fra")), QStringList{"\\frac{a}{b}"});
    // The text was unique in the old table too, so the new add merges into the migrated row and
    // its uses go from 1 to 2.
    QVERIFY(store.add(QStringLiteral("\\frac{a}{b}"), Departure::LaTeX, 9000));
    QCOMPARE(store.find(u"\\fra").value(0).uses, 2);
    // The thumbnail table works on a migrated file.
    QVERIFY(store.storeThumbnail(QStringLiteral("E = mc^2"), QByteArray("png")));
    QCOMPARE(store.integrityCheck(), QStringLiteral("ok"));
    QVERIFY(QFileInfo(scratch.path()).exists());
    // Nothing was moved aside as damaged.
    QCOMPARE(QDir(scratch.dir.path()).entryList({QStringLiteral("*.corrupt-*")}), QStringList{});
}

// Each connection writes ahead to a log that SQLite syncs before it copies the log into the
// file: a power cut can lose the last formulas kept, never the file's soundness.
void TestLibrary::commitsSurviveAPowerCutSound() {
    // Connections open before the test are left out of the count below.
    const QStringList before = QSqlDatabase::connectionNames();
    Scratch scratch;
    FormulaStore opening;
    const Opened opened = opening.open(scratch.path());
    QVERIFY(opened.ok);
    FormulaStore joining;
    // attach gives the second store its own connection to the file the first one opened, so two
    // connections are checked.
    QVERIFY(joining.attach(opened));
    QStringList connections = QSqlDatabase::connectionNames();
    connections.removeIf([&before](const QString& name) { return before.contains(name); });
    QCOMPARE(connections.size(), 2);
    for (const QString& name : connections) {
        // The false takes the connection as it is, without opening it.
        QSqlQuery query(QSqlDatabase::database(name, false));
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        // NORMAL (1) or FULL (2); OFF (0) leaves the syncing to the system.
        QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous")) && query.next());
        QVERIFY2(query.value(0).toInt() >= 1, qPrintable(query.value(0).toString()));
    }
}

void TestLibrary::keepSettingOff() {
    Scratch scratch;
    FormulaLibrary::setKeeping(false);
    QVERIFY(!FormulaLibrary::keeping());
    {
        FormulaLibrary library(scratch.path());
        library.record(QStringLiteral("a"), Departure::LaTeX);
        // flush waits up to kPatienceMs for the queued work; the test needs it to finish.
        QVERIFY(library.flush(kPatienceMs));
        // Nothing was kept: the library was never even opened.
        QVERIFY(!library.isOpen());
        QCOMPARE(library.count(), 0);
    }
    FormulaLibrary::setKeeping(true);
    QVERIFY(FormulaLibrary::keeping());
    FormulaLibrary library(scratch.path());
    library.record(QStringLiteral("a"), Departure::LaTeX);
    // A text of spaces only is not kept.
    library.record(QStringLiteral("   "), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(texts(library.find(u"")), QStringList{"a"});
}

void TestLibrary::recordsOffTheGuiThread() {
    Scratch scratch;
    FormulaLibrary library(scratch.path());
    // Making the library does not open the file.
    QVERIFY(!library.isOpen());
    QSignalSpy recorded(&library, &FormulaLibrary::recorded);
    QSignalSpy changed(&library, &FormulaLibrary::changed);
    QSignalSpy removed(&library, &FormulaLibrary::removed);
    library.record(QStringLiteral("x"), Departure::Drag);
    // record opens the library at once; the formula itself is written later, as the waits below
    // show.
    QVERIFY(library.isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, kPatienceMs);
    // recorded carries the text that was kept.
    QCOMPARE(recorded[0][0].toString(), QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, kPatienceMs);
    const Entry entry = library.find(u"").value(0);
    QCOMPARE(entry.how, Departure::Drag);
    // setStarred is queued like the rest; flush makes the star visible to find.
    library.setStarred(entry.id, true);
    QVERIFY(library.flush(kPatienceMs));
    QVERIFY(library.find(u"").value(0).starred);
    library.remove(entry.id);
    // removed carries the deleted Entry, which the test hands back to restore as an undo.
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, kPatienceMs);
    QCOMPARE(library.count(), 0);
    library.restore(removed[0][0].value<Entry>());
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(library.find(u"").value(0).latex, QStringLiteral("x"));
    QVERIFY(library.find(u"").value(0).starred);
    // clear is queued too, and only the flush makes the count reliable.
    library.clear();
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(library.count(), 0);
}

void TestLibrary::searchesOffTheGuiThread() {
    Scratch scratch;
    FormulaLibrary library(scratch.path());
    for (const QString& text :
         {QStringLiteral("\\frac{a}{b}"), QStringLiteral("\\sqrt{2}"), QStringLiteral("E = mc^2")})
        library.record(text, Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    // One found signal as seen: its ticket, the texts, and whether it ran on the test's thread.
    struct Answer {
        quint64 ticket;
        QStringList texts;
        bool onGuiThread;
    };
    QMutex mutex;
    QList<Answer> answers;
    QThread* const gui = QThread::currentThread();
    // DirectConnection runs the slot on the thread that emits, so onGuiThread records where each
    // search ran. The mutex guards answers between that thread and this one.
    connect(
        &library, &FormulaLibrary::found, &library,
        [&](quint64 ticket, const QList<Entry>& entries) {
            const QMutexLocker locked(&mutex);
            answers << Answer{ticket, texts(entries), QThread::currentThread() == gui};
        },
        Qt::DirectConnection);
    // A ticket counts as answered once the last answer carries it.
    const auto answered = [&](quint64 ticket) {
        const QMutexLocker locked(&mutex);
        return !answers.isEmpty() && answers.last().ticket == ticket;
    };
    // Typed one key after another: the newest search is answered, and last.
    const quint64 first = library.search(QStringLiteral("\\"));
    const quint64 second = library.search(QStringLiteral("\\s"));
    const quint64 newest = library.search(QStringLiteral("\\sq"));
    // Tickets rise with each search.
    QVERIFY(first < second && second < newest);
    // Only the newest search must be answered; earlier ones need not be.
    QTRY_VERIFY_WITH_TIMEOUT(answered(newest), kPatienceMs);
    QVERIFY(library.flush(kPatienceMs));
    const QMutexLocker locked(&mutex);
    quint64 before = 0;
    // Every answer came off this thread, and the tickets rise, so no older search is answered
    // after a newer one.
    for (const Answer& answer : answers) {
        QVERIFY2(!answer.onGuiThread, "a search ran on the GUI thread");
        QVERIFY(answer.ticket > before);
        before = answer.ticket;
    }
    // "\sq" matches only \sqrt{2}.
    QCOMPARE(answers.last().texts, QStringList{"\\sqrt{2}"});
}

void TestLibrary::opensOffTheGuiThread() {
    Scratch scratch;
    QVERIFY(writeFile(scratch.path(), kGarbage));
    FormulaLibrary library(scratch.path());
    // Opening a damaged file (moving it aside, starting afresh) is the writer thread's work,
    // told from there: keeping the first formula only posts it.
    QThread* const gui = QThread::currentThread();
    // Atomic, since the slot runs on the writer's thread.
    std::atomic<int> toldOnGui{0};
    std::atomic<int> told{0};
    connect(
        &library, &FormulaLibrary::problem, &library,
        [&](const QString&) {
            toldOnGui += QThread::currentThread() == gui;
            ++told;
        },
        Qt::DirectConnection);
    library.record(QStringLiteral("x"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    // The damage is told once, and not from this thread.
    QCOMPARE(told.load(), 1);
    QCOMPARE(toldOnGui.load(), 0);
    // movedTo names where the damaged file was put.
    QVERIFY(!library.opened().movedTo.isEmpty());
    QCOMPARE(texts(library.find(u"")), QStringList{"x"});
}

// The ways a library file is spoiled before it is opened.
enum class Fault { Garbage, NewerSchema, Directory, Unreadable };
Q_DECLARE_METATYPE(Fault)

void TestLibrary::faultyFile_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("words");
    QTest::newRow("garbage") << Fault::Garbage << "corrupt"
                             << "the file is damaged";
    QTest::newRow("newer schema") << Fault::NewerSchema << "newer"
                                  << "it was written by a newer Formulox";
    // No message is checked for this row: any text contains the empty string, so only the suffix
    // is tested.
    QTest::newRow("a folder in its place") << Fault::Directory << "failed"
                                           << "";
    QTest::newRow("unreadable") << Fault::Unreadable << "unreadable"
                                << "the file cannot be read";
}

void TestLibrary::faultyFile() {
    QFETCH(Fault, fault);
    QFETCH(QString, suffix);
    QFETCH(QString, words);
    Scratch scratch;
    const QString path = scratch.path();
    QByteArray original;
    switch (fault) {
    case Fault::Garbage:
        original = kGarbage;
        QVERIFY(writeFile(path, original));
        break;
    case Fault::NewerSchema: {
        {
            FormulaStore store;
            QVERIFY(store.open(path).ok);
            QVERIFY(store.add(QStringLiteral("kept"), Departure::LaTeX, 1));
        }
        // 99 is beyond the schema version 4 the store writes.
        setUserVersion(path, 99);
        break;
    }
    case Fault::Directory:
        QVERIFY(QDir().mkpath(path));
        break;
    case Fault::Unreadable: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The owner may write but not read; initTestCase made this hold for the superuser too.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        break;
    }
    }
    FormulaStore store;
    const Opened opened = store.open(path);
    QVERIFY(opened.ok);
    // The faulty file is moved aside and a new one is made at the same path, rather than the
    // library living in memory.
    QVERIFY(!opened.inMemory);
    QCOMPARE(opened.location, path);
    QVERIFY2(opened.problem.contains(words), qPrintable(opened.problem));
    // The message names where the old file went.
    QVERIFY2(opened.problem.contains(opened.movedTo), qPrintable(opened.problem));
    // The moved file is named after the path, a suffix for the kind of fault, and a dash.
    QVERIFY2(opened.movedTo.startsWith(path + u'.' + suffix + u'-'), qPrintable(opened.movedTo));
    QVERIFY(QFileInfo::exists(opened.movedTo));
    // Only the garbage row fills original, and that file must be moved whole and unchanged.
    if (!original.isEmpty()) {
        QFile aside(opened.movedTo);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), original);
    }
    // A fresh library serves.
    QCOMPARE(store.count(), 0);
    QVERIFY(store.add(QStringLiteral("new"), Departure::LaTeX, 2));
    QCOMPARE(texts(store.find(u"")), QStringList{"new"});
    QCOMPARE(store.schemaVersion(), 4);
}

void TestLibrary::unusableFolderLivesInMemory() {
    Scratch scratch;
    // Where the folder should be stands a file: nothing can be made there, even by the
    // superuser. A read-only folder is the same to the library, for anyone else.
    const QString notAFolder = scratch.dir.filePath(QStringLiteral("data"));
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    // The library's folder would be the file just made.
    const QString path = notAFolder + QStringLiteral("/library.sqlite");
    FormulaLibrary library(path);
    QSignalSpy problem(&library, &FormulaLibrary::problem);
    // open() still succeeds, with the library in memory.
    QVERIFY(library.open());
    QVERIFY(library.opened().inMemory);
    // The problem is told once, as soon as the library is opened.
    QCOMPARE(problem.size(), 1);
    QVERIFY2(problem[0][0].toString().contains(u"kept only until Formulox quits"),
             qPrintable(problem[0][0].toString()));
    library.record(QStringLiteral("\\alpha"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(texts(library.find(u"alp")), QStringList{"\\alpha"});
    // The blocking file keeps its one byte.
    QCOMPARE(QFileInfo(notAFolder).size(), 1);

    // A damaged file in a read-only folder is left where it is.
    const QString readOnly = scratch.dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(readOnly));
    const QString locked = readOnly + QStringLiteral("/library.sqlite");
    QVERIFY(writeFile(locked, kGarbage));
    // Read and enter only, so nothing can be renamed or created in the folder.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    FormulaStore store;
    const Opened opened = store.open(locked);
    // Write permission goes back at once, before any check can end the test, so the temporary
    // folder can still be removed.
    QFile::setPermissions(readOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(opened.ok);
    QVERIFY(opened.inMemory);
    // The damaged file cannot be moved out of a read-only folder, so it stays and no new name is
    // given.
    QCOMPARE(opened.movedTo, QString());
    // No other file was made beside it.
    QCOMPARE(QDir(readOnly).entryList(QDir::Files), QStringList{"library.sqlite"});
}

void TestLibrary::readOnlyFileIsLeftAlone() {
    Scratch scratch;
    const QString path = scratch.path();
    {
        FormulaStore store;
        QVERIFY(store.open(path).ok);
        QVERIFY(store.add(QStringLiteral("kept"), Departure::LaTeX, 1));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes as they were, to show later that the file was not touched.
    const QByteArray original = file.readAll();
    file.close();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    FormulaStore store;
    const Opened opened = store.open(path);
    // Permission is restored before the checks, so the folder can be removed even if one fails.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(opened.ok);
    QVERIFY2(opened.inMemory, qPrintable(opened.problem));
    QCOMPARE(opened.movedTo, QString());
    QVERIFY2(opened.problem.contains(u"the file is read-only"), qPrintable(opened.problem));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
    // No journal or other file was left beside it.
    QCOMPARE(QDir(scratch.dir.path()).entryList(QDir::Files), QStringList{"library.sqlite"});
    // What the file holds is shown, and this session keeps its formulas all the same.
    QCOMPARE(texts(store.find(u"")), QStringList{"kept"});
    // New formulas go to memory, next to what the file held.
    QVERIFY(store.add(QStringLiteral("new"), Departure::LaTeX, 2));
    QCOMPARE(texts(store.find(u"kep")), QStringList{"kept"});
    QCOMPARE(texts(store.find(u"")), (QStringList{"new", "kept"}));
}

void TestLibrary::toldOnce() {
    Scratch scratch;
    // Opening the garbage file tells of the damage, and that is this library's one message.
    QVERIFY(writeFile(scratch.path(), kGarbage));
    FormulaLibrary library(scratch.path());
    QSignalSpy problem(&library, &FormulaLibrary::problem);
    library.record(QStringLiteral("f"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(library.count(), 1);
    QCOMPARE(problem.size(), 1);
    QVERIFY2(problem[0][0].toString().contains(u"damaged"), qPrintable(problem[0][0].toString()));
    // Writes that fail from now on (the table gone behind the library's back) are not told
    // again, one after another.
    {
        // A connection of its own removes the thumbnails table from under the open library.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("x"));
        db.setDatabaseName(scratch.path());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("DROP TABLE thumbnails")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("x"));
    // Three thumbnail writes, each of which fails.
    for (int i = 0; i < 3; ++i)
        library.storeThumbnail(QStringLiteral("f"), QByteArray("png"));
    QVERIFY(library.flush(kPatienceMs));
    // Still one message: the earlier problem is not followed by more for the failing writes.
    QCOMPARE(problem.size(), 1);
}

void TestLibrary::failedWritesAreTold() {
    Scratch scratch;
    FormulaLibrary library(scratch.path());
    QSignalSpy problem(&library, &FormulaLibrary::problem);
    // Opened on a sound file, so nothing has been told before the writes fail.
    QVERIFY(library.open());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("y"));
        db.setDatabaseName(scratch.path());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("DROP TABLE thumbnails")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("y"));
    for (int i = 0; i < 3; ++i)
        library.storeThumbnail(QStringLiteral("f"), QByteArray("png"));
    QVERIFY(library.flush(kPatienceMs));
    // Three failures, one message.
    QCOMPARE(problem.size(), 1);
    QVERIFY2(problem[0][0].toString().startsWith(u"A formula could not be written"),
             qPrintable(problem[0][0].toString()));
    // Keeping formulas goes on.
    library.record(QStringLiteral("g"), Departure::LaTeX);
    QVERIFY(library.flush(kPatienceMs));
    QCOMPARE(texts(library.find(u"")), QStringList{"g"});
}

void TestLibrary::killedDuringBurst() {
    Scratch scratch;
    QProcess writer;
    // The writer keeps up to 100,000 formulas named k and a number, printing a count on each line
    // as it goes.
    writer.start(writerBinary(), {scratch.path(), QStringLiteral("100000"), QStringLiteral("k")});
    QVERIFY(writer.waitForStarted(kPatienceMs));
    // Killed once some hundreds are in, while it keeps writing.
    int committed = 0;
    QDeadlineTimer deadline(kPatienceMs);
    while (committed < 300 && !deadline.hasExpired()) {
        // Waits at most 100 ms at a time, so the deadline is checked often.
        if (writer.canReadLine() || writer.waitForReadyRead(100)) {
            // The last line read gives the count committed so far.
            while (writer.canReadLine())
                committed = writer.readLine().trimmed().toInt();
        }
    }
    QVERIFY2(committed >= 300, qPrintable(writer.readAllStandardError()));
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(kPatienceMs));

    FormulaStore store;
    const Opened opened = store.open(scratch.path());
    QVERIFY(opened.ok);
    // A file cut off this way opens with no problem reported.
    QCOMPARE(opened.problem, QString());
    QCOMPARE(store.integrityCheck(), QStringLiteral("ok"));
    // Formulas committed after the last line read may be there too, so the count is at least the
    // one reported.
    QVERIFY(store.count() >= committed);
    // The limit is above anything kept, so every text comes back.
    const QStringList kept = texts(store.find(u"", Filter::All, 1000000));
    const QSet<QString> there(kept.begin(), kept.end());
    // Each formula the writer reported, from k 0 up, survived.
    for (int i = 0; i < committed; ++i)
        QVERIFY2(there.contains(QStringLiteral("k %1").arg(i)), qPrintable(QString::number(i)));
}

void TestLibrary::twoProcessesWriteAtOnce() {
    Scratch scratch;
    QProcess first;
    QProcess second;
    // Both writers start before either is waited for, so they write to the same file at the same
    // time.
    first.start(writerBinary(), {scratch.path(), QStringLiteral("1000"), QStringLiteral("first")});
    second.start(writerBinary(),
                 {scratch.path(), QStringLiteral("1000"), QStringLiteral("second")});
    for (QProcess* writer : {&first, &second}) {
        // Twice the patience, as the two writers share the file and the machine.
        QVERIFY(writer->waitForFinished(kPatienceMs * 2));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    }
    FormulaStore store;
    QVERIFY(store.open(scratch.path()).ok);
    // The prefixes keep the texts apart, so none merge: 2 × 1,000 entries.
    QCOMPARE(store.count(), 2000);
    QCOMPARE(store.integrityCheck(), QStringLiteral("ok"));
    // The pieces "first" and "second" each appear only in one writer's texts.
    QCOMPARE(store.find(u"first", Filter::All, 5000).size(), 1000);
    QCOMPARE(store.find(u"second", Filter::All, 5000).size(), 1000);
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
