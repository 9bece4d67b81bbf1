// The main window: the expression field, the strip (Clear, Undo, Redo, copy and its
// confirmation), the keypad and the tab panel of palette pages. Start reading here.
//
// The controls keep the names of the window's tables (palette/windowlayout.h,
// palette/palettetable.h), as object names and as accessors of the same names:
//   Outputfield   the expression field (editor::ExpressionField)
//   Rectangle1    the blue strip under the field
//   clearButton, UndoButton, ReDoButton
//                 the strip's Clear, Undo and Redo buttons
//   Button32      the strip's "Copy to Clipboard" button
//   CopiedLabel   the strip's "Copied" confirmation, a status for screen readers
//   Announcer     an unseen notice through which screen readers hear what each command did
//   TabPanel1     the tab panel of the five palette pages
//   equalButton, Button1 ... Button132
//                 the 128 palette buttons of the keypad and the pages
//
// The window composes pieces and does none of their jobs:
//   - editor::EditorSession holds the text and the history and decides what every command
//     shows; the window hands it each event and mirrors the result in the field;
//   - palette::PalettePanel builds the palette and reports each press as a snippet;
//   - layout::Anchors keeps every control at its design box as the window resizes;
//   - layout::FocusRingStyle shows which control has the keyboard focus;
//   - layout::ScrolledContent holds the content area: where the screen has no room for its
//     least size (a large scale factor on a small screen), it scrolls, following the focus;
//   - FieldFocus brings the keyboard focus back to the field (Escape on a button, Ctrl+L);
//   - PlaceholderCommands selects the next or previous blank (F4, Shift+F4);
//   - CommandCompletion offers the commands that complete a backslash and letters typed in the
//     field, and inserts the one chosen through the session, as a palette button does;
//   - search::SymbolFinder finds a palette button or a formula by name (Ctrl+K) and reports
//     it; the window presses the button or runs the menu item's command;
//   - library::FormulaLibrary keeps every formula that leaves Formulox (the copy here, the
//     exports of exporting::FormulaExport); library::LibraryWindow (Ctrl+Shift+L, and the field's
//     context menu) finds one again and hands it back;
//   - library::DraftKeeper keeps the expression on the disk while the user works, and
//     RecoveryOffer offers what a session that did not end normally left;
//   - the menu bar reports each chosen item by name; the window routes it to the command bound
//     under that name (menus::CommandRouter), the Edit menu's text commands included
//     (menus/fieldcommands.h).
#pragma once

#include "editor/completion.h"
#include "editor/editorsession.h"
#include "editor/spoken.h"
#include "menus/commandrouter.h"

#include <QMainWindow>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace formulox {
namespace editor {
class ExpressionField;
}
namespace menus {
class MainMenuBar;
}
namespace layout {
class Anchors;
class StatusLabel;
} // namespace layout
namespace library {
class DraftKeeper;
class FormulaLibrary;
class LibraryWindow;
} // namespace library
namespace palette {
class PalettePanel;
}
namespace preview {
class PreviewPanel;
}
namespace exporting {
class FormulaExport;
}
namespace preferences {
class PreferencesCommand;
class PreferencesWindow;
} // namespace preferences

