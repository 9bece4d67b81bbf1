#include "layout/focusring.h"

#include "layout/contrast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace formulox::layout {
namespace {

// The ring of a control whose own background is `inside` in `palette`, in its window.
QColor ringColour(const QPalette& palette, QPalette::ColorRole inside) {
    return focusRingColour(palette.color(QPalette::Highlight), palette.color(inside),
                           palette.color(QPalette::Window));
}

bool isFramedScrollArea(const QStyleOption* option, const QWidget* widget) {
    return qobject_cast<const QAbstractScrollArea*>(widget) &&
           qstyleoption_cast<const QStyleOptionFrame*>(option);
}

} // namespace

void paintFocusRing(QPainter& painter, const QRect& edge, const QColor& colour) {
    const int w = kFocusRingWidth;
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width(), w), colour);
    painter.fillRect(QRect(edge.left(), edge.bottom() - w + 1, edge.width(), w), colour);
    painter.fillRect(QRect(edge.left(), edge.top() + w, w, edge.height() - 2 * w), colour);
    painter.fillRect(QRect(edge.right() - w + 1, edge.top() + w, w, edge.height() - 2 * w), colour);
}

// Over a fresh instance of the style the application runs with, which the proxy owns.
FocusRingStyle::FocusRingStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element == PE_Frame && isFramedScrollArea(option, widget)) {
        if (option->state & State_HasFocus) {
            paintFocusRing(*painter, option->rect, ringColour(option->palette, QPalette::Base));
            return;
        }
        // The frame is wider than the style's own: what the style leaves inside it is the
        // area's background, as it would be without the ring.
        painter->fillRect(option->rect, option->palette.base());
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusRingStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !button || !(option->state & State_HasFocus)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The button as without the focus, the ring over its outline.
    QStyleOptionToolButton unfocused = *button;
    unfocused.state &= ~State_HasFocus;
    QProxyStyle::drawComplexControl(control, &unfocused, painter, widget);
    paintFocusRing(*painter, option->rect, ringColour(option->palette, QPalette::Button));
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabLabel || !tab || !(option->state & State_HasFocus)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The label as without the focus, the ring around its caption, clear of the tab's frame and
    // the bevel inside it.
    QStyleOptionTab unfocused = *tab;
    unfocused.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &unfocused, painter, widget);
    const int inset = pixelMetric(PM_DefaultFrameWidth, option, widget) + 2;
    paintFocusRing(*painter, option->rect.adjusted(inset, inset, -inset, -inset),
                   ringColour(option->palette, QPalette::Button));
}

int FocusRingStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
    const int own = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric == PM_DefaultFrameWidth && isFramedScrollArea(option, widget))
        return std::max(own, kFocusRingWidth);
    return own;
}

} // namespace formulox::layout
