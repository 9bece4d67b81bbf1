// Places widgets at fixed design boxes and keeps them anchored to the edges of a reference
// widget as it resizes. Boxes are given in window coordinates at the design size; a widget may
// live inside its reference at any depth (a tab page inside the tab panel), and its box is
// mapped through whatever lies in between, so a tab bar of any height changes nothing.
#pragma once

#include "layout/anchorgeometry.h"

#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

namespace formulox::layout {

class Anchors : public QObject {
public:
    // `root` is the window's content area; its design box is (0, 0, designSize).
    Anchors(QWidget* root, QSize designSize);

    // Declares `reference` (the root or a descendant) as a box that others anchor to, placed at
    // `windowBox` and anchored to its own parent reference with `edges`.
    void addReference(QWidget* reference, QWidget* parentReference, QRect windowBox, Edges edges);
    // Places `widget` at `windowBox`, anchored to `reference` with `edges`.
    void anchor(QWidget* widget, QWidget* reference, QRect windowBox, Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        QWidget* reference;
        QRect windowBox;
        Edges edges;
    };
    QRect designBoxOf(const QWidget* reference) const;
    void place(const Item& item) const;
    // True when `changed` is the item's reference or lies between the item and its reference.
    static bool dependsOn(const Item& item, const QWidget* changed);
    void watch(QWidget* widget);

    QList<Item> items_;
    QList<QWidget*> watched_;
};

} // namespace formulox::layout
