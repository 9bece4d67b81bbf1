/*
 * Wires the Edit menu's text commands to the expression field from a fixed table. Each row holds
 * an item name, the kind of change that can alter whether the command can act, the action, and the
 * test. bindFieldCommands binds every row in the router and gathers the bar's actions under each
 * name. An action's enabled state is re-tested only when a signal of its row's kind arrives, and
 * once for every kind at the start.
 */
#include "menus/fieldcommands.h"

#include "editor/expressionfield.h"
#include "menus/commandrouter.h"
#include "menus/mainmenubar.h"
#include "menus/menutree.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace formulox::menus {
namespace {

using editor::ExpressionField;

// The change of the field (or of the clipboard) that can change whether a command can act.
enum class Follows { UndoStack, Selection, Text, Clipboard };
struct FieldCommand {
    QStringView item;
    Follows follows;
    void (*run)(ExpressionField&);
    bool (*canRun)(const ExpressionField&);
};

bool hasSelection(const ExpressionField& field) {
    return field.textCursor().hasSelection();
}

const FieldCommand kFieldCommands[] = {
    {item::kEditUndo, Follows::UndoStack, [](ExpressionField& field) { field.undo(); },
     [](const ExpressionField& field) { return field.document()->isUndoAvailable(); }},
    {item::kEditCut, Follows::Selection, [](ExpressionField& field) { field.cut(); }, hasSelection},
    {item::kEditCopy, Follows::Selection, [](ExpressionField& field) { field.copy(); },
     hasSelection},
    {item::kEditPaste, Follows::Clipboard, [](ExpressionField& field) { field.paste(); },
     [](const ExpressionField& field) { return field.canPaste(); }},
    {item::kEditClear, Follows::Selection,
     [](ExpressionField& field) {
         // textCursor() returns a copy, so the edited cursor is set back and the field's caret
         // lands where the selection was removed.
         QTextCursor cursor = field.textCursor();
         cursor.removeSelectedText();
         field.setTextCursor(cursor);
     },
     hasSelection},
    {item::kEditSelectAll, Follows::Text, [](ExpressionField& field) { field.selectAll(); },
     [](const ExpressionField& field) { return !field.document()->isEmpty(); }},
};

} // namespace

void bindFieldCommands(CommandRouter& router, MainMenuBar& bar, ExpressionField& field) {
    QList<std::pair<QAction*, const FieldCommand*>> items;
    for (const FieldCommand& command : kFieldCommands) {
        // The row is captured by reference into the static table, which lasts for the program. The
        // field is also captured by reference, so nothing may be routed under these names once the
        // field is gone. Returning true marks the choice handled even when the action changed
        // nothing.
        router.bindCommand(command.item, [&field, &command] {
            command.run(field);
            return true;
        });
        for (QAction* item : bar.items(command.item))
            items.append({item, &command});
    }
    // The pairs are copied into refresh, so the connections below keep them after this function
    // returns. Only rows following `change` are re-tested.
    const auto refresh = [&field, items](Follows change) {
        for (const auto& [item, command] : items) {
            if (command->follows == change)
                item->setEnabled(command->canRun(field));
        }
    };
    QObject::connect(&field, &QTextEdit::undoAvailable, &field,
                     [refresh] { refresh(Follows::UndoStack); });
    QObject::connect(&field, &QTextEdit::copyAvailable, &field,
                     [refresh] { refresh(Follows::Selection); });
    // Not textChanged: re-underlining misspellings sends that too, with the text unchanged.
    QObject::connect(&field, &ExpressionField::expressionChanged, &field,
                     [refresh] { refresh(Follows::Text); });
    // The field is the context object, so this connection to the application-wide clipboard ends
    // when the field is destroyed.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &field,
                     [refresh] { refresh(Follows::Clipboard); });
    // No signal has fired yet, so every kind is refreshed once to set the items' starting state.
    for (Follows change :
         {Follows::UndoStack, Follows::Selection, Follows::Text, Follows::Clipboard})
        refresh(change);
}

} // namespace formulox::menus
