/*
 * Flattens kMenuTree into the bar's item list on the first call and keeps it. Every entry that is
 * not a Group is copied as it is. Each Group entry becomes one Item per row of its formula table,
 * in row order.
 */
#include "menus/menutree.h"

namespace formulox::menus {

const QList<MenuEntry>& menuItems() {
    static const QList<MenuEntry> items = [] {
        QList<MenuEntry> expanded;
        for (const MenuEntry& entry : kMenuTree) {
            if (entry.kind != EntryKind::Group) {
                expanded.append(entry);
                continue;
            }
            const FormulaGroup& group = *entry.group;
            // Row i becomes an Item under the group's menu, named by itemName(i), with the row's
            // menu text, no shortcut and index i.
            for (std::size_t i = 0; i < group.count; ++i)
                expanded.append({group.itemName(i),
                                 group.menu,
                                 EntryKind::Item,
                                 group.rows[i].menuText,
                                 {},
                                 int(i)});
        }
        return expanded;
    }();
    return items;
}

} // namespace formulox::menus
