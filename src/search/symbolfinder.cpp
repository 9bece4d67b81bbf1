/*
 * Offers the Find Symbol action on the field's window and context menu, and creates the search
 * dialog on the first trigger, reusing it afterwards. The dialog's finished signal hands
 * activation and focus back to the field, and its chosen signal is passed on as this object's own.
 */
#include "search/symbolfinder.h"

#include "editor/expressionfield.h"
#include "search/searchwindow.h"

#include <QAction>

namespace formulox::search {

SymbolFinder::SymbolFinder(editor::ExpressionField* field, const editor::CommandList* commands)
    : QObject(field), field_(field), commands_(commands),
      find_(new QAction(tr("Find Symbol…"), this)) {
    find_->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    // Also while the focus is in the expression field or on a palette button.
    find_->setShortcutContext(Qt::WindowShortcut);
    find_->setShortcutVisibleInContextMenu(true);
    // Added to the window so the window-wide shortcut works anywhere in it.
    field->window()->addAction(find_);
    field->addContextAction(find_);
    connect(find_, &QAction::triggered, this, &SymbolFinder::open);
}

void SymbolFinder::open() {
    if (!window_) {
        window_ = new SearchWindow(field_->window(), commands_);
        // Connected once, when the dialog is created, since it is reused.
        connect(window_, &QDialog::finished, this, [this] {
            field_->window()->activateWindow();
            field_->setFocus(Qt::OtherFocusReason);
        });
        connect(window_, &SearchWindow::chosen, this, &SymbolFinder::chosen);
    }
    // Only a hidden window restarts, so triggering again while it is open keeps the typed text and
    // the list.
    if (!window_->isVisible())
        window_->restart();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace formulox::search
