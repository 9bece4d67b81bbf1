#include "editor/slotdrawing.h"

#include "editor/expression.h"
#include "editor/placeholders.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLine>
#include <cmath>

namespace formulox::editor {
namespace {

// Tells a mark's format from any other a layout holds.
constexpr int kSlotProperty = QTextFormat::UserProperty + 0x20DE;

// The width of a line that is not broken.
constexpr qreal kUnbroken = 1e6;

// How much of the highlight colour the fill takes, over the base.
constexpr qreal kTint = 0.25;

// A mark's format with the given letter spacing.
QTextCharFormat spacedFormat(qreal spacing) {
    QTextCharFormat format;
    format.setProperty(kSlotProperty, true);
    format.setForeground(Qt::transparent);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(spacing);
    return format;
}

// The advance of a mark in a line of `font`, before letter spacing: the space's, and whatever
// the square's font gives the square. Measured between two characters, as a mark stands in
// text: at the start of a line a fallback font may lay the square out as a character of its own.
qreal clusterWidth(const QFont& font) {
    const QString text = u'{' + kPlaceholderMark.toString() + u'}';
    QTextLayout layout(text, font);
    layout.setFormats(slotRanges(text, spacedFormat(0)));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kUnbroken);
    layout.endLayout();
    return line.cursorToX(int(1 + kPlaceholderMark.size())) - line.cursorToX(1);
}

// Fills `box` with the tint and outlines it.
void paintBox(QPainter& painter, const QRectF& box, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, slotFill(palette));
    painter.setPen(QPen(palette.color(QPalette::Text), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace

qreal slotBoxWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    return std::ceil(metrics.ascent() * 0.8 + 2 * std::max<qreal>(1, metrics.ascent() / 12));
}

QTextCharFormat slotFormat(const QFont& font, qreal boxWidth) {
    return spacedFormat((boxWidth < 0 ? slotBoxWidth(font) : boxWidth) - clusterWidth(font));
}

bool isSlotFormat(const QTextFormat& format) {
    return format.boolProperty(kSlotProperty);
}

QList<QTextLayout::FormatRange> slotRanges(QStringView text, const QTextCharFormat& format) {
    // The spacing goes on the space, which the text's own font draws. The square often comes
    // from a fallback font, laid out as a run of its own with no advance, where letter spacing
    // may be dropped; and as it is not seen, it is made small, so that the fallback font's
    // taller lines do not make the line taller when a mark comes in.
    QTextCharFormat square = format;
    square.setFontLetterSpacing(0);
    square.setFontPointSize(1);
    QList<QTextLayout::FormatRange> ranges;
    for (const qsizetype start : placeholdersWithin(text, 0, text.size())) {
        ranges.append({int(start), 1, format});
        ranges.append({int(start) + 1, int(kPlaceholderMark.size()) - 1, square});
    }
    return ranges;
}

QColor slotFill(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor tint = palette.color(QPalette::Highlight);
    const auto mix = [](int under, int over) { return qRound(under + (over - under) * kTint); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

QRectF slotBoxIn(const QRectF& cluster) {
    // Apart from the caret positions on both sides, and a little below the line's top and
    // above its bottom.
    const qreal side = std::max<qreal>(1, std::round(cluster.width() / 10));
    const qreal end = std::max<qreal>(1, std::round(cluster.height() / 10));
    return QRectF(std::round(cluster.left()) + side, std::round(cluster.top()) + end,
                  std::round(cluster.width()) - 2 * side, std::round(cluster.height()) - 2 * end);
}

void drawSlotBox(QPainter& painter, const QRectF& cluster, const QPalette& palette) {
    const QRectF box = slotBoxIn(cluster);
    if (box.width() >= 2 && box.height() >= 2)
        paintBox(painter, box, palette);
}

qreal slotBoxWidthToFit(const QString& text, const QFont& font, qreal width) {
    const qreal natural = slotBoxWidth(font);
    const qreal excess = SlotText(text, font).size().width() - width;
    const qsizetype marks = placeholdersWithin(text, 0, text.size()).size();
    if (excess <= 0 || marks == 0)
        return natural;
    const QFontMetricsF metrics(font);
    const qreal narrowest =
        std::max(metrics.horizontalAdvance(QLatin1Char(' ')), metrics.ascent() / 3) + 2;
    return std::max(narrowest, natural - std::ceil(excess / qreal(marks)));
}

SlotText::SlotText(const QString& text, const QFont& font, qreal width, qreal boxWidth)
    : layout_(text, font) {
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.setFormats(slotRanges(text, slotFormat(font, boxWidth)));
    layout_.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // A line takes its text only when given a width; unbroken text is measured after.
        line.setLineWidth(width < 0 ? kUnbroken : width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        size_.setWidth(std::max(size_.width(), line.naturalTextWidth()));
    }
    layout_.endLayout();
    size_.setHeight(y);
}

QList<QRectF> SlotText::boxes() const {
    QList<QRectF> found;
    const QString text = layout_.text();
    for (const qsizetype start : placeholdersWithin(text, 0, text.size())) {
        const QTextLine line = layout_.lineForTextPosition(int(start));
        const qreal before = line.cursorToX(int(start));
        const qreal after = line.cursorToX(int(start + kPlaceholderMark.size()));
        found.append(slotBoxIn(QRectF(QPointF(std::min(before, after), line.y()),
                                      QPointF(std::max(before, after), line.y() + line.height()))));
    }
    return found;
}

void SlotText::draw(QPainter& painter, const QPointF& topLeft, const QPalette& palette) const {
    layout_.draw(&painter, topLeft);
    for (const QRectF& box : boxes())
        paintBox(painter, box.translated(topLeft), palette);
}

} // namespace formulox::editor
