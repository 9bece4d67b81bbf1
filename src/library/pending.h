// Formulas kept while the library could not take them: another program held it locked, or it
// could not be used at all, or Formulox was quitting before the library was free. They wait
// in a file beside the library (the library's name with "-pending"), one JSON object a line,
// appended without touching the database, and join the library the next time it can take
// them. Processes that append and the one that takes are kept apart by a lock on the file
// (flock), so that no formula is appended to a file already read.
#pragma once

#include "export/departure.h"

#include <QList>
#include <QString>
#include <functional>

namespace formulox::library {

using exporting::Departure;

// A formula that left Formulox as `how` at `atMs` (milliseconds since the epoch, UTC).
struct Kept {
    QString latex;
    Departure how = Departure::LaTeX;
    qint64 atMs = 0;

    friend bool operator==(const Kept& a, const Kept& b) {
        return a.latex == b.latex && a.how == b.how && a.atMs == b.atMs;
    }
};

// Where the formulas waiting for the library at `libraryPath` are kept.
QString pendingPath(const QString& libraryPath);

// Appends `kept` to the file at `path`, synced to the disk; why it could not, in words, or an
// empty string.
QString appendPending(const QString& path, const QList<Kept>& kept);

// Hands every formula waiting at `path` to `merge`, which returns whether they are in the
// library now; only then are they removed. False when some are still waiting (`merge`
// refused them, or the file could not be read). A take interrupted midway leaves the
// formulas to the next one.
bool takePending(const QString& path, const std::function<bool(const QList<Kept>&)>& merge);

} // namespace formulox::library
