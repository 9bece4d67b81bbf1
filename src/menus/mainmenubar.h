// The application's one menu bar: File, Edit, Formulas, Internet and Help, built from the
// table of menus/menutree.h. The bar carries no commands of its own: choosing an item (by the
// mouse or by its shortcut) reports the item's name and group index through itemChosen(), and
// the window that installed the bar routes it. The quit item is the platform's quit command.
#pragma once

#include <QMenuBar>

namespace formulox::menus {

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MainMenuBar(QWidget* parent = nullptr);

    // Every item, separator and submenu header named `name`, letter case ignored, in menu
    // order: one for a single item, all members for the name of an indexed group.
    QList<QAction*> items(QStringView name) const;

signals:
    // An item with a command was chosen; `index` is its position in its group, or kNoIndex.
    void itemChosen(const QString& name, int index);
};

} // namespace formulox::menus
