// Moving between the placeholder marks of the expression (the blanks a palette snippet leaves):
// which mark F4 and Shift+F4 select from a caret or selection, which marks a click may be on,
// and the messages that say where the move went.
//
// Positions are UTF-16 units, as in expression.h; a mark always takes two of them (the space
// and U+20DE). Each function reads the text once, without copying it.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::editor {

// One placeholder mark: where its space is, and which one it is among all the marks of the
// text (from 1, in reading order) out of `count`.
struct PlaceholderAt {
    qsizetype start = 0;
    qsizetype number = 0;
    qsizetype count = 0;

    friend bool operator==(const PlaceholderAt& a, const PlaceholderAt& b) {
        return a.start == b.start && a.number == b.number && a.count == b.count;
    }
};

// The first mark that is not wholly before the end of the selection from `start` to `end`
// (equal for a caret), so a selected mark is passed over and one the caret is in is taken;
// after the last mark, the first. Nothing when the text holds no mark.
std::optional<PlaceholderAt> nextPlaceholder(QStringView text, qsizetype start, qsizetype end);
// The last mark that is not wholly after the start of the selection; before the first mark,
// the last. Nothing when the text holds no mark.
std::optional<PlaceholderAt> previousPlaceholder(QStringView text, qsizetype start, qsizetype end);

// Right after a piece of `length` units was inserted at `start`: the first mark not wholly
// before the piece (forward), or the last not wholly after it (backward), going around the text,
// so the piece's own blanks come first. Nothing when the text holds no mark.
std::optional<PlaceholderAt> placeholderFromPiece(QStringView text, qsizetype start,
                                                  qsizetype length, bool forward);

// The mark whose space is at `position`, the one a caret there stands right before; nothing when
// no mark starts there. Only a caret before a mark costs a pass over the text.
std::optional<PlaceholderAt> placeholderStartingAt(QStringView text, qsizetype position);

// The starts of the marks whose space lies from `from` up to `to` (excluded), as the marks of one
// line of the field, which a click on that line may be on.
QList<qsizetype> placeholdersWithin(QStringView text, qsizetype from, qsizetype to);

namespace announce {
// A move selected `reached`: "Blank 2 of 3".
QString blankSelected(const PlaceholderAt& reached);
// A move found no mark to go to.
QString noBlankLeft();
} // namespace announce

} // namespace formulox::editor
