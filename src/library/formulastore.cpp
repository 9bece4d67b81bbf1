#include "library/formulastore.h"

#include "library/entryrows.h"
#include "library/sqlitecodes.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace formulox::library {

using namespace sqlite;
namespace {

// A busy or locked database is tried again this many times, each waiting the busy time-out.
constexpr int kAttempts = 5;
// How long opening waits for another process making or migrating the same file, which takes
// it for a moment; a file held longer is held by another program, and is not waited for.
constexpr int kMigrationBusyTimeoutMs = 1000;

const std::pair<Departure, QStringView> kDepartureNames[] = {
    {Departure::LaTeX, u"latex"}, {Departure::MathML, u"mathml"}, {Departure::Image, u"image"},
    {Departure::Drag, u"drag"},   {Departure::File, u"file"},
};

// Why a file could not serve: the suffix it is moved aside with, the words for the user, and
// whether the fault is the machine's rather than the file's, so that it stays where it is.
struct Unusable {
    QStringView suffix;
    QString words;
    bool leftAlone = false;
};

std::atomic<int> connectionCount{0};

} // namespace

QStringView departureName(Departure how) {
    for (const auto& [departure, name] : kDepartureNames) {
        if (departure == how)
            return name;
    }
    return kDepartureNames[0].second;
}

std::optional<Departure> departureNamed(QStringView name) {
    for (const auto& [departure, known] : kDepartureNames) {
        if (known == name)
            return departure;
    }
    return std::nullopt;
}

FormulaStore::FormulaStore(int busyTimeoutMs)
    : connectionName_(QStringLiteral("formulox-library-%1").arg(++connectionCount)),
      busyTimeoutMs_(busyTimeoutMs) {}

FormulaStore::~FormulaStore() {
    close();
}

void FormulaStore::close() {
    if (!QSqlDatabase::contains(connectionName_))
        return;
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool FormulaStore::isOpen() const {
    return QSqlDatabase::contains(connectionName_) &&
           QSqlDatabase::database(connectionName_, false).isOpen();
}

bool FormulaStore::connect(const QString& location, bool uri) {
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(location);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_);
    if (uri)
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    db.setConnectOptions(options);
    if (db.open())
        return true;
    return failed(db.lastError());
}

bool FormulaStore::failed(const QSqlError& error) const {
    lastErrorCode_ = primaryCode(error.nativeErrorCode().toInt());
    lastError_ = failureWords(lastErrorCode_);
    return false;
}

bool FormulaStore::exec(const QString& sql) const {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (query.exec(sql))
        return true;
    return failed(query.lastError());
}

int FormulaStore::schemaVersion() const {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        failed(query.lastError());
        return -1;
    }
    return query.value(0).toInt();
}

