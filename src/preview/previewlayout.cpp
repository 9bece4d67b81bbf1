/*
 * Works out the preview's and toggle's boxes from the content area's size, and keeps the zoom
 * bounded and on the browser-like steps. It then places a formula inside the preview by zooming,
 * shrinking to fit within a floor, centring and rounding to whole pixels.
 */
#include "preview/previewlayout.h"

#include "palette/windowlayout.h"

#include <algorithm>
#include <cmath>

namespace formulox::preview {

PreviewGeometry previewGeometry(QSize content) {
    using layout::anchoredRect;
    const QRect preview =
        anchoredRect(kPreviewBox.box, palette::kDesignSize, content, kPreviewBox.anchors);
    const QRect toggle = anchoredRect(kPreviewToggleBox.box, palette::kDesignSize, content,
                                      kPreviewToggleBox.anchors);
    // A gap of zero height gives an empty preview box. The toggle fits only while its top stays
    // below the keypad's bottom edge at 279.
    return {preview.height() > 0 ? preview : QRect(), toggle, toggle.top() > kKeypadBottom};
}

namespace {

// The zoom steps, as a browser offers them.
constexpr double kZoomSteps[] = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                 1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

} // namespace

double boundedZoom(double zoom) {
    return std::isfinite(zoom) ? std::clamp(zoom, kLeastZoom, kMostZoom) : 1.0;
}

double zoomStep(double zoom, int steps) {
    double at = boundedZoom(zoom);
    // A hundredth's tolerance: a stored zoom may have been rounded.
    constexpr double kSame = 0.005;
    for (; steps > 0; --steps) {
        const auto* next = std::find_if(std::begin(kZoomSteps), std::end(kZoomSteps),
                                        [at](double step) { return step > at + kSame; });
        // Past the last step the zoom rests at kMostZoom. For example, 1.0 goes to 1.1, and a
        // stored 1.2 also goes up to 1.25.
        at = next == std::end(kZoomSteps) ? kMostZoom : *next;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(std::rbegin(kZoomSteps), std::rend(kZoomSteps),
                                        [at](double step) { return step < at - kSame; });
        at = below == std::rend(kZoomSteps) ? kLeastZoom : *below;
    }
    return at;
}

QRectF formulaPlacement(QSizeF natural, QRectF area, double zoom) {
    // A size that is not finite (a NaN fails every comparison) has no place.
    const auto finite = [](QSizeF size) {
        return std::isfinite(size.width()) && std::isfinite(size.height());
    };
    if (!finite(natural) || !finite(area.size()) || natural.isEmpty() || area.isEmpty())
        return {};
    const QSizeF zoomed = natural * boundedZoom(zoom);
    const double fit =
        std::min({1.0, area.width() / zoomed.width(), area.height() / zoomed.height()});
    // The shrink floor as a factor of the zoomed size. At zoom 1 it is 18/32 = 0.5625. At zoom 0.5
    // it is 18/16, capped to 1, so a zoomed-out formula is never shrunk further.
    const double least = std::min(1.0, kLeastEmPixels / (kPreviewEmPixels * boundedZoom(zoom)));
    const QSizeF size = zoomed * std::max(fit, least);
    const auto start = [](double from, double room, double length) {
        // A length that fits is centred in its room. A longer one starts at the area's edge so
        // that its overflow can be scrolled to.
        return std::round(length <= room ? from + (room - length) / 2 : from);
    };
    return {QPointF(start(area.x(), area.width(), size.width()),
                    start(area.y(), area.height(), size.height())),
            size};
}

} // namespace formulox::preview
