// The main window: the expression field, the strip (Clear, Undo, Redo, copy and its
// confirmation), the keypad and the tab panel of palette pages.
//
// The window owns the editor state and forwards every event to the pure logic of the core
// library: insertions go through spliceSnippet(), history through History, the copy check
// through containsPlaceholder(). Controls are built from the tables of palette/ and carry their
// table names as object names; control<T>(name) finds any of them.
//
// The window installs the application's menu bar and serves its commands: each item name is
// bound to one handler of the window, which returns true once its command has run.
#pragma once

#include "editor/history.h"
#include "menus/commandrouter.h"

#include <QMainWindow>

class QAbstractButton;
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
namespace palette {
class Anchors;
struct PaletteKey;
} // namespace palette
namespace preview {
class PreviewPanel;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Installs `bar` as the window's menu bar; the window owns it from then on.
    explicit MainWindow(menus::MainMenuBar* bar, QWidget* parent = nullptr);

    editor::ExpressionField* Outputfield() const { return outputfield_; }
    QLabel* CopiedLabel() const { return copiedLabel_; }
    QFrame* Rectangle1() const { return rectangle1_; }
    QTabWidget* TabPanel1() const { return tabPanel1_; }
    QPushButton* clearButton() const { return clearButton_; }
    QPushButton* UndoButton() const { return undoButton_; }
    QPushButton* ReDoButton() const { return reDoButton_; }
    QPushButton* Button32() const { return button32_; }
    preview::PreviewPanel* preview() const { return preview_; }
    // Any control by its name.
    template <typename T = QWidget> T* control(const QString& name) const {
        return findChild<T*>(name);
    }

    QList<QString> LastExpression() const { return history_.LastExpression(); }
    const editor::History& history() const { return history_; }
    qint64 mainInc() const { return history_.mainInc(); }

    // Puts `snippet` in place of the selection (or at the caret), records the result and
    // leaves the caret at the end of the text.
    void MainTextProcess(QStringView snippet);
    // Copies the expression to the clipboard unless it still holds a placeholder mark.
    void CopyMethod();

    void clearButton_Pressed();
    void UndoButton_Pressed();
    void ReDoButton_Pressed();
    void Button32_Pressed();
    void Outputfield_TextChanged();
    void Outputfield_KeyUp(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers(menus::MainMenuBar* bar);
    void bindFieldCommands(menus::MainMenuBar* bar);
    void createStrip(QWidget* content);
    void createPalette(QWidget* content);
    void setFocusOrder();
    void paletteButton_Pressed(const palette::PaletteKey& key);

    // Menu handlers, named after the items they serve.
    bool EditCopyLatexExpressointoClipboard_Action();
    bool RevertMenuItem_Action();
    bool InternetEmailSupport_Action();
    bool FileAbout_Action();
    bool KinVec_Action(int index);
    bool ForceVec_Action(int index);
    bool EditUndoRevert_Action();
    bool InternetGototheQuorbitwebsite_Action();
    bool KinNonVec_Action(int index);
    bool ForceNonVec_Action(int index);
    bool EditClearExpression_Action();
    // Puts `formula` in place of the whole text and on the clipboard; records no history.
    bool setFormula(QStringView formula);

    editor::History history_;
    menus::CommandRouter menuCommands_;
    editor::ExpressionField* outputfield_ = nullptr;
    QFrame* rectangle1_ = nullptr;
    QLabel* copiedLabel_ = nullptr;
    QTabWidget* tabPanel1_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* reDoButton_ = nullptr;
    QPushButton* button32_ = nullptr;
    palette::Anchors* anchors_ = nullptr;
    preview::PreviewPanel* preview_ = nullptr;
};

} // namespace formulox
