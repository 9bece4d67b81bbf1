// Preferences: the settings a user changes, in one window, each remembered where it was before.
// How palette buttons leave the caret, the preview's zoom, the pictures' defaults (Picture
// Settings) and the library's options. A change takes effect at once; the window is not modal,
// and Escape or Close closes it.
#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QPushButton;
class QSpinBox;

namespace formulox {
namespace preview {
class PreviewPanel;
}
namespace preferences {

class PreferencesWindow : public QDialog {
    Q_OBJECT
public:
    // Shows and changes the zoom of `preview`; `pictureSettings` opens Picture Settings.
    PreferencesWindow(preview::PreviewPanel* preview, QAction* pictureSettings,
                      QWidget* parent = nullptr);

    QCheckBox* caretInPieceBox() const { return caretInPiece_; }
    QSpinBox* zoomBox() const { return zoom_; }
    QPushButton* pictureSettingsButton() const { return pictureSettings_; }
    QCheckBox* keepBox() const { return keep_; }
    QCheckBox* starredFirstBox() const { return starredFirst_; }

    // Reads every setting again, as another window may have changed it.
    void refresh();

signals:
    // The user changed how palette buttons leave the caret.
    void caretInPieceChanged(bool inPiece);

private:
    preview::PreviewPanel* preview_;
    QCheckBox* caretInPiece_;
    QSpinBox* zoom_;
    QPushButton* pictureSettings_;
    QCheckBox* keep_;
    QCheckBox* starredFirst_;
};

} // namespace preferences
} // namespace formulox