bool FormulaStore::configure() {
    return exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
           exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

bool FormulaStore::migrate() {
    const int version = schemaVersion();
    if (version < 0)
        return false;
    if (version >= kSchemaVersion)
        return true;
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // Read again under the write lock: another process may have migrated meanwhile.
    const int locked = schemaVersion();
    if (locked >= kSchemaVersion) {
        // Never written back lower than another process left it.
        exec(QStringLiteral("ROLLBACK"));
        return true;
    }
    for (int step = locked; step >= 0 && step < kSchemaVersion; ++step) {
        for (const char* sql : migrationStep(step)) {
            if (!exec(QString::fromLatin1(sql))) {
                return rollBack();
            }
        }
    }
    if (locked < 0 || !exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) ||
        !exec(QStringLiteral("COMMIT"))) {
        exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

Opened FormulaStore::open(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QDir().mkpath(folder);

    // Opens the file as it is; what made it unusable, or nothing.
    const auto tryFile = [this, &path]() -> std::optional<Unusable> {
        lastErrorCode_ = 0;
        lastError_.clear();
        // Asked of the kernel with this process's effective powers, not judged from the
        // permission bits, and without opening the file: closing a descriptor of it would drop
        // the locks SQLite holds on it. SQLite would open a file it may not write read-only,
        // and fail only at the first formula kept.
        if (QFileInfo(path).isFile()) {
            const QByteArray name = QFile::encodeName(path);
            if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0)
                return Unusable{u"unreadable", QObject::tr("the file cannot be read")};
            if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
                return Unusable{u"read-only", QObject::tr("the file is read-only"), true};
        }
        if (connect(path, false)) {
            // Opening waits for another process making or migrating the same file (in WAL
            // mode nothing else holds a reader up); then the connection's own time-out.
            exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kMigrationBusyTimeoutMs));
            const int version = schemaVersion();
            if (version > kSchemaVersion) {
                close();
                return Unusable{u"newer", QObject::tr("it was written by a newer Formulox")};
            }
            const bool ready = version >= 0 && configure() && migrate();
            exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeoutMs_));
            if (ready)
                return std::nullopt;
        }
        const int code = lastErrorCode_;
        const QString error = lastError_;
        close();
        lastErrorCode_ = code;
        lastError_ = error;
        if (code == kNotADatabase || code == kCorrupt)
            return Unusable{u"corrupt", error};
        if (code == kFull)
            return Unusable{u"full", error};
        return Unusable{u"failed", code == 0 ? QObject::tr("it could not be opened") : error,
                        leavesTheFileAlone(code)};
    };

    Opened opened;
    std::optional<Unusable> why = tryFile();
    // Another process making the same file can hold it for a moment in ways no busy time-out
    // covers (changing its journal mode); it is tried again until that process is done.
    const QDeadlineTimer deadline(kMigrationBusyTimeoutMs);
    while (why && (lastErrorCode_ == kBusy || lastErrorCode_ == kLocked) &&
           !deadline.hasExpired()) {
        QThread::msleep(5);
        why = tryFile();
    }
    if (!why) {
        opened.ok = true;
        opened.location = path;
        return opened;
    }
    if (!why->leftAlone && file.exists() && QFileInfo(folder).isWritable()) {
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString aside = QStringLiteral("%1.%2-%3").arg(path, why->suffix.toString(), stamp);
        if (QFile::rename(path, aside)) {
            // The journal files belong to the file moved, not to the new one.
            for (const char* journal : {"-wal", "-shm"}) {
                const QString name = path + QLatin1String(journal);
                if (QFile::exists(name))
                    QFile::rename(name, aside + QLatin1String(journal));
            }
            opened.movedTo = aside;
            const std::optional<Unusable> fresh = tryFile();
            if (!fresh) {
                opened.ok = true;
                opened.location = path;
                opened.problem = QObject::tr("The formula library could not be used (%1). It was "
                                             "moved aside to %2 and a new, empty library was "
                                             "started.")
                                     .arg(why->words, aside);
                return opened;
            }
        }
    }
    // In memory, shared by this process's connections, for as long as one of them is open.
    opened.inMemory = true;
    opened.location =
        QStringLiteral("file:%1-memory?mode=memory&cache=shared").arg(connectionName_);
    opened.ok = connect(opened.location, true) &&
                exec(QStringLiteral("PRAGMA read_uncommitted=1")) && migrate();
    // A file left where it is shows what can be read of it.
    if (opened.ok && why->leftAlone && file.isFile())
        copyReadable(path);
    // Formulas kept meanwhile wait beside the file where its folder takes them.
    const QFileInfo place(folder);
    const QString kept = place.isDir() && place.isWritable()
                             ? QObject::tr("formulas kept meanwhile are added to it the next "
                                           "time it can be used")
                             : QObject::tr("formulas are kept only until Formulox quits");
    opened.problem =
        opened.movedTo.isEmpty()
            ? QObject::tr("The formula library could not be used (%1); %2.").arg(why->words, kept)
            : QObject::tr("The formula library could not be used (%1). It was moved aside to %2; "
                          "%3.")
                  .arg(why->words, opened.movedTo, kept);
    return opened;
}

