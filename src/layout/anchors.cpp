/*
 * Keeps a list of items, each a widget, its reference, its design box in window coordinates and
 * its anchored edges. The root is the first item and has no reference, so it is never placed, and
 * its box at the origin serves as the design box for the first level of references. Each anchored
 * widget's ancestors up to its reference are watched by this object's event filter. A Move or
 * Resize of a watched widget re-places, in list order, every item that depends on it.
 */
#include "layout/anchors.h"

#include <QEvent>
#include <QWidget>

namespace formulox::layout {

Anchors::Anchors(QWidget* root, QSize designSize) : QObject(root) {
    // The null reference makes place() skip the root, and its box lets designBoxOf() find it.
    items_.append({root, nullptr, QRect(QPoint(0, 0), designSize), 0});
    watch(root);
}

void Anchors::addReference(QWidget* reference, QWidget* parentReference, QRect windowBox,
                           Edges edges) {
    anchor(reference, parentReference, windowBox, edges);
    watch(reference);
}

void Anchors::anchor(QWidget* widget, QWidget* reference, QRect windowBox, Edges edges) {
    items_.append({widget, reference, windowBox, edges});
    // A widget inside a container of the reference (a page inside the tab panel) must follow
    // that container when it moves or resizes, too.
    for (QWidget* p = widget->parentWidget(); p && p != reference; p = p->parentWidget())
        watch(p);
    // The widget is placed at once, so it is right before any resize happens.
    place(items_.constLast());
}

QRect Anchors::designBoxOf(const QWidget* reference) const {
    for (const Item& item : items_) {
        if (item.widget == reference)
            return item.windowBox;
    }
    return {};
}

void Anchors::place(const Item& item) const {
    if (!item.reference)
        return;
    const QRect refDesign = designBoxOf(item.reference);
    // The box is made relative to the reference's design box, then stretched or moved. With a
    // reference designed at (10,10,200,100) and now 260 wide, a Left|Right widget at (20,20,50,30)
    // becomes (10,10,110,30).
    const QRect inReference = anchoredRect(item.windowBox.translated(-refDesign.topLeft()),
                                           refDesign.size(), item.reference->size(), item.edges);
    QWidget* parent = item.widget->parentWidget();
    // Between a container and its reference, the container's offset inside the reference is
    // subtracted, so the geometry is in the parent's coordinates.
    const QPoint origin =
        parent == item.reference ? QPoint() : parent->mapTo(item.reference, QPoint());
    item.widget->setGeometry(inReference.translated(-origin));
}

bool Anchors::dependsOn(const Item& item, const QWidget* changed) {
    for (const QWidget* p = item.widget->parentWidget(); p; p = p->parentWidget()) {
        if (p == changed)
            return true;
        // The walk stops at the reference, so changes above it do not move the item.
        if (p == item.reference)
            return false;
    }
    return false;
}

void Anchors::watch(QWidget* widget) {
    if (watched_.contains(widget))
        return;
    watched_.append(widget);
    widget->installEventFilter(this);
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        const auto* changed = static_cast<QWidget*>(watched);
        for (const Item& item : std::as_const(items_)) {
            if (item.reference && dependsOn(item, changed))
                place(item);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace formulox::layout
