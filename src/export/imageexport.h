// The formula as a picture: MathJax's SVG made into a file of its own, the size of its PNG,
// and which of the two a file name asks for.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::platform {
class SettingsFile;
}

namespace formulox::exporting {

// A picture's own scale, apart from the preview's: 24 pixels an em at 1×, and a PNG is drawn at
// twice that, so it stays crisp on a slide.
inline constexpr double kImageEmPixels = 24.0;
inline constexpr double kImageScale = 2.0;

// How pictures are drawn, as the user chose in Picture Settings (remembered): by default an em
// of the formula lands at 12 pt in a document that honours units, as body text does (the SVG
// gives its width and height in points, the PNG says its resolution), black on a transparent
// ground, 2 pixels (at 1×) around the ink.
struct PictureStyle {
    static constexpr double kLeastEmPoints = 4.0;
    static constexpr double kMostEmPoints = 144.0;
    static constexpr int kMostMargin = 50;

    double emPoints = 12.0;
    QColor ink = QColor(Qt::black);
    bool whiteBackground = false; // else transparent
    int marginPixels = 2;

    double pointsPerUnit() const { return emPoints / 1000.0; } // a viewBox unit, in points
    // The PNG's pixels per inch and per metre: its pixels per em, over an em's length.
    double dotsPerInch() const { return kImageScale * kImageEmPixels / (emPoints / 72.0); }
    double dotsPerMetre() const { return dotsPerInch() / 0.0254; }
    double marginUnits() const { return marginPixels * 1000.0 / kImageEmPixels; }
    // Within the bounds above, the colour opaque.
    PictureStyle bounded() const;
    friend bool operator==(const PictureStyle& a, const PictureStyle& b) {
        return a.emPoints == b.emPoints && a.ink == b.ink &&
               a.whiteBackground == b.whiteBackground && a.marginPixels == b.marginPixels;
    }
};

// The style kept in `settings` (the defaults for what is missing or unreadable), and keeping one.
PictureStyle pictureStyleFrom(const platform::SettingsFile& settings);
void storePictureStyle(platform::SettingsFile& settings, const PictureStyle& style);

// MathJax's SVG as a standalone file: an XML declaration, the style's ink where MathJax leaves
// the colour to the page (currentColor), the viewBox kept and the size in points instead of
// MathJax's ex units, which only mean something inside a page of text.
QByteArray standaloneSvg(const QString& mathjaxSvg, const PictureStyle& style = {});

// MathJax's box is where its layout puts the formula, but some ink reaches past it (the tip of
// a \vec arrow, the hook of a J): a picture is cropped to the ink instead. The ink is looked
// for kInkSearch units (thousandths of an em) around the box, and the style's margin is kept
// around it.
inline constexpr double kInkSearch = 500;
// The viewBox that holds the ink found at the pixels `ink` of a picture of the area `drawn`
// (in the SVG's units) rendered at `pixelsPerUnit`, with `margin` units around it; `drawn`
// when there is no ink.
QRectF inkViewBox(const QRect& ink, const QRectF& drawn, double pixelsPerUnit,
                  double margin = PictureStyle().marginUnits());
// The smallest rectangle that holds every pixel of `image` that is not wholly transparent;
// empty when there is none.
QRect inkBounds(const QImage& image);
// A standalone SVG made to show `box`: its root's viewBox, its width and height in points, the
// baseline (MathJax's, at 0 in its viewBox) as its vertical-align, so that text placing the
// picture inline sets it on the line, and the style's white ground when it has one.
QByteArray withViewBox(const QByteArray& svg, const QRectF& box, const PictureStyle& style = {});

// The largest picture drawn: memory and drawing time grow with its pixels.
inline constexpr double kMaxImagePixels = 16e6;
inline constexpr int kMaxImageSide = 32767;

// The PNG's size in pixels for a formula whose SVG has `viewBox` (MathJax's thousandths of an
// em), rounded up so no ink is cut off; none when the viewBox is not a finite, non-empty size
// or the picture would pass the limits above.
std::optional<QSize> pngSize(QSizeF viewBox);

// The ink is looked for in a picture of at most this many pixels (as many as a PNG may have):
// at the PNG's scale unless that is larger, so that an SVG too large for a PNG still finds its
// ink.
inline constexpr double kInkSearchPixels = kMaxImagePixels;
// The size of that picture for `viewBox`, or none for a viewBox that is not a finite,
// non-empty size.
std::optional<QSize> inkSearchSize(QSizeF viewBox);

enum class ImageFormat { Png, Svg, Unknown };

// A formula's picture: the standalone SVG, its PNG when asked for, or why there is none.
struct Picture {
    QByteArray svg;
    QByteArray png;
    QString problem;
};

// What a file name asks for, by its extension (any letter case).
ImageFormat imageFormatOf(QStringView fileName);

} // namespace formulox::exporting
