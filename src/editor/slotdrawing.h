// How a placeholder mark is drawn wherever text shows one: as a lightly tinted box with an
// outline, over a space widened to the box, in place of the font's U+20DE. The font's square
// is centred over the narrow space before it and spreads over the characters on both sides.
//
// The text keeps its characters: only the layout changes. Both units of a mark get slotFormat(),
// which hides the square; the space's letter spacing widens their one cluster, so the mark
// takes the box's width in the line and the caret's positions around it bound the box.
#pragma once

#include <QList>
#include <QRectF>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextLayout>

class QFont;
class QPainter;
class QPalette;

namespace formulox::editor {

// The format for the two units of a mark shown in `font`: the square transparent, the cluster
// `boxWidth` wide, slotBoxWidth(font) unless narrower is asked for. Marked as a mark's format
// by isSlotFormat().
QTextCharFormat slotFormat(const QFont& font, qreal boxWidth = -1);
bool isSlotFormat(const QTextFormat& format);
// The width a mark takes in a line of `font`: a little wider than tall digits are high.
qreal slotBoxWidth(const QFont& font);

// The ranges of `text` that take `format`: every mark, its space with `format`'s letter
// spacing, its square with none.
QList<QTextLayout::FormatRange> slotRanges(QStringView text, const QTextCharFormat& format);

// The fill inside a mark's box: the highlight colour, lightened over the base.
QColor slotFill(const QPalette& palette);
// Draws the box of a mark whose cluster spans `cluster` (from the caret before it to the caret
// after it, its line's height): inset from the caret positions so a caret stays visible.
void drawSlotBox(QPainter& painter, const QRectF& cluster, const QPalette& palette);
// The box drawSlotBox() draws for `cluster`, outline included.
QRectF slotBoxIn(const QRectF& cluster);

// The width of the boxes that lets `text` fit in one line of `width` in `font`: slotBoxWidth()
// when it fits as it is, else narrower, though still wider than the space.
qreal slotBoxWidthToFit(const QString& text, const QFont& font, qreal width);

// Text laid out with its marks as boxes, for a caption or a message.
class SlotText {
public:
    // `text` laid out in `font`, broken into lines no wider than `width` at word boundaries
    // where it can (one line when negative), its boxes `boxWidth` wide (slotBoxWidth(font)
    // when negative).
    SlotText(const QString& text, const QFont& font, qreal width = -1, qreal boxWidth = -1);

    QSizeF size() const { return size_; }
    // Draws the text with its top left corner at `topLeft` in the painter's pen, and its marks.
    void draw(QPainter& painter, const QPointF& topLeft, const QPalette& palette) const;
    // The boxes the marks are drawn in, relative to the top left corner.
    QList<QRectF> boxes() const;

private:
    QTextLayout layout_;
    QSizeF size_{0, 0};
};

} // namespace formulox::editor
