// Preferences… in the field's context menu and on Ctrl+Comma, from anywhere in the window: opens
// the one Preferences window, and keeps how palette presses leave the caret as it chooses.
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace formulox {
namespace editor {
class ExpressionField;
}
namespace preview {
class PreviewPanel;
}
namespace preferences {

class PreferencesWindow;

class PreferencesCommand : public QObject {
    Q_OBJECT
public:
    // Offers the command on `window` and in `field`'s context menu; the Preferences window
    // shows `preview`'s zoom and opens `pictureSettings`.
    PreferencesCommand(QWidget* window, editor::ExpressionField* field,
                       preview::PreviewPanel* preview, QAction* pictureSettings);

    QAction* action() const { return action_; }
    // Null until the command has first run.
    PreferencesWindow* window() const { return window_; }
    // Whether palette presses leave the caret in the piece (Shift does the other).
    bool caretInPiece() const { return caretInPiece_; }

    void open();

private:
    QWidget* owner_;
    preview::PreviewPanel* preview_;
    QAction* pictureSettings_;
    QAction* action_;
    PreferencesWindow* window_ = nullptr;
    bool caretInPiece_;
};

} // namespace preferences
} // namespace formulox
