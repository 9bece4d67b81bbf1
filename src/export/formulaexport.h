// Hands the formula to other programs: "Copy as MathML" (Ctrl+Shift+M), "Copy as Image"
// (Ctrl+Shift+I) and "Save Image…" (Ctrl+Shift+S) in the expression field's and the preview's
// context menus, and a drag of the preview.
//
// The commands typeset the text as it was when the command was chosen, with the preview's
// helper (one Node.js process for both), so they work with the preview hidden; an export goes
// before the preview's next text and no edit replaces it. The answer comes back later; an edit
// meanwhile does not change what is exported, but the "Copied" confirmation only shows if the
// field still holds the exported text.
//
// The same rules as the plain copy apply: a text with a placeholder mark is refused by the
// window's own check, a text that does not parse with MathJax's message, and the clipboard is
// then left alone. A drag carries the formula the preview shows, and only a good one.
#pragma once

#include "editor/spoken.h"
#include "export/departure.h"
#include "export/imageexport.h"
#include "preview/previewpanel.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QAction;
class QMimeData;
class QWidget;

namespace formulox {
namespace editor {
class ExpressionField;
}
namespace preview {
class PreviewClient;
class PreviewPanel;
class PreviewWidget;
} // namespace preview
namespace exporting {

class FormulaExport : public QObject {
    Q_OBJECT
public:
    // Shows why a text must not be copied and returns false, or returns true.
    using CopyCheck = std::function<bool(const QString& text)>;
    // What Save Image asks the user: a file name, starting from `proposed`, and the filter
    // chosen among `filters` (stored in `chosenFilter`); an empty name when the user cancels.
    using SaveNameQuery = std::function<QString(QWidget* parent, const QString& proposed,
                                                const QString& filters, QString* chosenFilter)>;

    // Offers the commands in `field`'s and `panel`'s context menus and as shortcuts of the
    // field's window; typesets with `panel`'s helper.
    FormulaExport(editor::ExpressionField* field, preview::PreviewPanel* panel, CopyCheck mayCopy);

    QAction* copyMathMLAction() const { return copyMathML_; }
    QAction* copyImageAction() const { return copyImage_; }
    QAction* saveImageAction() const { return saveImage_; }
    QAction* pictureSettingsAction() const { return pictureSettings_; }
    // How pictures are drawn; a new style is remembered in the user's settings.
    PictureStyle pictureStyle() const { return style_; }
    void setPictureStyle(const PictureStyle& style);
    preview::PreviewClient* client() const { return client_; }
    // Starts a drag from `source` carrying `data`, which it takes.
    using DragStart = std::function<void(QWidget* source, QMimeData* data)>;
    // Replaces the file dialog of Save Image.
    void setSaveNameQuery(SaveNameQuery query) { askSaveName_ = std::move(query); }
    // Replaces the drag of the formula with the mouse.
    void setDragStart(DragStart start) { startDrag_ = std::move(start); }
    // A command is waiting for its formula or its picture.
    bool isPending() const { return pending_.has_value() || drawing_; }
    // A command's picture is being drawn, beside the GUI thread.
    bool isDrawing() const { return drawing_; }

    // The clipboard or drag content of the formula `latex` typeset as `svg`: PNG and SVG, each
    // carrying `latex`; null when the SVG cannot be drawn or is too large to, with the reason
    // in `problem`.
    static QMimeData* imageData(const QString& svg, const QString& latex,
                                QString* problem = nullptr);
    // The image of that formula, as imageData() draws it for the PNG; null when it cannot be
    // drawn.
    static QImage image(const QString& svg, const QString& latex);

signals:
    // A copy went onto the clipboard, as `what`, while the field still holds the text copied.
    void copied(editor::announce::CopiedAs what);
    // The formula `latex` left Formulox as `how`: copied, saved as a file or dragged out.
    void handedOver(const QString& latex, Departure how);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Target { MathML, Image, File };
    struct Job {
        Target target;
        QString text;
    };
    void begin(Target target);
    void sendNextJob();
    // Draws the picture off the GUI thread; the next job waits until `done` has run.
    void draw(const QString& svg, const QString& latex, ImageFormat format,
              std::function<void(const Picture&)> done);
    // The helper's answer for `text`, which may be another export's.
    void finish(const QString& text, const QString& svg, const QString& mathml);
    void failed(const QString& text, const QString& message);
    void refuse(const QString& message);
    void confirm(const QString& text, editor::announce::CopiedAs what);
    void save(const QString& svg, const QString& latex);
    bool mayDrag() const;
    // Starts drawing the shown formula for a drag, when it has not been drawn yet.
    void prepareDrag();
    void startDrag();

    editor::ExpressionField* field_;
    // The panel's formula view, whose events this filters. Kept rather than asked of the panel,
    // which is no longer a PreviewPanel while it destroys its children, this object among them.
    preview::PreviewWidget* view_;
    preview::PreviewClient* client_; // the panel's
    CopyCheck mayCopy_;
    SaveNameQuery askSaveName_;
    DragStart startDrag_;
    QAction* copyMathML_;
    QAction* copyImage_;
    QAction* saveImage_;
    QAction* pictureSettings_;
    PictureStyle style_;
    // One job at a time is typeset; an answer counts for it only when it is for the job's text
    // (the helper also answers the library's pictures). A command chosen meanwhile waits its
    // turn, the newest replacing an older one.
    std::optional<Job> pending_;
    std::optional<Job> queued_;
    bool drawing_ = false; // the answered job's picture is being drawn
    QString shownSvg_;     // the preview's formula, for a drag
    QString shownText_;    // its LaTeX
    // A press on the formula starts drawing it; a drag begins once the picture is there.
    QString dragSvg_;
    std::optional<Picture> dragPicture_;
    std::optional<QPoint> pressedAt_;
    bool dragWanted_ = false;
};

} // namespace exporting
} // namespace formulox
