// Another program's connection to a library file, holding a lock on it while it lives.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace formulox::testing {

// Each holder opens its own SQLite connection, named "holder-1", "holder-2" and so on by a
// process-wide counter, so several holders can live at once; the lock lasts until the destructor
// rolls back.
class LibraryHolder {
public:
    enum Lock { Writing, Exclusive };
    LibraryHolder(const QString& path, Lock lock)
        : name_(QStringLiteral("holder-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // With a busy timeout of zero, a statement fails at once when another connection already
        // holds the file, so held() turns false instead of waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        const QStringList statements =
            lock == Writing
                ? QStringList{QStringLiteral("BEGIN IMMEDIATE")}
                : QStringList{QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"),
                              QStringLiteral("BEGIN EXCLUSIVE"),
                              QStringLiteral("UPDATE formulas SET uses = uses WHERE 0")};
        held_ = db.open();
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            // held_ stays true only while every step has succeeded; once it is false, the
            // short-circuit skips the remaining statements.
            held_ = held_ && query.exec(sql);
        }
    }
    ~LibraryHolder() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            // Rolling back ends the transaction and with it the lock.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool held() const { return held_; }

private:
    static inline int count_ = 0;
    QString name_;
    bool held_ = false;
};

} // namespace formulox::testing
