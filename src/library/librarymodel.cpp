/*
 * Turns the entries a search found into list rows. Each role reads one field of an Entry, and the
 * text shown, the tooltip and the spoken name are all built from the entry's LaTeX together with
 * its whole length. That way a row holding only the start of a formula still reports the full
 * length. setEntries resets the model, so views drop their current index and selection and must
 * set them again.
 */
#include "library/librarymodel.h"

#include "editor/excerpt.h"
#include "editor/spoken.h"

namespace formulox::library {
namespace {

// The length of the entry's whole LaTeX.
qsizetype lengthOf(const Entry& entry) {
    // A whole entry stores -1 as its length, so the size of its text is used. A row holding only
    // the start of a 5000-character formula gives 5000, not the size of the part it holds.
    return entry.isWhole() ? entry.latex.size() : entry.length;
}

} // namespace

QString LibraryModel::spokenFormula(const Entry& entry) {
    return editor::spokenExcerpt(entry.latex, lengthOf(entry));
}

// The starred note comes before the use count. A formula used once says nothing of its uses.
QString LibraryModel::spokenRow(const Entry& entry) {
    QString words = spokenFormula(entry);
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
    // A row past the end of entries_ gives an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry& entry = entries_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return entry.starred
                   ? QStringLiteral("\u2605 ") + editor::excerpt(entry.latex, lengthOf(entry))
                   : editor::excerpt(entry.latex, lengthOf(entry));
    case Qt::ToolTipRole:
        return editor::excerpt(entry.latex, lengthOf(entry));
    case LatexRole:
        return entry.latex;
    case WholeRole:
        return entry.isWhole();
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