void FormulaStore::copyReadable(const QString& path) {
    QSqlQuery attach(QSqlDatabase::database(connectionName_, false));
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS kept"));
    QUrl uri = QUrl::fromLocalFile(path);
    // Read as it stands, without the files a reader of a live library makes beside it.
    uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
    attach.addBindValue(uri.toString(QUrl::FullyEncoded));
    if (!attach.exec())
        return;
    if (exec(QStringLiteral("BEGIN"))) {
        const bool copied =
            exec(QStringLiteral("INSERT INTO formulas (id, latex, last_used, uses, how, starred) "
                                "SELECT id, latex, last_used, uses, how, starred FROM "
                                "kept.formulas")) &&
            exec(QStringLiteral("INSERT INTO thumbnails SELECT latex, png FROM kept.thumbnails"));
        exec(copied ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    }
    exec(QStringLiteral("DETACH DATABASE kept"));
}

bool FormulaStore::attach(const Opened& opened) {
    if (!connect(opened.location, opened.inMemory))
        return false;
    if (opened.inMemory)
        return exec(QStringLiteral("PRAGMA read_uncommitted=1"));
    return exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

namespace {

// Runs `write` again while the database is busy or locked, up to kAttempts times.
template <typename Write> bool retried(int& errorCode, Write write) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // An error of an earlier write is no failure of this one.
        errorCode = 0;
        if (write())
            return true;
        if (errorCode != kBusy && errorCode != kLocked)
            return false;
    }
    return false;
}

} // namespace

bool FormulaStore::add(const QString& latex, Departure how, qint64 atMs) {
    return retried(lastErrorCode_, [&] {
        QSqlQuery query(QSqlDatabase::database(connectionName_, false));
        query.prepare(QStringLiteral(
            "INSERT INTO formulas (latex, last_used, uses, how) VALUES (?, ?, 1, ?) "
            "ON CONFLICT (latex) DO UPDATE SET uses = uses + 1, "
            "how = CASE WHEN excluded.last_used >= last_used THEN excluded.how ELSE how END, "
            "last_used = max(last_used, excluded.last_used)"));
        query.addBindValue(latex);
        query.addBindValue(atMs);
        query.addBindValue(departureName(how).toString());
        if (query.exec())
            return true;
        return failed(query.lastError());
    });
}

bool FormulaStore::rollBack() {
    const int code = lastErrorCode_;
    const QString error = lastError_;
    exec(QStringLiteral("ROLLBACK"));
    lastErrorCode_ = code;
    lastError_ = error;
    return false;
}

bool FormulaStore::addAll(const QList<Kept>& kept) {
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool added = std::all_of(kept.begin(), kept.end(), [this](const Kept& one) {
        return add(one.latex, one.how, one.atMs);
    });
    if (added && exec(QStringLiteral("COMMIT")))
        return true;
    return rollBack();
}

bool FormulaStore::setStarred(qint64 id, bool starred) {
    return retried(lastErrorCode_, [&] {
        QSqlQuery query(QSqlDatabase::database(connectionName_, false));
        query.prepare(QStringLiteral("UPDATE formulas SET starred = ? WHERE id = ?"));
        query.addBindValue(starred ? 1 : 0);
        query.addBindValue(id);
        if (query.exec())
            return true;
        return failed(query.lastError());
    });
}