class CommandCompletion;
class PlaceholderCommands;
class QuitGuard;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Installs `bar` as the window's menu bar; the window owns it from then on.
    explicit MainWindow(menus::MainMenuBar* bar, QWidget* parent = nullptr);

    editor::ExpressionField* Outputfield() const { return outputfield_; }
    QLabel* CopiedLabel() const;
    layout::StatusLabel* Announcer() const { return announcer_; }
    QFrame* Rectangle1() const { return rectangle1_; }
    QTabWidget* TabPanel1() const;
    QPushButton* clearButton() const { return clearButton_; }
    QPushButton* UndoButton() const { return undoButton_; }
    QPushButton* ReDoButton() const { return reDoButton_; }
    QPushButton* Button32() const { return button32_; }
    preview::PreviewPanel* preview() const { return preview_; }
    exporting::FormulaExport* formulaExport() const { return export_; }
    PlaceholderCommands* placeholderCommands() const { return placeholders_; }
    CommandCompletion* commandCompletion() const { return completion_; }
    library::DraftKeeper* draftKeeper() const { return draft_; }
    library::FormulaLibrary* formulaLibrary() const { return library_; }
    // The library window, once it was opened.
    library::LibraryWindow* libraryWindow() const { return libraryWindow_; }
    QAction* libraryAction() const { return libraryAction_; }
    QAction* preferencesAction() const;
    // The Preferences window, once it was opened.
    preferences::PreferencesWindow* preferencesWindow() const;
    // Any control by its name.
    template <typename T = QWidget> T* control(const QString& name) const {
        return findChild<T*>(name);
    }

    QList<QString> LastExpression() const { return session_.history().LastExpression(); }
    const editor::History& history() const { return session_.history(); }
    qint64 mainInc() const { return session_.history().mainInc(); }

    // Puts `snippet` in place of the selection (or at the caret), records the result and
    // leaves the caret at the end of the text.
    void MainTextProcess(QStringView snippet);
    // Puts `snippet` in place of the selection as MainTextProcess does, but leaves the caret in
    // the piece: its first blank selected, or just after it when it holds none.
    void InsertInPiece(QStringView snippet);
    // Puts a command found by name in place of the selection, as one history entry, its first
    // blank selected, and says so.
    void InsertCommand(const QString& latex);
    // Puts `formula` in place of the whole text as one history entry, which Undo takes back.
    void PutFormula(const QString& formula);
    // Copies the expression to the clipboard unless it still holds a placeholder mark.
    void CopyMethod();
    // The placeholder test of CopyMethod, shared by every copy: shows why and returns false
    // while `text` holds a placeholder mark.
    bool CopyAllowed(const QString& text);
    // Runs the command bound under a menu item's name (a group member's `index` included);
    // false when no command is bound under it.
    bool RunMenuCommand(QStringView name, int index);

    void clearButton_Pressed();
    void UndoButton_Pressed();
    void ReDoButton_Pressed();
    void Button32_Pressed();
    void Outputfield_TextChanged();
    void Outputfield_KeyUp(const QString& key);
    void Outputfield_EditedWithoutKeys();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateField(QWidget* content);
    void CreateStrip(QWidget* content);
    // The field, the palette buttons and the tab bar show the keyboard focus with a ring
    // (layout/focusring.h); the strip draws its buttons' own ring on its blue.
    void ShowFocusRings();
    void AddMenuHandlers(menus::MainMenuBar* bar);
    // Keeps the expression's draft and offers the one a session that died left.
    void KeepDraft();
    // Keeps the formulas that leave Formulox and offers the library window.
    void KeepFormulas();
    // Tells a problem of the session's keeping, spoken and in a box that does not block.
    void TellProblem(const QString& title, const QString& words, const QString& objectName);
    // Shows what a command of the session returned.
    void Mirror(const editor::Shown& shown);
    // Shows and announces the copy confirmation.
    void ShowCopied(editor::announce::CopiedAs what);

    // Menu handlers, named after what they do.
    bool CopyExpression_Action();
    bool HistoryUndo_Action();
    bool HistoryRedo_Action();
    bool ClearExpression_Action();
    bool EmailSupport_Action();
    bool OpenWebsite_Action();
    bool ShowAbout_Action();
    void ShowLibrary_Action();
    // Puts `formula` in place of the whole text and on the clipboard; records no history.
    bool SetFormula_Action(QStringView formula);

    editor::EditorSession session_;
    // Every command completion and Find Symbol offer: the preview's and the palette's.
    const editor::CommandList& commands_;
    menus::CommandRouter menuCommands_;
    editor::ExpressionField* outputfield_ = nullptr;
    QFrame* rectangle1_ = nullptr;
    layout::StatusLabel* copiedLabel_ = nullptr;
    layout::StatusLabel* announcer_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* reDoButton_ = nullptr;
    QPushButton* button32_ = nullptr;
    layout::Anchors* anchors_ = nullptr;
    palette::PalettePanel* palette_ = nullptr;
    preview::PreviewPanel* preview_ = nullptr;
    exporting::FormulaExport* export_ = nullptr;
    PlaceholderCommands* placeholders_ = nullptr;
    CommandCompletion* completion_ = nullptr;
    library::DraftKeeper* draft_ = nullptr;
    library::FormulaLibrary* library_ = nullptr;
    QuitGuard* quitGuard_ = nullptr;
    library::LibraryWindow* libraryWindow_ = nullptr;
    QAction* libraryAction_ = nullptr;
    preferences::PreferencesCommand* preferences_ = nullptr;
};

} // namespace formulox
