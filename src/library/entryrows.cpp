#include "library/entryrows.h"

#include <QSqlQuery>
#include <QVariant>

namespace formulox::library {

QString wholeColumns() {
    return QStringLiteral("id, latex, last_used, uses, how, starred, -1");
}

QString listedColumns() {
    // SQLite counts characters, not UTF-16 units: a start never ends in half a pair. Each
    // function reads the whole text again: length() is asked once.
    return QStringLiteral("id, substr(latex, 1, %1), last_used, uses, how, starred, length(latex)")
        .arg(kListedLength);
}

Entry entryOf(const QSqlQuery& row) {
    Entry entry;
    entry.id = row.value(0).toLongLong();
    entry.latex = row.value(1).toString();
    entry.lastUsedMs = row.value(2).toLongLong();
    entry.uses = row.value(3).toInt();
    entry.how = departureNamed(row.value(4).toString()).value_or(Departure::LaTeX);
    entry.starred = row.value(5).toBool();
    const qint64 length = row.value(6).toLongLong();
    entry.length = length > kListedLength ? length : -1;
    return entry;
}

} // namespace formulox::library
