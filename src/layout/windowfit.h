// A window on a screen, as pure geometry: the window opens no larger than the screen's
// available area and, when it grows, stays inside it. At a large scale factor on a small screen
// the design size does not fit; the window then takes the room there is and its content
// scrolls. All sizes are in the screen's logical pixels.
#pragma once

#include <QRect>
#include <QSize>
#include <algorithm>

namespace formulox::layout {

// The room for the content area in an available area of `available` size, a menu bar
// `menuHeight` high above it; never negative.
constexpr QSize roomForContent(QSize available, int menuHeight) {
    return QSize(available.width(), available.height() - menuHeight).expandedTo(QSize(0, 0));
}

// The size a window opens at with a content area of `content` size under a menu bar
// `menuHeight` high: all of it where it fits in the available area, else as much as fits.
constexpr QSize openingWindowSize(QSize content, int menuHeight, QSize available) {
    return (content + QSize(0, menuHeight)).boundedTo(available);
}

// `window` moved as little as it takes, and made smaller where it is larger, to lie inside
// `available`.
constexpr QRect keptInside(QRect window, QRect available) {
    const QSize size = window.size().boundedTo(available.size());
    const int x =
        std::clamp(window.x(), available.x(), available.x() + available.width() - size.width());
    const int y =
        std::clamp(window.y(), available.y(), available.y() + available.height() - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace formulox::layout
