// The formula as a picture: MathJax's SVG made into a file of its own, the size of its PNG,
// and which of the two a file name asks for.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::preview {

// A picture's own scale, apart from the preview's: 24 pixels an em at 1×, and a PNG is drawn at
// twice that, so it stays crisp on a slide.
inline constexpr double kImageEmPixels = 24.0;
inline constexpr double kImageScale = 2.0;

// The size a picture lands at in a document that honours units: an em of the formula is 12 pt,
// as body text is. The SVG gives its width and height in points; the PNG says its resolution.
inline constexpr double kEmPoints = 12.0;
inline constexpr double kPointsPerViewBoxUnit = kEmPoints / 1000.0;
// The PNG's pixels per inch and per metre: its pixels per em, over an em's length.
inline constexpr double kImageDotsPerInch = kImageScale * kImageEmPixels / (kEmPoints / 72.0);
inline constexpr double kImageDotsPerMetre = kImageDotsPerInch / 0.0254;

// MathJax's SVG as a standalone file: an XML declaration, black ink where MathJax leaves the
// colour to the page (currentColor), the viewBox kept and the size in points (kEmPoints an em)
// instead of MathJax's ex units, which only mean something inside a page of text. The
// vertical-align style that places the formula on a line of text is dropped.
QByteArray standaloneSvg(const QString& mathjaxSvg);

// MathJax's box is where its layout puts the formula, but some ink reaches past it (the tip of
// a \vec arrow, the hook of a J): a picture is cropped to the ink instead. The ink is looked
// for kInkSearch units (thousandths of an em) around the box, and kInkMargin units are kept
// around it: 2 pixels at 1×.
inline constexpr double kInkSearch = 500;
inline constexpr double kInkMargin = 2.0 * 1000.0 / kImageEmPixels;
// The viewBox that holds the ink found at the pixels `ink` of a picture of the area `drawn`
// (in the SVG's units) rendered at `pixelsPerUnit`, with kInkMargin around it; `drawn` when
// there is no ink.
QRectF inkViewBox(const QRect& ink, const QRectF& drawn, double pixelsPerUnit);
// The smallest rectangle that holds every pixel of `image` that is not wholly transparent;
// empty when there is none.
QRect inkBounds(const QImage& image);
// A standalone SVG made to show `box`: its root's viewBox, and its width and height in points.
QByteArray withViewBox(const QByteArray& svg, const QRectF& box);

// The largest picture drawn: memory and drawing time grow with its pixels.
inline constexpr double kMaxImagePixels = 16e6;
inline constexpr int kMaxImageSide = 32767;

// The PNG's size in pixels for a formula whose SVG has `viewBox` (MathJax's thousandths of an
// em), rounded up so no ink is cut off; none when the viewBox is not a finite, non-empty size
// or the picture would pass the limits above.
std::optional<QSize> pngSize(QSizeF viewBox);

enum class ImageFormat { Png, Svg, Unknown };

// A formula's picture: the standalone SVG, its PNG when asked for, or why there is none.
struct Picture {
    QByteArray svg;
    QByteArray png;
    QString problem;
};

// What a file name asks for, by its extension (any letter case).
ImageFormat imageFormatOf(QStringView fileName);

} // namespace formulox::preview
