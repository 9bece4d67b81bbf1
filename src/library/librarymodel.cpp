#include "library/librarymodel.h"

#include "editor/spoken.h"

namespace formulox::library {

QString LibraryModel::spokenRow(const Entry& entry) {
    QString words = editor::spokenLatex(entry.latex);
    if (entry.starred)
        words += tr(", starred");
    if (entry.uses > 1)
        words += tr(", used %1 times").arg(entry.uses);
    return words;
}

void LibraryModel::setEntries(QList<Entry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int LibraryModel::rowOf(qint64 id) const {
    for (qsizetype row = 0; row < entries_.size(); ++row) {
        if (entries_[row].id == id)
            return int(row);
    }
    return -1;
}

int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry& entry = entries_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return entry.starred ? QStringLiteral("\u2605 ") + entry.latex : entry.latex;
    case Qt::ToolTipRole:
    case LatexRole:
        return entry.latex;
    case Qt::AccessibleTextRole:
        return spokenRow(entry);
    case IdRole:
        return entry.id;
    case StarredRole:
        return entry.starred;
    default:
        return {};
    }
}

} // namespace formulox::library
