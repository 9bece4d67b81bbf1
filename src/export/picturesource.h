// A picture of a formula carries its LaTeX, so that pasting or dropping the picture into the
// field gives the formula back.
//
// A PNG holds it in an iTXt chunk with the keyword "LaTeX" (uncompressed UTF-8, right after
// the header chunk); an SVG in its <metadata>, as the text of a <latex> element of Formulox's
// namespace, with a <title> (the formula in words) and a <desc> (its LaTeX) for programs that
// read pictures aloud. Reading never loads anything a picture refers to, and gives up on
// anything malformed.
#pragma once

#include "editor/pastedcontent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

class QMimeData;

namespace formulox::exporting {

// The clipboard and drag formats of a picture.
inline constexpr QStringView kPngType = u"image/png";
inline constexpr QStringView kSvgType = u"image/svg+xml";

// `png` with `latex` in an iTXt chunk; `png` unchanged when it is no PNG.
QByteArray pngWithSource(const QByteArray& png, QStringView latex);
// `svg` with `latex` in its metadata, and `words` as its title; unchanged without a root tag.
QByteArray svgWithSource(const QByteArray& svg, QStringView latex, QStringView words);

// What a paste or a drop of `data` finds in pictures: none offered, a picture without a
// formula, or the formula's LaTeX; or a picture refused, and why. Pictures larger than
// kMaximumPictureBytes are not read, nor SVG whose elements nest deeper than kMaximumSvgDepth
// or number more than kMaximumSvgElements before the formula: reading a deeper one takes
// memory for every level, gigabytes for a picture within the size allowed.
using PictureSource = editor::PastedPicture;
inline constexpr qsizetype kMaximumPictureBytes = 64 << 20;
inline constexpr int kMaximumSvgDepth = 256;
inline constexpr qint64 kMaximumSvgElements = 100'000;
PictureSource pictureSource(const QMimeData& data);

// The LaTeX a picture carries, or nothing; an SVG beyond the limits above is refused.
std::optional<QString> sourceInPng(QByteArrayView png);
PictureSource sourceInSvg(QByteArrayView svg);
// Whether `data` offers a picture pictureSource() reads, judged by its formats and file names
// alone, without reading it.
bool mayHoldPicture(const QMimeData& data);
// The two, for the expression field.
editor::PictureReader pictureReader();

} // namespace formulox::exporting
