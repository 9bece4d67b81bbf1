/*
 * Turns MathJax's SVG into standalone picture files and works out their pixel sizes. standaloneSvg
 * puts the style's ink in place of currentColor and gives the root tag a size in points taken from
 * its viewBox. inkBounds and inkViewBox turn the ink found in a rendering into a viewBox, which
 * withViewBox then writes into the root tag. inkSearchSize and pngSize choose raster sizes within
 * the header's limits. Every style used here, whether read from settings or stored to them, first
 * goes through bounded().
 */
#include "export/imageexport.h"

#include "platform/usersettings.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace formulox::exporting {

namespace {

const QRegularExpression& rootTag() {
    // The \b keeps tags such as <svgx> from matching, and [^>]* stops the match at the first '>'
    // after <svg.
    static const QRegularExpression root(QStringLiteral(R"(<svg\b[^>]*>)"));
    return root;
}

// The root's start tag `start` with its size in points for a viewBox of `width` and `height`
// at `pointsPerUnit`, and nothing else that sizes or places it.
QString sizedRoot(QString start, double width, double height, double pointsPerUnit) {
    // This strips MathJax's ex-unit sizes and any style, so each attribute appears only once after
    // the insert below; withViewBox depends on this to add its own style.
    static const QRegularExpression sized(QStringLiteral(R"re(\s(width|height|style)="[^"]*")re"));
    start.remove(sized);
    // Offset 4 is just after "<svg". For example, a viewBox 2000 wide at 12 pt per em gives 2000 ×
    // 0.012 = 24pt.
    start.insert(4, QStringLiteral(" width=\"%1pt\" height=\"%2pt\"")
                        .arg(width * pointsPerUnit, 0, 'g', 6)
                        .arg(height * pointsPerUnit, 0, 'g', 6));
    return start;
}

// Keys of the picture style in the user's settings.
const QString kSizeKey = QStringLiteral("pictures/emPoints");
const QString kInkKey = QStringLiteral("pictures/ink");
const QString kWhiteKey = QStringLiteral("pictures/whiteBackground");
const QString kMarginKey = QStringLiteral("pictures/marginPixels");

const QRegularExpression& viewBoxAttribute() {
    static const QRegularExpression viewBox(QStringLiteral(R"re(\sviewBox="([^"]*)")re"));
    return viewBox;
}

} // namespace

PictureStyle PictureStyle::bounded() const {
    PictureStyle style = *this;
    // NaN fails the comparison, so it comes here and gets the default of 12; any other value below
    // 4 becomes 4. Infinity passes this test and is capped to 144 by the next line.
    if (!(style.emPoints >= kLeastEmPoints)) // also for a NaN
        style.emPoints = std::isnan(style.emPoints) ? PictureStyle().emPoints : kLeastEmPoints;
    style.emPoints = std::min(style.emPoints, kMostEmPoints);
    style.marginPixels = std::clamp(style.marginPixels, 0, kMostMargin);
    // An invalid colour falls back to black. Alpha is forced to 255 because name() writes #rrggbb
    // with no alpha.
    style.ink = style.ink.isValid() ? style.ink.toRgb() : PictureStyle().ink;
    style.ink.setAlpha(255);
    return style;
}

PictureStyle pictureStyleFrom(const platform::SettingsFile& settings) {
    PictureStyle style;
    bool ok = false;
    // A missing or non-numeric value leaves ok false, so the default stays. Values out of range
    // are clamped later by bounded().
    if (const double points = settings.value(kSizeKey).toDouble(&ok); ok)
        style.emPoints = points;
    if (const QColor ink(settings.value(kInkKey).toString()); ink.isValid())
        style.ink = ink;
    style.whiteBackground = settings.value(kWhiteKey, false).toBool();
    if (const int margin = settings.value(kMarginKey).toInt(&ok); ok)
        style.marginPixels = margin;
    return style.bounded();
}

void storePictureStyle(platform::SettingsFile& settings, const PictureStyle& style) {
    // Storing the bounded style means that reading it back with pictureStyleFrom gives an equal
    // style.
    const PictureStyle kept = style.bounded();
    settings.setValue(kSizeKey, kept.emPoints);
    settings.setValue(kInkKey, kept.ink.name());
    settings.setValue(kWhiteKey, kept.whiteBackground);
    settings.setValue(kMarginKey, kept.marginPixels);
}

QByteArray standaloneSvg(const QString& mathjaxSvg, const PictureStyle& style) {
    QString svg = mathjaxSvg;
    const QColor ink = style.bounded().ink;
    // Black and white are written by name, and any other colour as #rrggbb.
    svg.replace(QStringLiteral("currentColor"), ink == QColor(Qt::black)   ? QStringLiteral("black")
                                                : ink == QColor(Qt::white) ? QStringLiteral("white")
                                                                           : ink.name());
    const QRegularExpressionMatch tag = rootTag().match(svg);
    // Without a root tag, only the colour is changed: no XML declaration is added and no size is
    // set.
    if (!tag.hasMatch())
        return svg.toUtf8();
    QString start = tag.captured();
    const QStringList box =
        viewBoxAttribute().match(start).captured(1).split(u' ', Qt::SkipEmptyParts);
    // Only a viewBox of exactly four numbers sizes the root. For example, "0 -750 2000 1000" gives
    // a width of 2000 and a height of 1000.
    if (box.size() == 4)
        start = sizedRoot(start, box[2].toDouble(), box[3].toDouble(), style.pointsPerUnit());
    svg.replace(tag.capturedStart(), tag.capturedLength(), start);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + svg.toUtf8() + '\n';
}

QRectF inkViewBox(const QRect& ink, const QRectF& drawn, double pixelsPerUnit, double margin) {
    // When there is no ink, or the scale is zero, negative or NaN, the area that was drawn comes
    // back unchanged.
    if (ink.isEmpty() || !(pixelsPerUnit > 0))
        return drawn;
    // Pixels map back to units by dividing by the scale. For example, drawn.x = -500, ink.x = 50
    // and 0.1 pixels per unit give -500 + 500 = 0.
    const QRectF found(drawn.x() + ink.x() / pixelsPerUnit, drawn.y() + ink.y() / pixelsPerUnit,
                       ink.width() / pixelsPerUnit, ink.height() / pixelsPerUnit);
    return found.adjusted(-margin, -margin, margin, margin);
}

QRect inkBounds(const QImage& image) {
    // The conversion lets every row be read as QRgb values, whatever the source format.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // The bounds start inverted so that the first visible pixel sets them; right stays at -1 when
    // no pixel is visible.
    int left = pixels.width();
    int right = -1;
    int top = pixels.height();
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The corner points are inclusive, so a single pixel at (3,4) gives a 1×1 rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray withViewBox(const QByteArray& svg, const QRectF& box, const PictureStyle& style) {
    QString text = QString::fromUtf8(svg);
    const QRegularExpressionMatch tag = rootTag().match(text);
    if (!tag.hasMatch())
        return svg;
    QString start = tag.captured();
    const QString value = QStringLiteral("%1 %2 %3 %4")
                              .arg(box.x(), 0, 'g', 8)
                              .arg(box.y(), 0, 'g', 8)
                              .arg(box.width(), 0, 'g', 8)
                              .arg(box.height(), 0, 'g', 8);
    const QRegularExpressionMatch old = viewBoxAttribute().match(start);
    // Only the value is replaced, so the attribute keeps its place in the tag.
    if (old.hasMatch())
        start.replace(old.capturedStart(1), old.capturedLength(1), value);
    else
        start.insert(4, QStringLiteral(" viewBox=\"%1\"").arg(value));
    // This must run before the style is inserted, because sizedRoot removes any style attribute.
    start = sizedRoot(start, box.width(), box.height(), style.pointsPerUnit());
    // MathJax's baseline is at 0: what lies below it goes below the line of text.
    const double depth = (box.y() + box.height()) * style.pointsPerUnit();
    start.insert(4, QStringLiteral(" style=\"vertical-align: %1pt\"").arg(-depth, 0, 'g', 6));
    if (style.whiteBackground) {
        // Appending to the start tag makes the rect the first child, so it is painted under the
        // formula.
        start +=
            QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"white\"/>")
                .arg(box.x(), 0, 'g', 8)
                .arg(box.y(), 0, 'g', 8)
                .arg(box.width(), 0, 'g', 8)
                .arg(box.height(), 0, 'g', 8);
    }
    text.replace(tag.capturedStart(), tag.capturedLength(), start);
    return text.toUtf8();
}

std::optional<QSize> inkSearchSize(QSizeF viewBox) {
    const double width = viewBox.width();
    const double height = viewBox.height();
    // NaN fails the > 0 tests, and the isfinite checks rule out infinity.
    if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    // The scale is the smallest of three: the PNG's 0.048 pixels per unit, the scale that keeps
    // the area within kInkSearchPixels, and the scale that keeps each side within kMaxImageSide. A
    // 2000×1000 viewBox stays at 0.048, giving 96×48.
    const double scale = std::min({kImageScale * kImageEmPixels / 1000.0,
                                   std::sqrt(kInkSearchPixels / (width * height)),
                                   kMaxImageSide / width, kMaxImageSide / height});
    // Each side is at least one pixel, even for a very thin viewBox.
    return QSize(std::max(1, int(std::ceil(width * scale))),
                 std::max(1, int(std::ceil(height * scale))));
}

std::optional<QSize> pngSize(QSizeF viewBox) {
    // 2 × 24 / 1000 = 0.048 pixels per unit. For example, 2050×1010 rounds up to 99×49.
    const double scale = kImageScale * kImageEmPixels / 1000.0;
    const double width = std::ceil(viewBox.width() * scale);
    const double height = std::ceil(viewBox.height() * scale);
    // Also false for a NaN; an infinite side passes none of the limits.
    if (!(width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
          width * height <= kMaxImagePixels))
        return std::nullopt;
    return QSize(int(width), int(height));
}

// The check ignores letter case, so "a.PNG" gives Png; a name with no such ending gives Unknown.
ImageFormat imageFormatOf(QStringView fileName) {
    if (fileName.endsWith(u".png", Qt::CaseInsensitive))
        return ImageFormat::Png;
    if (fileName.endsWith(u".svg", Qt::CaseInsensitive))
        return ImageFormat::Svg;
    return ImageFormat::Unknown;
}

} // namespace formulox::exporting
