#include "library/entryrows.h"

#include <QSqlQuery>
#include <QVariant>

namespace formulox::library {

QString wholeColumns() {
    return QStringLiteral("id, latex, last_used, uses, how, starred, -1");
}

QString listedColumns() {
    // SQLite counts characters, not UTF-16 units: a start never ends in half a pair.
    return QStringLiteral("id, substr(latex, 1, %1), last_used, uses, how, starred, "
                          "CASE WHEN length(latex) > %1 THEN length(latex) ELSE -1 END")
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
    entry.length = row.value(6).toLongLong();
    return entry;
}

} // namespace formulox::library