std::optional<Entry> FormulaStore::remove(qint64 id) {
    std::optional<Entry> removed;
    retried(lastErrorCode_, [&] {
        removed.reset();
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        removed = entry(id);
        bool done = true;
        if (removed) {
            QSqlQuery query(QSqlDatabase::database(connectionName_, false));
            query.prepare(QStringLiteral("DELETE FROM formulas WHERE id = ?"));
            query.addBindValue(id);
            QSqlQuery picture(QSqlDatabase::database(connectionName_, false));
            picture.prepare(QStringLiteral("DELETE FROM thumbnails WHERE latex = ?"));
            picture.addBindValue(removed->latex);
            done = query.exec() && picture.exec();
            if (!done) {
                const QSqlError error =
                    query.lastError().isValid() ? query.lastError() : picture.lastError();
                failed(error);
            }
        }
        if (done && exec(QStringLiteral("COMMIT")))
            return true;
        const int code = lastErrorCode_;
        exec(QStringLiteral("ROLLBACK"));
        lastErrorCode_ = code;
        removed.reset();
        return false;
    });
    return removed;
}

bool FormulaStore::restore(const Entry& entry) {
    return retried(lastErrorCode_, [&] {
        QSqlQuery query(QSqlDatabase::database(connectionName_, false));
        query.prepare(QStringLiteral(
            "INSERT INTO formulas (id, latex, last_used, uses, how, starred) "
            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (latex) DO UPDATE SET "
            "uses = uses + excluded.uses, starred = max(starred, excluded.starred), "
            "how = CASE WHEN excluded.last_used > last_used THEN excluded.how ELSE how END, "
            "last_used = max(last_used, excluded.last_used)"));
        query.addBindValue(entry.id);
        query.addBindValue(entry.latex);
        query.addBindValue(entry.lastUsedMs);
        query.addBindValue(entry.uses);
        query.addBindValue(departureName(entry.how).toString());
        query.addBindValue(entry.starred ? 1 : 0);
        if (query.exec())
            return true;
        return failed(query.lastError());
    });
}

bool FormulaStore::clear() {
    return retried(lastErrorCode_, [&] {
        if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        if (exec(QStringLiteral("DELETE FROM formulas")) &&
            exec(QStringLiteral("DELETE FROM thumbnails")) && exec(QStringLiteral("COMMIT")))
            return true;
        const int code = lastErrorCode_;
        exec(QStringLiteral("ROLLBACK"));
        lastErrorCode_ = code;
        return false;
    });
}

std::optional<Entry> FormulaStore::entry(qint64 id) const {
    QSqlQuery select(QSqlDatabase::database(connectionName_, false));
    select.prepare(QStringLiteral("SELECT ") + wholeColumns() +
                   QStringLiteral(" FROM formulas WHERE id = ?"));
    select.addBindValue(id);
    if (select.exec() && select.next())
        return entryOf(select);
    return std::nullopt;
}

qint64 FormulaStore::count() const {
    QSqlQuery select(QSqlDatabase::database(connectionName_, false));
    if (select.exec(QStringLiteral("SELECT count(*) FROM formulas")) && select.next())
        return select.value(0).toLongLong();
    return -1;
}

QByteArray FormulaStore::thumbnail(const QString& latex) const {
    QSqlQuery select(QSqlDatabase::database(connectionName_, false));
    select.prepare(QStringLiteral("SELECT png FROM thumbnails WHERE latex = ?"));
    select.addBindValue(latex);
    if (select.exec() && select.next())
        return select.value(0).toByteArray();
    return {};
}

bool FormulaStore::storeThumbnail(const QString& latex, const QByteArray& png) {
    return retried(lastErrorCode_, [&] {
        QSqlQuery query(QSqlDatabase::database(connectionName_, false));
        query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO thumbnails (latex, png) VALUES (?, ?)"));
        query.addBindValue(latex);
        query.addBindValue(png);
        if (query.exec())
            return true;
        return failed(query.lastError());
    });
}

QString FormulaStore::integrityCheck() const {
    QSqlQuery select(QSqlDatabase::database(connectionName_, false));
    if (select.exec(QStringLiteral("PRAGMA integrity_check")) && select.next())
        return select.value(0).toString();
    return select.lastError().text();
}

} // namespace formulox::library
