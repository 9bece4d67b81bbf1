#include "preview/previewpanel.h"

#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "editor/spoken.h"
#include "layout/windowfit.h"
#include "platform/usersettings.h"
#include "preview/errorplace.h"
#include "preview/previewclient.h"
#include "preview/previewlayout.h"
#include "preview/previewremarks.h"
#include "preview/previewwidget.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <tuple>
#include <utility>

namespace formulox::preview {
namespace {

const QString kShownKey = QStringLiteral("preview/shown");
const QString kZoomKey = QStringLiteral("preview/zoom");
// How long the zoom rests before it is written to the settings.
constexpr int kZoomRestMs = 500;

bool shownAtStart() {
    return platform::userSettings().value(kShownKey, false).toBool();
}

double zoomAtStart() {
    return boundedZoom(platform::userSettings().value(kZoomKey, 1.0).toDouble());
}

// Gives the top-level `window` the new height, moving it up as far as it takes to keep it,
// frame included, inside its screen's available area; no taller than that area.
void resizeOnScreen(QWidget& window, int height) {
    const QRect inner = window.geometry();
    const QRect frame = window.frameGeometry();
    const QMargins frameMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QRect wanted(frame.topLeft(), QSize(inner.width(), height).grownBy(frameMargins));
    const QRect fitted = layout::keptInside(wanted, window.screen()->availableGeometry());
    window.resize(fitted.size().shrunkBy(frameMargins));
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

} // namespace

HelperLocation PreviewPanel::defaultLocation() {
    const QString path = qEnvironmentVariable("PATH");
    return locateHelper(path.split(u':', Qt::SkipEmptyParts), builtInHelperPlaces());
}

PreviewPanel::PreviewPanel(QWidget* content, editor::ExpressionField* field,
                           const HelperLocation& location)
    : QObject(content), content_(content), field_(field),
      client_(new PreviewClient(location, this)), view_(new PreviewWidget(content)),
      toggle_(new QPushButton(content)), action_(new QAction(this)), shown_(shownAtStart()) {
    view_->setObjectName(QString::fromLatin1(kPreviewBox.name.data()));
    toggle_->setObjectName(QString::fromLatin1(kPreviewToggleBox.name.data()));
    toggle_->setFlat(true);
    toggle_->setAutoDefault(false);
    // Outside the window's fixed focus order; F5 is its keyboard equivalent.
    toggle_->setFocusPolicy(Qt::NoFocus);
    // Tab goes from the field to the preview, where a screen reader reads the formula or the
    // error and the Menu key opens its commands.
    QWidget::setTabOrder(field, view_);
    // Zoom In (Ctrl+= or Ctrl++), Zoom Out (Ctrl+-) and Actual Size (Ctrl+0), also Ctrl and
    // the wheel over the preview.
    view_->setZoom(zoomAtStart());
    zoomRest_.setSingleShot(true);
    zoomRest_.setInterval(kZoomRestMs);
    connect(&zoomRest_, &QTimer::timeout, this, &PreviewPanel::keepZoom);
    const std::tuple<QString, QList<QKeySequence>, int> zooms[] = {
        {tr("Zoom In"),
         {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
         1},
        {tr("Zoom Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1},
        {tr("Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, 0},
    };
    for (const auto& [text, keys, steps] : zooms) {
        auto* zoom = new QAction(text, this);
        zoom->setShortcuts(keys);
        zoom->setShortcutContext(Qt::WindowShortcut);
        content->window()->addAction(zoom);
        connect(zoom, &QAction::triggered, this, [this, steps = steps] {
            setZoom(steps == 0 ? 1.0 : zoomStep(view_->zoom(), steps));
        });
        zoomActions_.append(zoom);
    }
    connect(view_, &PreviewWidget::zoomRequested, this,
            [this](int steps) { setZoom(zoomStep(view_->zoom(), steps)); });
    QFont slim = toggle_->font();
    slim.setPointSize(9);
    toggle_->setFont(slim);
    action_->setShortcut(QKeySequence(Qt::Key_F5));
    action_->setShortcutContext(Qt::WindowShortcut);
    content->window()->addAction(action_);
    field->addContextAction(action_);
    connect(action_, &QAction::triggered, this, [this] { setShown(!shown_); });
    connect(toggle_, &QPushButton::clicked, action_, &QAction::trigger);

    connect(field, &editor::ExpressionField::expressionChanged, this, [this] {
        if (shown_ && painted_)
            previewText();
    });
    // An answer may be for a text older than the field's: it is described as the text it is for.
    connect(client_, &PreviewClient::rendered, this, [this](const QString& svg) {
        const QString text = client_->answeredText();
        view_->setRemark(previewRemarks(text).join(QStringLiteral("; ")));
        view_->showFormula(svg, editor::spokenLatex(text));
        field_->markError(0, 0);
        lastError_.clear();
    });
    // MathJax's words for the formula replace the field's own once the helper has them, except
    // while blanks are left: those are read as blanks, not as the squares drawn for them.
    connect(client_, &PreviewClient::spoken, this, [this](const QString& words) {
        if (!editor::containsPlaceholder(client_->answeredText()))
            view_->showSpeech(words);
    });
    connect(client_, &PreviewClient::texError, this, [this](const QString& message) {
        const QString text = client_->answeredText();
        const std::optional<ErrorSpan> span = errorSpan(text, message);
        const QString words = spokenError(text, message, span);
        view_->setRemark(previewRemarks(text).join(QStringLiteral("; ")));
        view_->showTexError(message, words);
        // Marked in the field while it still holds the text the error is about, and the preview
        // is shown (an answer may come after it was hidden).
        if (span && shown_ && field_->expression() == text)
            field_->markError(span->start, span->length);
        else
            field_->markError(0, 0);
        // Said once when it appears, not again on each key that leaves it as it is.
        if (std::exchange(lastError_, message) != message)
            emit errorAppeared(words);
    });
    connect(client_, &PreviewClient::stateChanged, view_, &PreviewWidget::showNote);
    view_->showNote(client_->state());
    // The helper starts once the preview has been seen, after the frame is on screen.
    connect(view_, &PreviewWidget::firstPainted, this, [this] {
        QTimer::singleShot(0, this, [this] {
            painted_ = true;
            client_->start();
            previewText();
        });
    });

    content->installEventFilter(this);
    refreshTexts();
    place();
}

PreviewPanel::~PreviewPanel() {
    if (zoomRest_.isActive())
        keepZoom();
}

void PreviewPanel::setZoom(double zoom) {
    view_->setZoom(zoom);
    // A turn of the wheel is many steps: the settings file is written once, after the last.
    zoomRest_.start();
    emit zoomChanged(view_->zoom());
}

void PreviewPanel::keepZoom() {
    zoomRest_.stop();
    platform::userSettings().setValue(kZoomKey, view_->zoom());
}

int PreviewPanel::startHeight() const {
    return shown_ ? kPreviewHeight : 0;
}

QString PreviewPanel::errorIn(const QString& text) const {
    return shown_ && client_->answeredText() == text ? lastError_ : QString();
}

void PreviewPanel::setShown(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    platform::userSettings().setValue(kShownKey, shown_);
    refreshTexts();
    QWidget* window = content_->window();
    if (!window->isMaximized() && !window->isFullScreen())
        resizeOnScreen(*window, window->height() + (shown ? 1 : -1) * kPreviewHeight);
    place();
    if (shown_ && painted_)
        previewText();
    if (!shown_)
        field_->markError(0, 0);
    emit shownChanged(shown_);
}

void PreviewPanel::previewText() {
    // MathJax's words cost the helper memory: asked for only while a screen reader listens.
    client_->setSpeechWanted(screenReader_.listening());
    client_->request(field_->expression());
}

void PreviewPanel::refreshTexts() {
    const QString text = shown_ ? tr("Hide Preview") : tr("Show Preview");
    action_->setText(text);
    toggle_->setText(text);
}

void PreviewPanel::place() {
    const PreviewGeometry geometry = previewGeometry(content_->size());
    view_->setGeometry(geometry.preview);
    view_->setVisible(shown_ && !geometry.preview.isEmpty());
    toggle_->setGeometry(geometry.toggle);
    toggle_->setVisible(geometry.toggleFits);
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace formulox::preview
