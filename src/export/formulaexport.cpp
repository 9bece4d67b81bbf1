/*
 * Builds the export commands and the preview's drag. Each command takes the field's text as a Job
 * and asks the preview client to typeset it. On the client's answer, the command either copies
 * MathML or draws a picture on a pool thread and then copies or saves it. pending_ is the job
 * awaiting the client, and queued_ is the newest one waiting behind it. drawing_ holds the next
 * job back until a picture is done. A drag starts drawing the shown formula on the button press
 * and begins once the picture is ready and the mouse has moved far enough.
 */
#include "export/formulaexport.h"

#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "export/imageexport.h"
#include "export/mathmlrepair.h"
#include "export/picturesettingsdialog.h"
#include "export/picturesource.h"
#include "platform/background.h"
#include "platform/filewriter.h"
#include "platform/usersettings.h"
#include "preview/previewclient.h"
#include "preview/previewprotocol.h"
#include "preview/previewwidget.h"
#include "preview/svgrepair.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <memory>

namespace formulox::exporting {
namespace {

const QString kMathMLType = QStringLiteral("application/mathml+xml");

QAction* command(const QString& text, const QKeySequence& shortcut, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setShortcut(shortcut);
    // Also while the focus is in the expression field.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

QString undrawable() {
    return FormulaExport::tr("The formula could not be drawn as an image");
}

// The pixel limit is divided by 1e6 to state it in megapixels, and both numbers are formatted in
// the user's locale.
QString tooLarge() {
    return FormulaExport::tr("The formula is too large for an image: at most %1 megapixels, "
                             "and %2 pixels a side")
        .arg(QLocale().toString(kMaxImagePixels / 1e6))
        .arg(QLocale().toString(kMaxImageSide));
}

// The formula `latex`, typeset as `mathjaxSvg`, in `style`: its standalone SVG carrying its
// LaTeX, and, for a PNG, its image, cropped to its ink; or why not.
struct Drawn {
    QByteArray svg;
    QImage image;
    // Empty on success; every failure return in drawFormula leaves svg and image empty, so a
    // non-empty problem means there is nothing to use.
    QString problem;
};

// Renders twice. First, the box widened by kInkSearch goes onto a transparent search image to find
// the ink. The view box is then cropped to that ink plus the style's margin, and the SVG is
// rewritten to carry it. Only for a PNG is the cropped box rendered a second time at pngSize. A
// size helper returning nothing is reported as too large.
Drawn drawFormula(const QString& mathjaxSvg, const QString& latex, ImageFormat format,
                  const PictureStyle& style) {
    // Without a size, other programs draw the SVG a few pixels small, and no PNG can be made.
    const std::optional<QSizeF> box = preview::viewBoxSize(mathjaxSvg.toUtf8());
    if (!box) {
        return {{},
                {},
                FormulaExport::tr("The formula could not be drawn as an image: MathJax's "
                                  "picture of it has no size of its own")};
    }
    const QByteArray standalone = standaloneSvg(mathjaxSvg, style);
    QSvgRenderer renderer(preview::flattenNestedSvg(standalone));
    const std::optional<QRectF> laidOut = preview::viewBoxRect(standalone);
    if (!renderer.isValid() || !laidOut)
        return {{}, {}, undrawable()};
    // The part `box` of the formula drawn at `size` on `ground`, or why not.
    QString problem;
    // A failure is recorded in `problem`, captured by reference, and a null image is returned.
    // Callers test isNull and then return `problem`.
    const auto draw = [&renderer, &problem](const QRectF& box, std::optional<QSize> size,
                                            const QColor& ground) {
        if (!size) {
            problem = tooLarge();
            return QImage();
        }
        QImage image(*size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            problem = undrawable(); // no memory for it
            return image;
        }
        image.fill(ground);
        // Setting the view box first makes only `box` fill the whole image, scaled to `size`.
        renderer.setViewBox(box);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(image.rect()));
        painter.end();
        return image;
    };
    // The ink, looked for around MathJax's box, then the picture cropped to it.
    const QRectF searched = laidOut->adjusted(-kInkSearch, -kInkSearch, kInkSearch, kInkSearch);
    const QImage search = draw(searched, inkSearchSize(searched.size()), Qt::transparent);
    if (search.isNull())
        return {{}, {}, problem};
    // A formula without ink (a space) keeps MathJax's box.
    const QRect ink = inkBounds(search);
    // The scale passed is pixels per view-box unit of the search image. For example, 40 units
    // drawn 400 pixels wide gives 10, which turns the ink's pixel rectangle back into view-box
    // units.
    const QRectF cropped =
        ink.isEmpty()
            ? *laidOut
            : inkViewBox(ink, searched, search.width() / searched.width(), style.marginUnits());
    // The SVG is made for both formats and embeds the LaTeX and its spoken words. An SVG export
    // returns it without a second rendering.
    Drawn drawn{
        svgWithSource(withViewBox(standalone, cropped, style), latex, editor::spokenLatex(latex)),
        {},
        {}};
    if (format == ImageFormat::Svg)
        return drawn;
    drawn.image = draw(cropped, pngSize(cropped.size()),
                       style.whiteBackground ? QColor(Qt::white) : QColor(Qt::transparent));
    if (drawn.image.isNull())
        return {{}, {}, problem};
    return drawn;
}

// The picture of the formula `latex`, typeset as `mathjaxSvg`, in `style`, carrying its LaTeX.
Picture drawPicture(const QString& mathjaxSvg, const QString& latex, ImageFormat format,
                    const PictureStyle& style) {
    // A problem yields a Picture with no SVG and no PNG, only the reason.
    Drawn drawn = drawFormula(mathjaxSvg, latex, format, style);
    if (!drawn.problem.isEmpty())
        return {{}, {}, drawn.problem};
    if (format == ImageFormat::Svg)
        return {drawn.svg, {}, {}};
    // An em lands at the style's size in a document that reads the PNG's resolution.
    drawn.image.setDotsPerMeterX(qRound(style.dotsPerMetre()));
    drawn.image.setDotsPerMeterY(qRound(style.dotsPerMetre()));
    // The PNG is encoded into memory through a QBuffer over `png`, then given the LaTeX by
    // pngWithSource.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawn.image.save(&buffer, "PNG");
    return {drawn.svg, pngWithSource(png, latex), {}};
}

// The caller owns the returned object, which offers both PNG and SVG. Qt's clipboard takes it on
// setMimeData, and startDrag_ takes it as DragStart says.
QMimeData* mimeDataOf(const Picture& picture) {
    auto* data = new QMimeData;
    data->setData(kPngType.toString(), picture.png);
    data->setData(kSvgType.toString(), picture.svg);
    return data;
}

// Draws `mathjaxSvg` (the formula `latex`) on a thread of the pool, since a large picture takes
// a while; `done` gets the picture on `context`'s thread, unless `context` is gone by then.
void drawInBackground(QObject* context, const QString& mathjaxSvg, const QString& latex,
                      ImageFormat format, const PictureStyle& style,
                      std::function<void(const Picture&)> done) {
    // The task captures copies of the text, format and style, so the worker reads none of this
    // object's members.
    platform::runInBackground<Picture>(
        context,
        [mathjaxSvg, latex, format, style] {
            return drawPicture(mathjaxSvg, latex, format, style);
        },
        std::move(done));
}

} // namespace

// Parented to the panel, so it is destroyed with it. The file dialog and the drag are defaults
// that setSaveNameQuery and setDragStart can replace.
FormulaExport::FormulaExport(editor::ExpressionField* field, preview::PreviewPanel* panel,
                             CopyCheck mayCopy)
    : QObject(panel), field_(field), view_(panel->view()), client_(panel->client()),
      mayCopy_(std::move(mayCopy)), askSaveName_([](QWidget* parent, const QString& proposed,
                                                    const QString& filters, QString* chosenFilter) {
          return QFileDialog::getSaveFileName(parent, tr("Save Image"), proposed, filters,
                                              chosenFilter);
      }),
      startDrag_([](QWidget* source, QMimeData* data) {
          auto* drag = new QDrag(source);
          drag->setMimeData(data);
          drag->exec(Qt::CopyAction);
      }),
      copyMathML_(command(tr("Copy as MathML"), QKeySequence(tr("Ctrl+Shift+M")), this)),
      copyImage_(command(tr("Copy as Image"), QKeySequence(tr("Ctrl+Shift+I")), this)),
      saveImage_(command(tr("Save Image…"), QKeySequence(tr("Ctrl+Shift+S")), this)),
      pictureSettings_(new QAction(tr("Picture Settings…"), this)) {
    style_ = pictureStyleFrom(platform::userSettings());
    // Added to the window so that their shortcuts work anywhere in it.
    field->window()->addActions({copyMathML_, copyImage_, saveImage_});
    for (QAction* action : {copyMathML_, copyImage_, saveImage_, pictureSettings_})
        field->addContextAction(action);
    // The view's context menu lists its actions in the order added: the four commands, a
    // separator, the zoom actions and the show/hide toggle.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->addActions({copyMathML_, copyImage_, saveImage_, pictureSettings_});
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    view_->addAction(separator);
    view_->addActions(panel->zoomActions());
    view_->addAction(panel->toggleAction());
    view_->installEventFilter(this);

    connect(copyMathML_, &QAction::triggered, this, [this] { begin(Target::MathML); });
    connect(copyImage_, &QAction::triggered, this, [this] { begin(Target::Image); });
    connect(saveImage_, &QAction::triggered, this, [this] { begin(Target::File); });
    connect(pictureSettings_, &QAction::triggered, this, [this] {
        PictureSettingsDialog dialog(style_, field_->window());
        if (dialog.exec() == QDialog::Accepted)
            setPictureStyle(dialog.style());
    });
    // Queued: the answers come from inside the client's reading, where no message box or file
    // dialog may open.
    connect(client_, &preview::PreviewClient::exported, this, &FormulaExport::finish,
            Qt::QueuedConnection);
    connect(client_, &preview::PreviewClient::exportFailed, this, &FormulaExport::failed,
            Qt::QueuedConnection);
    // Keeps the preview's SVG together with the text the client answered for, which may differ
    // from what the field holds now.
    connect(panel->client(), &preview::PreviewClient::rendered, this,
            [this, panel](const QString& svg) {
                shownSvg_ = svg;
                shownText_ = panel->client()->answeredText();
            });
}

// The bounded style is what gets stored. Clearing dragSvg_ makes the next press redraw. A drawing
// already running for a drag is dropped when it arrives, because its SVG no longer matches.
void FormulaExport::setPictureStyle(const PictureStyle& style) {
    style_ = style.bounded();
    storePictureStyle(platform::userSettings(), style_);
    // A picture drawn for a drag in the old style is drawn again.
    dragSvg_.clear();
    dragPicture_.reset();
}

// Uses the default PictureStyle, not the user's.
QImage FormulaExport::image(const QString& svg, const QString& latex) {
    return drawFormula(svg, latex, ImageFormat::Png, PictureStyle()).image;
}

QMimeData* FormulaExport::imageData(const QString& svg, const QString& latex, QString* problem) {
    const Picture picture = drawPicture(svg, latex, ImageFormat::Png, PictureStyle());
    if (picture.png.isEmpty()) {
        if (problem)
            *problem = picture.problem;
        return nullptr;
    }
    return mimeDataOf(picture);
}

// Checks run in order: the window's own check, which shows its own message; then empty text; then
// text too long to typeset.
void FormulaExport::begin(Target target) {
    const QString text = field_->expression();
    if (!mayCopy_(text))
        return;
    // Text that is only whitespace counts as empty.
    if (text.trimmed().isEmpty()) {
        QMessageBox::information(field_->window(), QString(),
                                 tr("The expression is empty: there is no formula to copy"));
        return;
    }
    if (text.size() > preview::kMaxPreviewLength) {
        QMessageBox::information(
            field_->window(), QString(),
            tr("The expression is longer than %1 characters: it is not typeset")
                .arg(QLocale().toString(preview::kMaxPreviewLength)));
        return;
    }
    // Overwriting queued_ drops any command still waiting. For example, choosing MathML and then
    // Image while a job is pending leaves only Image.
    queued_ = Job{target, text};
    sendNextJob();
}

void FormulaExport::sendNextJob() {
    // isPending also covers a picture being drawn, so a job is sent only after the previous one's
    // picture has been handled.
    if (!queued_ || isPending())
        return;
    // Moves the waiting job into pending_ and leaves queued_ empty.
    pending_ = std::exchange(queued_, std::nullopt);
    client_->requestExport(pending_->text);
}

void FormulaExport::draw(const QString& svg, const QString& latex, ImageFormat format,
                         std::function<void(const Picture&)> done) {
    // Set before the pool runs. The callback clears it, runs `done` and then resumes the queue.
    drawing_ = true;
    drawInBackground(this, svg, latex, format, style_,
                     [this, done = std::move(done)](const Picture& picture) {
                         drawing_ = false;
                         done(picture);
                         sendNextJob();
                     });
}

// The helper also answers other requests, so only a failure for the pending text counts.
void FormulaExport::failed(const QString& text, const QString& message) {
    if (pending_ && pending_->text == text)
        refuse(message);
}

void FormulaExport::finish(const QString& text, const QString& svg, const QString& mathml) {
    if (!pending_ || pending_->text != text)
        return;
    // Taken out of pending_ before handling. For MathML, the queue resumes at once. For Image and
    // File, draw sets drawing_, so the final sendNextJob waits for the picture.
    const Job job = *std::exchange(pending_, std::nullopt);
    switch (job.target) {
    case Target::MathML: {
        const QString exported = exportMathML(mathml);
        auto* data = new QMimeData;
        // Set both as plain text and as MathML, so a receiver that only takes text still gets the
        // markup.
        data->setText(exported);
        data->setData(kMathMLType, exported.toUtf8());
        QGuiApplication::clipboard()->setMimeData(data);
        emit handedOver(job.text, Departure::MathML);
        confirm(job.text, editor::announce::CopiedAs::MathML);
        break;
    }
    case Target::Image:
        // The text is captured by value because `job` is local to this call.
        draw(svg, job.text, ImageFormat::Png, [this, text = job.text](const Picture& picture) {
            if (picture.png.isEmpty()) {
                QMessageBox::warning(field_->window(), QString(), picture.problem);
                return;
            }
            QGuiApplication::clipboard()->setMimeData(mimeDataOf(picture));
            emit handedOver(text, Departure::Image);
            confirm(text, editor::announce::CopiedAs::Image);
        });
        break;
    case Target::File:
        save(svg, job.text);
        break;
    }
    sendNextJob();
}

// A failure also drops any waiting command, so nothing is left to send afterwards.
void FormulaExport::refuse(const QString& message) {
    if (!pending_)
        return;
    pending_.reset();
    queued_.reset();
    QMessageBox::warning(field_->window(), QString(), message);
}

void FormulaExport::confirm(const QString& text, editor::announce::CopiedAs what) {
    if (field_->expression() == text)
        emit copied(what);
}

// Proposes formula.png in the user's Pictures folder. Cancelling the dialog ends the save, and the
// queue then moves on in finish.
void FormulaExport::save(const QString& svg, const QString& latex) {
    QString filter;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QString name = askSaveName_(field_->window(), dir + QStringLiteral("/formula.png"),
                                tr("PNG image (*.png);;SVG image (*.svg)"), &filter);
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty()) {
        // The dialog asked about replacing the name as typed, not the file about to be written.
        name += filter.contains(u"svg") ? QStringLiteral(".svg") : QStringLiteral(".png");
        if (QFileInfo::exists(name) &&
            QMessageBox::question(field_->window(), QString(),
                                  tr("%1 already exists. Do you want to replace it?")
                                      .arg(QFileInfo(name).fileName())) != QMessageBox::Yes)
            return;
    }
    const ImageFormat format = imageFormatOf(name);
    // A name whose format imageFormatOf cannot tell is refused before any drawing.
    if (format == ImageFormat::Unknown) {
        QMessageBox::warning(field_->window(), QString(),
                             tr("Formulox saves an image as PNG or SVG: choose a file name "
                                "ending in .png or .svg"));
        return;
    }
    // The callback picks the SVG or the PNG by format. handedOver is emitted only after the file
    // was written, and a save emits no copied signal.
    draw(svg, latex, format, [this, name, format, latex](const Picture& picture) {
        const QByteArray& data = format == ImageFormat::Svg ? picture.svg : picture.png;
        if (data.isEmpty()) {
            QMessageBox::warning(field_->window(), QString(), picture.problem);
            return;
        }
        const QString problem = platform::writeFileSafely(name, data);
        if (!problem.isEmpty()) {
            QMessageBox::warning(field_->window(), QString(),
                                 tr("The image could not be saved as %1: %2").arg(name, problem));
            return;
        }
        emit handedOver(latex, Departure::File);
    });
}

