// The menu bar as data: every menu, item and separator, in the order in which the bar shows
// them. MainMenuBar is built by walking this table once; afterwards nothing is added, removed
// or changed.
//
// An entry's parent is the path of menu names from the bar down, joined by "/"; a top-level
// menu has an empty path. Names are compared without regard to letter case, both when a parent
// is looked up and when a command is routed to its handler. The members of an indexed group
// share one name and carry their position in the group, counted from 0. The formula groups are
// not listed item by item: a Group entry stands for one item per row of its formula table
// (menus/formulas.h), so a formula is added in one place.
#pragma once

#include "formulox_endpoints.h"
#include "menus/formulas.h"

#include <QList>
#include <QStringView>
#include <array>

namespace formulox::menus {

enum class EntryKind {
    Menu,     // a menu title or submenu header
    Item,     // a command, or a separator when its text is kSeparator
    QuitItem, // the platform's quit command
    Group,    // stands for the items of a formula group, one per row of its table
};

struct MenuEntry {
    QStringView name;
    QStringView parent; // path of menu names from the bar down; empty for a top-level menu
    EntryKind kind;
    QStringView text;     // "&" marks the mnemonic letter
    QStringView shortcut; // portable key sequence text; "Ctrl" is the Command key on macOS
    int index;            // position within an indexed group, or kNoIndex
    const FormulaGroup* group = nullptr; // for a Group entry
};

inline constexpr QStringView kSeparator = u"-";
inline constexpr int kNoIndex = -1;

// The names of the items with a command, as the tree spells them; commands are bound and
// looked up under these.
namespace item {
inline constexpr QStringView kFileAbout = u"FileAbout";
inline constexpr QStringView kFileQuit = u"FileQuit";
inline constexpr QStringView kEditUndo = u"EditUndo";
inline constexpr QStringView kEditCut = u"EditCut";
inline constexpr QStringView kEditCopy = u"EditCopy";
inline constexpr QStringView kEditPaste = u"EditPaste";
inline constexpr QStringView kEditClear = u"EditClear";
inline constexpr QStringView kEditClearExpression = u"EditClearExpression";
inline constexpr QStringView kRevertMenuItem = u"RevertMenuItem";
inline constexpr QStringView kEditUndoRevert = u"EditUndoRevert";
inline constexpr QStringView kEditCopyLatexExpressointoClipboard =
    u"EditCopyLatexExpressointoClipboard";
inline constexpr QStringView kEditSelectAll = u"EditSelectAll";
inline constexpr QStringView kInternetEmailSupport = u"InternetEmailSupport";
inline constexpr QStringView kInternetGototheQuorbitwebsite = u"InternetGototheQuorbitwebsite";
} // namespace item

constexpr MenuEntry groupEntry(const FormulaGroup& group) {
    return {group.name, group.menu, EntryKind::Group, {}, {}, kNoIndex, &group};
}

// clang-format off
inline constexpr std::array kMenuTree{
    MenuEntry{u"FileMenu", u"", EntryKind::Menu, u"&File", u"", kNoIndex},
    MenuEntry{item::kFileAbout, u"FileMenu", EntryKind::Item, u"About", u"", kNoIndex},
    MenuEntry{item::kFileQuit, u"FileMenu", EntryKind::QuitItem, u"&Quit", u"Ctrl+Q", kNoIndex},

    MenuEntry{u"EditMenu", u"", EntryKind::Menu, u"&Edit", u"", kNoIndex},
    MenuEntry{item::kEditUndo, u"EditMenu", EntryKind::Item, u"&Undo", u"Ctrl+Z", kNoIndex},
    MenuEntry{u"EditSeparator1", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{item::kEditCut, u"EditMenu", EntryKind::Item, u"Cu&t", u"Ctrl+X", kNoIndex},
    MenuEntry{item::kEditCopy, u"EditMenu", EntryKind::Item, u"&Copy", u"Ctrl+C", kNoIndex},
    MenuEntry{item::kEditPaste, u"EditMenu", EntryKind::Item, u"&Paste", u"Ctrl+V", kNoIndex},
    MenuEntry{item::kEditClear, u"EditMenu", EntryKind::Item, u"&Delete", u"", kNoIndex},
    MenuEntry{u"UntitledSeparator", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{item::kEditClearExpression, u"EditMenu", EntryKind::Item, u"Clear Expression", u"Ctrl+D", kNoIndex},
    MenuEntry{u"UntitledSeparator1", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{item::kRevertMenuItem, u"EditMenu", EntryKind::Item, u"Revert to Last Expression", u"Ctrl+[", kNoIndex},
    MenuEntry{item::kEditUndoRevert, u"EditMenu", EntryKind::Item, u"Redo to Last Expression", u"Ctrl+]", kNoIndex},
    MenuEntry{item::kEditCopyLatexExpressointoClipboard, u"EditMenu", EntryKind::Item, u"Copy Latex Expressoin to Clipboard", u"Ctrl+S", kNoIndex},
    MenuEntry{u"EditSeparator2", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{item::kEditSelectAll, u"EditMenu", EntryKind::Item, u"Select &All", u"Ctrl+A", kNoIndex},

    MenuEntry{u"FormulasMenu", u"", EntryKind::Menu, u"Formulas", u"", kNoIndex},
    MenuEntry{u"FormulasKinematics", u"FormulasMenu", EntryKind::Menu, u"Kinematics", u"", kNoIndex},
    MenuEntry{u"KinematicsVectorNotation", u"FormulasMenu/FormulasKinematics", EntryKind::Menu, u"Vector Notation", u"", kNoIndex},
    groupEntry(kFormulaGroups[0]),
    MenuEntry{u"KinematicsVectorNotation0", u"FormulasMenu/FormulasKinematics", EntryKind::Menu, u"Non-Vector Notation", u"", kNoIndex},
    groupEntry(kFormulaGroups[1]),
    MenuEntry{u"FormulasDynamics", u"FormulasMenu", EntryKind::Menu, u"Dynamics", u"", kNoIndex},
    MenuEntry{u"DynamicsVectorNotation", u"FormulasMenu/FormulasDynamics", EntryKind::Menu, u"Vector Notation", u"", kNoIndex},
    groupEntry(kFormulaGroups[2]),
    MenuEntry{u"DynamicsVectorNotation0", u"FormulasMenu/FormulasDynamics", EntryKind::Menu, u"Non-Vector Notation", u"", kNoIndex},
    groupEntry(kFormulaGroups[3]),

    MenuEntry{u"InternetMenu", u"", EntryKind::Menu, u"Internet", u"", kNoIndex},
    MenuEntry{item::kInternetEmailSupport, u"InternetMenu", EntryKind::Item, kSupportEmailItemText, u"", kNoIndex},
    MenuEntry{u"UntitledSeparator0", u"InternetMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{item::kInternetGototheQuorbitwebsite, u"InternetMenu", EntryKind::Item, u"Go to the Quorbit website", u"", kNoIndex},

    MenuEntry{u"HelpMenu", u"", EntryKind::Menu, u"&Help", u"", kNoIndex},
};
// clang-format on

// The tree with each Group entry replaced by its items: the whole bar, item by item, in menu
// order. Built once; the entries live as long as the program.
const QList<MenuEntry>& menuItems();

} // namespace formulox::menus
