/*
 * Builds the menu bar from the menu tree's entries in their order. Each entry's parent is found by
 * walking its slash-separated path of object names down from the bar. items() later finds actions
 * by name with a recursive walk, matching names without regard to letter case. Choosing any item
 * but the quit item emits the entry's name and index, while the quit item quits the application.
 */
#include "menus/mainmenubar.h"

#include "menus/menutree.h"

#include <QCoreApplication>
#include <QMenu>

namespace formulox::menus {
namespace {

bool sameName(const QObject* object, QStringView name) {
    return QString::compare(object->objectName(), name, Qt::CaseInsensitive) == 0;
}

// The direct submenu of `parent` named `name`.
QMenu* childMenu(const QWidget* parent, QStringView name) {
    // Only direct children are searched, so a same-named menu deeper down is never taken, and the
    // first match wins.
    for (QMenu* menu : parent->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (sameName(menu, name))
            return menu;
    }
    return nullptr;
}

} // namespace

MainMenuBar::MainMenuBar(QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("MainMenuBar"));
    for (const MenuEntry& entry : menuItems()) {
        // The parent is found by name from the bar downwards.
        QWidget* parentMenu = this;
        // A path step is found only once the menu it names has been made, so an entry must come
        // after the menus on its path.
        for (QStringView step : entry.parent.split(u'/', Qt::SkipEmptyParts))
            parentMenu = childMenu(parentMenu, step);

        if (entry.kind == EntryKind::Menu) {
            auto* menu = new QMenu(entry.text.toString(), parentMenu);
            menu->setObjectName(entry.name.toString());
            // The menu action carries the name too, so items(), which walks actions, also finds
            // submenu headers.
            menu->menuAction()->setObjectName(entry.name.toString());
            parentMenu->addAction(menu->menuAction());
            continue;
        }

        auto* action = new QAction(parentMenu);
        action->setObjectName(entry.name.toString());
        if (entry.text == kSeparator) {
            action->setSeparator(true);
            parentMenu->addAction(action);
            continue;
        }
        action->setText(entry.text.toString());
        action->setShortcut(QKeySequence(entry.shortcut.toString(), QKeySequence::PortableText));
        // Only the quit item may move to a platform's application menu; every other item
        // stays where the tree puts it, whatever its text.
        if (entry.kind == EntryKind::QuitItem) {
            action->setMenuRole(QAction::QuitRole);
            connect(action, &QAction::triggered, QCoreApplication::instance(),
                    &QCoreApplication::quit);
        } else {
            action->setMenuRole(QAction::NoRole);
            connect(action, &QAction::triggered, this,
                    [this, &entry] { emit itemChosen(entry.name.toString(), entry.index); });
        }
        parentMenu->addAction(action);
    }
}

QList<QAction*> MainMenuBar::items(QStringView name) const {
    QList<QAction*> found;
    // The lambda takes itself as an argument because it cannot name itself. It descends into each
    // submenu right after that submenu's header, which keeps the results in menu order.
    const auto collect = [&](const QWidget* menu, const auto& self) -> void {
        for (QAction* action : menu->actions()) {
            if (sameName(action, name))
                found.append(action);
            if (const QMenu* submenu = action->menu())
                self(submenu, self);
        }
    };
    collect(this, collect);
    return found;
}

} // namespace formulox::menus
