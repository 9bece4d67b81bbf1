/*
 * Builds the Preferences action, adds it to the window and the field's context menu, and opens a
 * single PreferencesWindow made on first use. The caret choice is read from the settings once,
 * when the command is built; the window's caretInPieceChanged signal updates that copy, so callers
 * ask caretInPiece() rather than the settings.
 */
#include "preferences/preferencescommand.h"

#include "editor/expressionfield.h"
#include "preferences/editingpreferences.h"
#include "preferences/preferenceswindow.h"

#include <QAction>
#include <QKeySequence>

namespace formulox::preferences {

PreferencesCommand::PreferencesCommand(QWidget* window, editor::ExpressionField* field,
                                       preview::PreviewPanel* preview, QAction* pictureSettings)
    : QObject(window), owner_(window), preview_(preview), pictureSettings_(pictureSettings),
      action_(new QAction(tr("&Preferences…"), this)), caretInPiece_(preferences::caretInPiece()) {
    action_->setObjectName(QStringLiteral("preferencesAction"));
    action_->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    // WindowShortcut makes Ctrl+Comma work whichever widget of the window has focus.
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setShortcutVisibleInContextMenu(true);
    window->addAction(action_);
    field->addContextAction(action_);
    connect(action_, &QAction::triggered, this, &PreferencesCommand::open);
}

void PreferencesCommand::open() {
    // Made once and parented to owner_; each later open reuses it, and refresh() reads the
    // settings again first.
    if (!window_) {
        window_ = new PreferencesWindow(preview_, pictureSettings_, owner_);
        connect(window_, &PreferencesWindow::caretInPieceChanged, this,
                [this](bool inPiece) { caretInPiece_ = inPiece; });
    }
    window_->refresh();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace formulox::preferences
