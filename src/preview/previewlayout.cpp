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
    return {preview.height() > 0 ? preview : QRect(), toggle, toggle.top() > kKeypadBottom};
}

QRectF formulaPlacement(QSizeF natural, QRectF area) {
    // A size that is not finite (a NaN fails every comparison) has no place.
    const auto finite = [](QSizeF size) {
        return std::isfinite(size.width()) && std::isfinite(size.height());
    };
    if (!finite(natural) || !finite(area.size()) || natural.isEmpty() || area.isEmpty())
        return {};
    const double scale =
        std::min({1.0, area.width() / natural.width(), area.height() / natural.height()});
    const QSizeF size = natural * scale;
    const QPointF origin(std::round(area.x() + (area.width() - size.width()) / 2),
                         std::round(area.y() + (area.height() - size.height()) / 2));
    return {origin, size};
}

} // namespace formulox::preview
