#include "editor/syntaxcolours.h"

#include <algorithm>
#include <cmath>

namespace formulox::editor {
namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// `from` moved a `share` of the way to `to`, channel by channel.
QColor mixed(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](float x, float y) { return x + (y - x) * float(share); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

// A colour with transparency (Qt's placeholder text is the text colour half transparent) as
// it shows over `background`.
QColor opaqueOver(const QColor& colour, const QColor& background) {
    return mixed(background, colour, colour.alphaF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, const QColor& toward) {
    constexpr int kSteps = 32;
    for (int step = 0; step < kSteps; ++step) {
        const QColor candidate = mixed(colour, toward, double(step) / kSteps);
        if (contrastRatio(candidate, background) >= kMinimumContrast)
            return candidate;
    }
    return toward.toRgb();
}

QColor focusRingColour(const QColor& accent, const QColor& inside, const QColor& outside) {
    const auto leastContrast = [&](const QColor& colour) {
        return std::min(contrastRatio(colour, inside), contrastRatio(colour, outside));
    };
    constexpr int kSteps = 32;
    QColor best = accent.toRgb();
    for (int step = 0; step <= kSteps; ++step) {
        for (const QColor& end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor candidate = mixed(accent, end, double(step) / kSteps);
            if (leastContrast(candidate) >= kMinimumContrast)
                return candidate;
            if (leastContrast(candidate) > leastContrast(best))
                best = candidate;
        }
    }
    return best;
}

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
