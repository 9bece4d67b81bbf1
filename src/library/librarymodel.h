// The rows of the library window: the formulas found, each shown as its LaTeX (a star before a
// starred one) and named for screen readers in words: the formula read aloud, whether it is
// starred, and how often it was used.
#pragma once

#include "library/formulastore.h"

#include <QAbstractListModel>

namespace formulox::library {

class LibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, LatexRole, StarredRole };

    using QAbstractListModel::QAbstractListModel;

    // What a row says to a screen reader.
    static QString spokenRow(const Entry& entry);

    void setEntries(QList<Entry> entries);
    const QList<Entry>& entries() const { return entries_; }
    // The row of the entry with `id`, or -1.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Entry> entries_;
};

} // namespace formulox::library
