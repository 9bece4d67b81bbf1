// FormulaStore's search: find() and what it takes to plan one.
#include "library/entryrows.h"
#include "library/formulastore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace formulox::library {
namespace {

// How many of the newest formulas a search reads in order before it asks the index.
constexpr int kNewestScanned = 4000;

// `piece` as a LIKE pattern that matches it anywhere, its wildcards taken literally.
QString likePattern(QStringView piece) {
    QString pattern = QStringLiteral("%");
    for (QChar c : piece) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}

// `piece` as an FTS5 string, its quotes doubled.
QString ftsString(QStringView piece) {
    return u'"' + piece.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QList<Entry> FormulaStore::find(QStringView query, Filter filter, int limit, Order order) const {
    // Each piece is looked for anywhere in the LaTeX, the same way by both plans below.
    QStringList pieces;
    QVariantList patterns;
    QStringList matched;
    for (QStringView piece : query.split(u' ', Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        pieces << QStringLiteral("latex LIKE ? ESCAPE '\\'");
        patterns << likePattern(piece);
        // The trigram index holds pieces of three characters or more.
        if (piece.size() >= 3)
            matched << ftsString(piece);
    }
    const QString starred = filter == Filter::Starred ? QStringLiteral("starred = 1") : QString();
    const QString orderBy = order == Order::StarredFirst
                                ? QStringLiteral(" ORDER BY starred DESC, last_used DESC, id DESC")
                                : QStringLiteral(" ORDER BY last_used DESC, id DESC");

    const auto run = [this](const QString& sql, const QVariantList& values, QList<Entry>& found) {
        QSqlQuery select(QSqlDatabase::database(connectionName_, false));
        select.setForwardOnly(true);
        select.prepare(sql);
        for (const QVariant& value : values)
            select.addBindValue(value);
        if (!select.exec()) {
            failed(select.lastError());
            return;
        }
        while (select.next())
            found << entryOf(select);
    };
    const auto where = [](const QStringList& conditions) {
        return conditions.isEmpty()
                   ? QString()
                   : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    };

    // First the newest formulas, in order: a piece found often fills the rows from there
    // without reading the index of every formula that holds it.
    QList<Entry> found;
    {
        QStringList conditions = pieces;
        QVariantList values = patterns;
        const QString newest =
            QStringLiteral("SELECT id, latex, last_used, uses, how, starred FROM formulas") +
            where(starred.isEmpty() ? QStringList() : QStringList{starred}) + orderBy +
            QStringLiteral(" LIMIT ?");
        values.prepend(kNewestScanned);
        values << limit;
        run(QStringLiteral("SELECT ") + listedColumns() + QStringLiteral(" FROM (") + newest +
                u')' + where(conditions) + orderBy + QStringLiteral(" LIMIT ?"),
            values, found);
    }
    if (found.size() >= limit || !beyondNewest(starred))
        return found;
    // A rare piece: the formulas the index finds, then in order.
    found.clear();
    QStringList conditions = pieces;
    QVariantList values = patterns;
    if (!matched.isEmpty()) {
        conditions.prepend(
            QStringLiteral("id IN (SELECT rowid FROM formulas_text WHERE formulas_text MATCH ?)"));
        values.prepend(matched.join(QStringLiteral(" AND ")));
    }
    if (!starred.isEmpty())
        conditions << starred;
    values << limit;
    // Without the index, every formula is read once in the table's order and the few found
    // sorted, rather than each looked up from the order's index.
    const QString from = QStringLiteral("SELECT ") + listedColumns() +
                         QStringLiteral(" FROM formulas") +
                         (matched.isEmpty() ? QStringLiteral(" NOT INDEXED") : QString());
    run(from + where(conditions) + orderBy + QStringLiteral(" LIMIT ?"), values, found);
    return found;
}

bool FormulaStore::beyondNewest(const QString& condition) const {
    QSqlQuery select(QSqlDatabase::database(connectionName_, false));
    select.prepare(QStringLiteral("SELECT 1 FROM formulas") +
                   (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                   QStringLiteral(" LIMIT 1 OFFSET ?"));
    select.addBindValue(kNewestScanned);
    // Unknown counts as more: the search reads everything then.
    return !select.exec() || select.next();
}

} // namespace formulox::library
