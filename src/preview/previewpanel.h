// The live preview in the main window: the preview area in the gap that opens between the
// keypad and the tab panel as the window grows, the slim Show/Hide toggle at the bottom of that
// gap, the Show/Hide Preview command (F5, also offered by the expression field's context menu)
// and the link to the typesetting helper. The preview comes right after the field in the focus
// chain while it is shown.
//
// Showing the preview grows the window by kPreviewHeight so the gap opens; hiding gives the
// height back. The choice is kept in the user's settings for the next start. The helper starts
// only once the preview has painted its first frame, never on the start-up path.
#pragma once

#include "preview/helperlocation.h"
#include "preview/screenreaderwatch.h"

#include <QList>
#include <QObject>
#include <QTimer>

class QAction;
class QPushButton;

namespace formulox {
namespace editor {
class ExpressionField;
}
namespace preview {

class PreviewClient;
class PreviewWidget;

class PreviewPanel : public QObject {
    Q_OBJECT
public:
    // Places its controls in `content` (the window's content area) and previews `field`.
    PreviewPanel(QWidget* content, editor::ExpressionField* field,
                 const HelperLocation& location = defaultLocation());
    // Keeps a zoom not yet written.
    ~PreviewPanel() override;

    static HelperLocation defaultLocation();

    bool isShown() const { return shown_; }
    // Shows or hides the preview, growing or shrinking the window unless it is maximised.
    void setShown(bool shown);
    // The extra height the window starts with: the preview's when it was shown last time.
    int startHeight() const;

    QAction* toggleAction() const { return action_; }
    // The TeX error the shown preview found in `text`, when its answer is for that very text;
    // empty otherwise.
    QString errorIn(const QString& text) const;
    // Zoom In, Zoom Out and Actual Size, for the preview's context menu.
    const QList<QAction*>& zoomActions() const { return zoomActions_; }
    // Draws the formula at `zoom` times its size, kept for the next start: written once the
    // zooming has rested a moment, or when the panel goes.
    void setZoom(double zoom);
    QPushButton* toggle() const { return toggle_; }
    PreviewWidget* view() const { return view_; }
    PreviewClient* client() const { return client_; }

signals:
    // A TeX error appeared in the preview, or another took its place: `words` say it and where.
    void errorAppeared(const QString& words);
    // The preview was shown or hidden.
    void shownChanged(bool shown);
    // The preview's zoom changed to `zoom`.
    void zoomChanged(double zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void refreshTexts();
    void previewText();
    void keepZoom();

    QWidget* content_;
    editor::ExpressionField* field_;
    PreviewClient* client_;
    PreviewWidget* view_;
    QPushButton* toggle_;
    QAction* action_;
    QList<QAction*> zoomActions_;
    QTimer zoomRest_; // runs while a zoom is not written yet
    bool shown_;
    bool painted_ = false;
    ScreenReaderWatch screenReader_;
    QString lastError_; // the message shown, until a formula replaces it
};

} // namespace preview
} // namespace formulox
