/*
 * Gives a window a keyboard way to open the focused control's context menu. An action on the
 * window answers Shift+F10 and the Menu key, and open() sends the control a keyboard context-menu
 * event.
 */
#include "app/contextmenukey.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

namespace formulox {

ContextMenuKey::ContextMenuKey(QWidget* window) : QObject(window), window_(window) {
    auto* action = new QAction(this);
    action->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    // A window-wide shortcut fires whichever child of the window has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    connect(action, &QAction::triggered, this, &ContextMenuKey::open);
}

void ContextMenuKey::open() {
    QWidget* target = QApplication::focusWidget();
    // Focus in another window, or no focus, opens nothing.
    if (!target || target->window() != window_)
        return;
    // Where a text puts its caret, else the middle of the control.
    const QRect caret = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The caret is used only if its rectangle is valid and its centre lies inside the control;
    // otherwise the control's centre is used.
    const QPoint at = caret.isValid() && target->rect().contains(caret.center())
                          ? caret.bottomLeft()
                          : target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

} // namespace formulox
