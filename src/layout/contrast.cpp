/*
 * Computes WCAG relative luminance from sRGB channels and the contrast ratio from it. readableOn
 * and focusRingColour both mix a colour toward a target in 32 steps until the ratio reaches
 * kMinimumContrast. readableOn walks toward one given colour. focusRingColour tries black and then
 * white at each step and keeps the best candidate in case none passes.
 */
#include "layout/contrast.h"

#include <algorithm>
#include <cmath>

namespace formulox::layout {
namespace {

double linear(double channel) {
    // Undoes the sRGB transfer curve, giving a linear light value from 0 to 1.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

QColor mixed(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto channel = [share](float x, float y) { return x + (y - x) * float(share); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both keeps black from dividing by zero: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, const QColor& toward) {
    constexpr int kSteps = 32;
    // Share 0 comes first, so a readable colour is returned unchanged. Share never reaches 1, so
    // `toward` itself is the fallback.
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
    // With step up to kSteps inclusive, pure black and pure white are tried last. Black is tried
    // before white at each step, so it wins a tie in distance.
    for (int step = 0; step <= kSteps; ++step) {
        for (const QColor& end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor candidate = mixed(accent, end, double(step) / kSteps);
            if (leastContrast(candidate) >= kMinimumContrast)
                return candidate;
            // Only a strictly greater least contrast replaces the best, so ties keep the candidate
            // nearer the accent.
            if (leastContrast(candidate) > leastContrast(best))
                best = candidate;
        }
    }
    return best;
}

} // namespace formulox::layout
