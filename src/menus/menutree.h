// The menu bar as data: every menu, item and separator, in the order in which the bar shows
// them. MainMenuBar is built by walking this table once; afterwards nothing is added, removed
// or changed.
//
// An entry's parent is the path of menu names from the bar down, joined by "/"; a top-level
// menu has an empty path. Names are compared without regard to letter case, both when a parent
// is looked up and when a command is routed to its handler. The members of an indexed group
// share one name and carry their position in the group, counted from 0; the fourth Kinematics
// items are spelt "kinVec" and "kinNonVec" and still belong to the groups KinVec and KinNonVec.
#pragma once

#include "formulox_endpoints.h"
#include "menus/formulas.h"

#include <QStringView>
#include <array>

namespace formulox::menus {

enum class EntryKind {
    Menu,     // a menu title or submenu header
    Item,     // a command, or a separator when its text is kSeparator
    QuitItem, // the platform's quit command
};

struct MenuEntry {
    QStringView name;
    QStringView parent; // path of menu names from the bar down; empty for a top-level menu
    EntryKind kind;
    QStringView text;     // "&" marks the mnemonic letter
    QStringView shortcut; // portable key sequence text; "Ctrl" is the Command key on macOS
    int index;            // position within an indexed group, or kNoIndex
};

inline constexpr QStringView kSeparator = u"-";
inline constexpr int kNoIndex = -1;

inline constexpr QStringView kKinVecMenu =
    u"FormulasMenu/FormulasKinematics/KinematicsVectorNotation";
inline constexpr QStringView kKinNonVecMenu =
    u"FormulasMenu/FormulasKinematics/KinematicsVectorNotation0";
inline constexpr QStringView kForceVecMenu =
    u"FormulasMenu/FormulasDynamics/DynamicsVectorNotation";
inline constexpr QStringView kForceNonVecMenu =
    u"FormulasMenu/FormulasDynamics/DynamicsVectorNotation0";

// clang-format off
inline constexpr std::array kMenuTree{
    MenuEntry{u"FileMenu", u"", EntryKind::Menu, u"&File", u"", kNoIndex},
    MenuEntry{u"FileAbout", u"FileMenu", EntryKind::Item, u"About", u"", kNoIndex},
    MenuEntry{u"FileQuit", u"FileMenu", EntryKind::QuitItem, u"&Quit", u"Ctrl+Q", kNoIndex},

    MenuEntry{u"EditMenu", u"", EntryKind::Menu, u"&Edit", u"", kNoIndex},
    MenuEntry{u"EditUndo", u"EditMenu", EntryKind::Item, u"&Undo", u"Ctrl+Z", kNoIndex},
    MenuEntry{u"EditSeparator1", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{u"EditCut", u"EditMenu", EntryKind::Item, u"Cu&t", u"Ctrl+X", kNoIndex},
    MenuEntry{u"EditCopy", u"EditMenu", EntryKind::Item, u"&Copy", u"Ctrl+C", kNoIndex},
    MenuEntry{u"EditPaste", u"EditMenu", EntryKind::Item, u"&Paste", u"Ctrl+V", kNoIndex},
    MenuEntry{u"EditClear", u"EditMenu", EntryKind::Item, u"&Delete", u"", kNoIndex},
    MenuEntry{u"UntitledSeparator", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{u"EditClearExpression", u"EditMenu", EntryKind::Item, u"Clear Expression", u"Ctrl+D", kNoIndex},
    MenuEntry{u"UntitledSeparator1", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{u"RevertMenuItem", u"EditMenu", EntryKind::Item, u"Revert to Last Expression", u"Ctrl+[", kNoIndex},
    MenuEntry{u"EditUndoRevert", u"EditMenu", EntryKind::Item, u"Redo to Last Expression", u"Ctrl+]", kNoIndex},
    MenuEntry{u"EditCopyLatexExpressointoClipboard", u"EditMenu", EntryKind::Item, u"Copy Latex Expressoin to Clipboard", u"Ctrl+S", kNoIndex},
    MenuEntry{u"EditSeparator2", u"EditMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{u"EditSelectAll", u"EditMenu", EntryKind::Item, u"Select &All", u"Ctrl+A", kNoIndex},

    MenuEntry{u"FormulasMenu", u"", EntryKind::Menu, u"Formulas", u"", kNoIndex},
    MenuEntry{u"FormulasKinematics", u"FormulasMenu", EntryKind::Menu, u"Kinematics", u"", kNoIndex},
    MenuEntry{u"KinematicsVectorNotation", u"FormulasMenu/FormulasKinematics", EntryKind::Menu, u"Vector Notation", u"", kNoIndex},
    MenuEntry{u"KinVec", kKinVecMenu, EntryKind::Item, kKinVec[0].menuText, u"", 0},
    MenuEntry{u"KinVec", kKinVecMenu, EntryKind::Item, kKinVec[1].menuText, u"", 1},
    MenuEntry{u"KinVec", kKinVecMenu, EntryKind::Item, kKinVec[2].menuText, u"", 2},
    MenuEntry{u"kinVec", kKinVecMenu, EntryKind::Item, kKinVec[3].menuText, u"", 3},
    MenuEntry{u"KinVec", kKinVecMenu, EntryKind::Item, kKinVec[4].menuText, u"", 4},
    MenuEntry{u"KinVec", kKinVecMenu, EntryKind::Item, kKinVec[5].menuText, u"", 5},
    MenuEntry{u"KinematicsVectorNotation0", u"FormulasMenu/FormulasKinematics", EntryKind::Menu, u"Non-Vector Notation", u"", kNoIndex},
    MenuEntry{u"KinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[0].menuText, u"", 0},
    MenuEntry{u"KinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[1].menuText, u"", 1},
    MenuEntry{u"KinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[2].menuText, u"", 2},
    MenuEntry{u"kinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[3].menuText, u"", 3},
    MenuEntry{u"KinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[4].menuText, u"", 4},
    MenuEntry{u"KinNonVec", kKinNonVecMenu, EntryKind::Item, kKinNonVec[5].menuText, u"", 5},
    MenuEntry{u"FormulasDynamics", u"FormulasMenu", EntryKind::Menu, u"Dynamics", u"", kNoIndex},
    MenuEntry{u"DynamicsVectorNotation", u"FormulasMenu/FormulasDynamics", EntryKind::Menu, u"Vector Notation", u"", kNoIndex},
    MenuEntry{u"ForceVec", kForceVecMenu, EntryKind::Item, kForceVec[0].menuText, u"", 0},
    MenuEntry{u"ForceVec", kForceVecMenu, EntryKind::Item, kForceVec[1].menuText, u"", 1},
    MenuEntry{u"ForceVec", kForceVecMenu, EntryKind::Item, kForceVec[2].menuText, u"", 2},
    MenuEntry{u"ForceVec", kForceVecMenu, EntryKind::Item, kForceVec[3].menuText, u"", 3},
    MenuEntry{u"ForceVec", kForceVecMenu, EntryKind::Item, kForceVec[4].menuText, u"", 4},
    MenuEntry{u"DynamicsVectorNotation0", u"FormulasMenu/FormulasDynamics", EntryKind::Menu, u"Non-Vector Notation", u"", kNoIndex},
    MenuEntry{u"ForceNonVec", kForceNonVecMenu, EntryKind::Item, kForceNonVec[0].menuText, u"", 0},
    MenuEntry{u"ForceNonVec", kForceNonVecMenu, EntryKind::Item, kForceNonVec[1].menuText, u"", 1},
    MenuEntry{u"ForceNonVec", kForceNonVecMenu, EntryKind::Item, kForceNonVec[2].menuText, u"", 2},
    MenuEntry{u"ForceNonVec", kForceNonVecMenu, EntryKind::Item, kForceNonVec[3].menuText, u"", 3},
    MenuEntry{u"ForceNonVec", kForceNonVecMenu, EntryKind::Item, kForceNonVec[4].menuText, u"", 4},

    MenuEntry{u"InternetMenu", u"", EntryKind::Menu, u"Internet", u"", kNoIndex},
    MenuEntry{u"InternetEmailSupport", u"InternetMenu", EntryKind::Item, kSupportEmailItemText, u"", kNoIndex},
    MenuEntry{u"UntitledSeparator0", u"InternetMenu", EntryKind::Item, kSeparator, u"", kNoIndex},
    MenuEntry{u"InternetGototheQuorbitwebsite", u"InternetMenu", EntryKind::Item, u"Go to the Quorbit website", u"", kNoIndex},

    MenuEntry{u"HelpMenu", u"", EntryKind::Menu, u"&Help", u"", kNoIndex},
};
// clang-format on

} // namespace formulox::menus