// Only the view's mouse events are handled. A press records its position and starts drawing early.
// A release cancels any wanted drag. A move past the drag distance starts the drag.
bool FormulaExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_)
        return QObject::eventFilter(watched, event);
    // Non-mouse events pass straight through before the switch on type.
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            pressedAt_ = mouse->position().toPoint();
            dragWanted_ = false;
            prepareDrag();
        }
        break;
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        dragWanted_ = false;
        break;
    case QEvent::MouseMove:
        // For example, with a drag distance of 10, a move of (6, 5) gives 11 and starts a drag.
        if (pressedAt_ && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - *pressedAt_).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared so later moves in the same press do not start another drag.
            pressedAt_.reset();
            dragWanted_ = true;
            startDrag();
            // Returning true keeps this move from reaching the view.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Judges the field's current text for placeholders, not shownText_.
bool FormulaExport::mayDrag() const {
    const preview::PreviewWidget* view = view_;
    // Only a formula that is shown as it is: no slots, no error, no note in its place.
    return !shownSvg_.isEmpty() && view->hasFormula() && view->texError().isEmpty() &&
           view->note().isEmpty() && !editor::containsPlaceholder(field_->expression());
}

// Drawing starts on the press so the picture may be ready when the move threshold is reached. The
// callback discards a picture whose SVG is no longer dragSvg_.
void FormulaExport::prepareDrag() {
    if (!mayDrag() || dragSvg_ == shownSvg_)
        return;
    dragSvg_ = shownSvg_;
    dragPicture_.reset();
    drawInBackground(this, shownSvg_, shownText_, ImageFormat::Png, style_,
                     [this, svg = shownSvg_](const Picture& picture) {
                         if (svg != dragSvg_)
                             return;
                         dragPicture_ = picture;
                         if (dragWanted_)
                             startDrag();
                     });
}

// Called from a move and from the drawing's arrival; whichever comes second starts the drag. A
// release in between clears dragWanted_, so the arrival alone starts nothing.
void FormulaExport::startDrag() {
    // The picture may still be drawn; its arrival starts the drag while the button is down.
    if (!dragPicture_ || !mayDrag() || dragSvg_ != shownSvg_)
        return;
    // Cleared so the drawing's arrival cannot start a second drag.
    dragWanted_ = false;
    // A picture that failed to draw gives no drag and no message.
    if (dragPicture_->png.isEmpty())
        return;
    // Emitted before the drag runs, whatever the drop turns out to be.
    emit handedOver(shownText_, Departure::Drag);
    startDrag_(view_, mimeDataOf(*dragPicture_));
}

} // namespace formulox::exporting
