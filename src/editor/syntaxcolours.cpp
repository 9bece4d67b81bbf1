#include "editor/syntaxcolours.h"

#include "layout/contrast.h"

namespace formulox::editor {
namespace {

using layout::contrastRatio;
using layout::kMinimumContrast;
using layout::mixed;
using layout::readableOn;

// A colour with transparency (Qt's placeholder text is the text colour half transparent) as
// it shows over `background`.
QColor opaqueOver(const QColor& colour, const QColor& background) {
    return mixed(background, colour, colour.alphaF());
}

} // namespace

SyntaxColours syntaxColours(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = opaqueOver(palette.color(QPalette::Active, QPalette::Text), base);
    const auto readable = [&](const QColor& colour) {
        return readableOn(opaqueOver(colour, base), base, text);
    };
    SyntaxColours colours;
    colours.command = readable(palette.color(QPalette::Active, QPalette::Link));
    colours.prose = readable(palette.color(QPalette::Active, QPalette::LinkVisited));
    colours.comment = readable(mixed(text, base, 0.5));
    colours.unmatched = readable(QColor(0xe0, 0x1b, 0x24));
    // The highlight's tint, lighter until the text on it is readable.
    const QColor highlight = opaqueOver(palette.color(QPalette::Active, QPalette::Highlight), base);
    for (double share = 0.3; share > 0.0; share -= 0.05) {
        colours.pairBackground = mixed(base, highlight, share);
        if (contrastRatio(text, colours.pairBackground) >= kMinimumContrast)
            break;
    }
    return colours;
}

} // namespace formulox::editor
