// The rows of the library window: the formulas found, each shown as its LaTeX (a star before a
// starred one) and named for screen readers in words: the formula read aloud, whether it is
// starred, and how often it was used. A long formula is shown and read by its start and its
// length (editor/excerpt.h), never laid out or read whole.
#pragma once

#include "library/formulastore.h"

#include <QAbstractListModel>

namespace formulox::library {

class LibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    // LatexRole: the LaTeX the row holds; WholeRole: whether that is all of it (Entry).
    enum Role { IdRole = Qt::UserRole + 1, LatexRole, WholeRole, StarredRole };

    using QAbstractListModel::QAbstractListModel;

    // The formula in words, a long one by its start and length; what a row says to a screen
    // reader.
    static QString spokenFormula(const Entry& entry);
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
