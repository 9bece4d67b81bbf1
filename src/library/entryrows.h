// How the store's queries read a formula's row into an Entry: with its whole LaTeX, or, for the
// rows a search lists, with the start of a long one and its length.
#pragma once

#include "library/formulastore.h"

class QSqlQuery;

namespace formulox::library {

// The columns entryOf() reads, to select from the formulas table or from a query of its
// columns: the whole LaTeX ...
QString wholeColumns();
// ... or, for a formula of more than kListedLength characters, its start and its length (the
// whole one's is read, and kept for a longer one only).
QString listedColumns();

Entry entryOf(const QSqlQuery& row);

} // namespace formulox::library
