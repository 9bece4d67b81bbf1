// Rules for content that arrives from outside the program, by a paste or a drop: how long the
// expression may grow, and how much markup is worth reading when no plain text is offered.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

class QMimeData;

namespace formulox::editor {

// The longest expression a paste or a drop may produce, in UTF-16 units: what the field lays out
// within a few tens of milliseconds a key on a single line (Qt lays a whole paragraph out again
// at every key, a cost that grows with its length).
inline constexpr qsizetype kMaximumLength = 300'000;
// Markup is only read up to this many bytes and this depth of nested elements; parsing beyond
// either takes seconds to minutes.
inline constexpr qsizetype kMaximumHtmlBytes = 4'000'000;
inline constexpr int kMaximumHtmlDepth = 256;

// How many units a paste may add to a text of `length` units when it replaces `replaced` of
// them.
qsizetype roomFor(qsizetype length, qsizetype replaced);

// True when `utf8Bytes` bytes of UTF-8 hold more than `room` UTF-16 units for certain: every
// unit takes at most three bytes, so the size alone decides, before anything is decoded.
bool certainlyLongerThan(qsizetype utf8Bytes, qsizetype room);

// True when elements in `html` nest more than `depth` deep. Elements without content (such as
// <br> and <img>), comments and declarations do not nest; an element that the next of its kind
// closes implicitly (<p>, <li>, table cells) does not nest in another of its kind.
bool nestsDeeperThan(QStringView html, int depth);

// Line breaks of any convention ("\r\n", "\r", U+2028, U+2029) as "\n".
QString withUnixLineBreaks(QString text);

// What the user is told when content is refused. `size` describes the offered content, such
// as "1,200,000 characters" or "5.2 MB".
QString tooLongMessage(const QString& size);
QString tooComplexMessage();
QString characterCount(qsizetype units);
QString byteCount(qsizetype bytes);

// What a paste or a drop finds in pictures: none offered, a picture without a formula, or the
// formula's LaTeX; or a picture that was not read, and why, in words.
struct PastedPicture {
    bool picture = false;
    std::optional<QString> latex;
    QString refusal;
};

// How the field reads the pictures pasted or dropped into it, handed in by whoever knows
// pictures: whether content may hold one, judged by its formats and file names alone, and what
// it holds. Without one, pictures are not read.
struct PictureReader {
    std::function<bool(const QMimeData&)> mayHoldPicture;
    std::function<PastedPicture(const QMimeData&)> read;
};

} // namespace formulox::editor
