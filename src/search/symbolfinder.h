// The "Find Symbol…" command (Ctrl+K in the main window, and in the expression field's context
// menu): opens the symbol search window (search/searchwindow.h), made the first time it is
// needed, over the field's window. When the window closes, chosen entry or not, the keyboard
// focus goes back to the field with its caret and selection where they were; then a chosen
// entry is reported, for the window to do what its button or menu item does.
#pragma once

#include "search/symbolindex.h"

#include <QObject>

class QAction;

namespace formulox::editor {
class ExpressionField;
}

namespace formulox::search {

class SearchWindow;

class SymbolFinder : public QObject {
    Q_OBJECT
public:
    // Offers the command in `field`'s window and context menu; finds `commands` too.
    SymbolFinder(editor::ExpressionField* field, const editor::CommandList* commands = nullptr);

    QAction* findAction() const { return find_; }
    // Null until the command has first run.
    SearchWindow* window() const { return window_; }

    // Opens the search window, empty, with the focus in its box.
    void open();

signals:
    void chosen(const search::Symbol& symbol);

private:
    editor::ExpressionField* field_;
    const editor::CommandList* commands_;
    QAction* find_;
    SearchWindow* window_ = nullptr;
};

} // namespace formulox::search
