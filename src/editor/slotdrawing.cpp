#include "editor/slotdrawing.h"

#include "editor/expression.h"
#include "editor/placeholders.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace formulox::editor {
namespace {

// Tells a mark's format from any other a layout holds.
constexpr int kSlotProperty = QTextFormat::UserProperty + 0x20DE;

// How much of the highlight colour the fill takes, over the base.
constexpr qreal kTint = 0.25;

// The cluster's advance in the line, before any letter spacing.
qreal spaceWidth(const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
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

QTextCharFormat slotFormat(const QFont& font) {
    QTextCharFormat format;
    format.setProperty(kSlotProperty, true);
    format.setForeground(Qt::transparent);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // Letter spacing goes after the last glyph of the cluster, the square: the space keeps
    // its own advance.
    format.setFontLetterSpacing(slotBoxWidth(font) - spaceWidth(font));
    return format;
}

bool isSlotFormat(const QTextFormat& format) {
    return format.boolProperty(kSlotProperty);
}

QList<QTextLayout::FormatRange> slotRanges(QStringView text, const QTextCharFormat& format) {
    QList<QTextLayout::FormatRange> ranges;
    for (const qsizetype start : placeholdersWithin(text, 0, text.size()))
        ranges.append({int(start), int(kPlaceholderMark.size()), format});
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

} // namespace formulox::editor
