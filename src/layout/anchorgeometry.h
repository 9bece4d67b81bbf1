// Edge anchoring, as pure geometry: a control keeps its distance to each edge of its parent
// that it is anchored to. Anchored to both edges of a pair, it stretches; to one, it keeps its
// size and follows that edge; to neither, it stays where it was designed.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <string_view>

namespace formulox::layout {

enum Edge : unsigned {
    kLeft = 1u << 0,
    kTop = 1u << 1,
    kRight = 1u << 2,
    kBottom = 1u << 3,
};
using Edges = unsigned;

// `design` is the control's box in its parent's coordinates while the parent has `designParent`
// size; the result is its box once the parent has `parent` size.
constexpr QRect anchoredRect(QRect design, QSize designParent, QSize parent, Edges edges) {
    const int dx = parent.width() - designParent.width();
    const int dy = parent.height() - designParent.height();
    int x = design.x();
    int w = design.width();
    if ((edges & kLeft) && (edges & kRight))
        w += dx;
    else if (edges & kRight)
        x += dx;
    int y = design.y();
    int h = design.height();
    if ((edges & kTop) && (edges & kBottom))
        h += dy;
    else if (edges & kBottom)
        y += dy;
    return QRect(x, y, w, h);
}

// `box` made `width` wide if that is wider, keeping its right edge: it grows to the left.
constexpr QRect widenedLeftward(QRect box, int width) {
    return width > box.width() ? QRect(box.right() + 1 - width, box.y(), width, box.height()) : box;
}

// A named control at a design box (window coordinates at the design size), anchored to the
// edges of its parent.
struct ControlBox {
    std::string_view name;
    QRect box;
    Edges anchors;
};

// Control names in the tables are ASCII; widgets take them as object names.
inline QString objectNameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace formulox::layout
