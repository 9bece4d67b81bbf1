// The Edit menu's standard text commands (Undo, Cut, Copy, Paste, Delete, Select All): each is
// the expression field's own command, bound under its item name, and each item is enabled
// while its command can act, following the field's signals (and the clipboard's, for Paste).
#pragma once

namespace formulox {
namespace editor {
class ExpressionField;
}
namespace menus {

class CommandRouter;
class MainMenuBar;

// Binds the six commands in `router` to act on `field`, and keeps the items of `bar` enabled
// accordingly for as long as the field lives.
void bindFieldCommands(CommandRouter& router, MainMenuBar& bar, editor::ExpressionField& field);

} // namespace menus
} // namespace formulox
