/*
 * Turns MathJax's SVG into a file of its own, works out the pixel size of its PNG, and picks a
 * picture format from a file name. standaloneSvg rewrites only the root <svg> tag, sizing it from
 * the viewBox's width and height times kPixelsPerViewBoxUnit.
 */
#include "preview/imageexport.h"

#include "preview/previewlayout.h"

#include <QRegularExpression>
#include <cmath>

namespace formulox::preview {

QByteArray standaloneSvg(const QString& mathjaxSvg) {
    static const QRegularExpression root(QStringLiteral(R"(<svg\b[^>]*>)"));
    static const QRegularExpression viewBox(QStringLiteral(R"re(\sviewBox="([^"]*)")re"));
    static const QRegularExpression sized(QStringLiteral(R"re(\s(width|height|style)="[^"]*")re"));
    QString svg = mathjaxSvg;
    svg.replace(QStringLiteral("currentColor"), QStringLiteral("black"));
    const QRegularExpressionMatch tag = root.match(svg);
    // Without a root tag the text comes back as it was, with no XML declaration added.
    if (!tag.hasMatch())
        return svg.toUtf8();
    QString start = tag.captured();
    const QStringList box = viewBox.match(start).captured(1).split(u' ', Qt::SkipEmptyParts);
    if (box.size() == 4) {
        start.remove(sized);
        const double scale = kPixelsPerViewBoxUnit;
        // Index 4 is just after "<svg", so the new width and height come first among the root's
        // attributes, each written with six significant digits.
        start.insert(4, QStringLiteral(" width=\"%1\" height=\"%2\"")
                            .arg(box[2].toDouble() * scale, 0, 'g', 6)
                            .arg(box[3].toDouble() * scale, 0, 'g', 6));
    }
    svg.replace(tag.capturedStart(), tag.capturedLength(), start);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + svg.toUtf8() + '\n';
}

std::optional<QSize> pngSize(QSizeF viewBox) {
    const double scale = kImageScale * kPixelsPerViewBoxUnit;
    // Rounding up keeps partial pixels: a side of 1000.2 pixels gets 1001.
    const double width = std::ceil(viewBox.width() * scale);
    const double height = std::ceil(viewBox.height() * scale);
    // Also false for a NaN; an infinite side passes none of the limits.
    if (!(width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
          width * height <= kMaxImagePixels))
        return std::nullopt;
    return QSize(int(width), int(height));
}

ImageFormat imageFormatOf(QStringView fileName) {
    if (fileName.endsWith(u".png", Qt::CaseInsensitive))
        return ImageFormat::Png;
    if (fileName.endsWith(u".svg", Qt::CaseInsensitive))
        return ImageFormat::Svg;
    return ImageFormat::Unknown;
}

} // namespace formulox::preview
