/*
 * Finds placeholder marks with one indexOf scan per call, so each answer carries the mark's number
 * and the total. The moves forward and back, whether from a caret, a selection or an inserted
 * piece, all run through placeholderToward, which wraps around the ends of the text.
 */
#include "editor/placeholders.h"

#include "editor/expression.h"

#include <algorithm>

namespace formulox::editor {
namespace {

enum class Toward { Next, Previous };

// One pass over the marks: the total, and the one the move goes to.
std::optional<PlaceholderAt> placeholderToward(QStringView text, qsizetype start, qsizetype end,
                                               Toward toward) {
    // A selection may run either way.
    const auto [from, to] = std::minmax(start, end);
    const qsizetype length = kPlaceholderMark.size();
    qsizetype count = 0;
    qsizetype last = -1;
    std::optional<PlaceholderAt> found;
    for (qsizetype at = text.indexOf(kPlaceholderMark); at >= 0;
         at = text.indexOf(kPlaceholderMark, at + length)) {
        ++count;
        last = at;
        // Example, with marks at 4 and 10: next from a caret at 5 is mark 1, and next from the
        // selection 4..6 is mark 2. Previous from 10 keeps overwriting and ends on mark 1.
        if (toward == Toward::Next ? (!found && at + length > to) : at < from)
            found = PlaceholderAt{at, count, 0};
    }
    if (count == 0)
        return std::nullopt;
    // Around the end: the first mark going forward, the last going back.
    if (!found) {
        found = toward == Toward::Next ? PlaceholderAt{text.indexOf(kPlaceholderMark), 1, 0}
                                       : PlaceholderAt{last, count, 0};
    }
    // The total is known only after the scan, so it is filled in last.
    found->count = count;
    return found;
}

} // namespace

std::optional<PlaceholderAt> nextPlaceholder(QStringView text, qsizetype start, qsizetype end) {
    return placeholderToward(text, start, end, Toward::Next);
}

std::optional<PlaceholderAt> previousPlaceholder(QStringView text, qsizetype start, qsizetype end) {
    return placeholderToward(text, start, end, Toward::Previous);
}

std::optional<PlaceholderAt> placeholderFromPiece(QStringView text, qsizetype start,
                                                  qsizetype length, bool forward) {
    return forward ? nextPlaceholder(text, start, start)
                   : previousPlaceholder(text, start + length, start + length);
}

std::optional<PlaceholderAt> placeholderStartingAt(QStringView text, qsizetype position) {
    // A position equal to the size passes the bounds check but fails the mark check, because its
    // slice is empty.
    if (position < 0 || position > text.size() ||
        !text.sliced(position).startsWith(kPlaceholderMark))
        return std::nullopt;
    // An earlier mark ending past `position` would put U+20DE where this mark's space is, so Next
    // finds this mark, with its number.
    return placeholderToward(text, position, position, Toward::Next);
}

QList<qsizetype> placeholdersWithin(QStringView text, qsizetype from, qsizetype to) {
    QList<qsizetype> starts;
    // A mark starting before `to` is listed even if it ends after it.
    for (qsizetype at = text.indexOf(kPlaceholderMark, std::max<qsizetype>(from, 0));
         at >= 0 && at < to; at = text.indexOf(kPlaceholderMark, at + kPlaceholderMark.size()))
        starts.append(at);
    return starts;
}

namespace announce {

QString blankSelected(const PlaceholderAt& reached) {
    return QStringLiteral("Blank %1 of %2").arg(reached.number).arg(reached.count);
}

QString noBlankLeft() {
    return QStringLiteral("No blank left");
}

} // namespace announce

} // namespace formulox::editor
