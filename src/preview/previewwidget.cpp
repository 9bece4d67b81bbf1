/*
 * Draws the formula off the GUI thread and shows the result. draw() records the area and zoom
 * asked for, numbers the request and posts a job to drawer_ on thread_; the job skips itself when
 * newest_ no longer holds its number, renders through drawFormula and posts the image back, where
 * it is kept only if its number is above drawn_. formulaArea, placeScrollBars and formulaBox
 * derive the layout from natural_, zoom_, note_, error_ and remark_, and redrawIfMoved asks again
 * whenever the area or zoom differs from what was last asked.
 */
#include "preview/previewwidget.h"

#include "layout/contrast.h"
#include "layout/focusring.h"
#include "palette/windowlayout.h"
#include "preview/previewlayout.h"
#include "preview/svgrepair.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QWheelEvent>
#include <cmath>

namespace formulox::preview {
namespace {

constexpr int kMargin = 6;
constexpr qreal kDimmedOpacity = 0.35;

// The result of one job, moved back to the GUI thread.
struct Drawing {
    QImage image;
    QSizeF natural; // empty when the SVG does not parse or has no size of its own
};

// The formula in `svg` at its place in `area`, on the field's background, at `pixelRatio`
// device pixels per pixel. The image's top-left corner is the formula box's.
Drawing drawFormula(const QString& svg, const QRectF& area, qreal pixelRatio, double zoom) {
    // The size comes from the viewBox, scaled by kPixelsPerViewBoxUnit. The renderer gets the
    // flattened SVG, with nested <svg>s rewritten as paths.
    const QByteArray data = svg.toUtf8();
    const std::optional<QSizeF> size = viewBoxSize(data);
    QSvgRenderer renderer(flattenNestedSvg(data));
    if (!size || !renderer.isValid())
        return {};
    Drawing drawing;
    drawing.natural = *size * kPixelsPerViewBoxUnit;
    const QRectF box = formulaPlacement(drawing.natural, area, zoom);
    // With an empty placement there is nothing to draw, but the natural size is still returned, so
    // the formula counts as valid and only the image is null.
    if (box.isEmpty())
        return drawing;
    // Rounded up to whole device pixels: a 120.4 × 30.2 box at ratio 2 gives a 241 × 61 image,
    // which paints back at 120.5 × 30.5 logical pixels.
    drawing.image = QImage(int(std::ceil(box.width() * pixelRatio)),
                           int(std::ceil(box.height() * pixelRatio)), QImage::Format_RGB32);
    drawing.image.setDevicePixelRatio(pixelRatio);
    // Format_RGB32 has no alpha, so the field background is filled first and the formula is
    // rendered onto it.
    drawing.image.fill(QColor::fromRgb(palette::kFieldBackground));
    QPainter painter(&drawing.image);
    // The whole SVG is scaled to the placement box, with its top-left at the image's origin.
    renderer.render(&painter, QRectF(QPointF(), box.size()));
    return drawing;
}

} // namespace

// drawer_ gets no parent, so it can be moved to thread_; the destructor deletes it.
PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent), drawer_(new QObject), newest_(std::make_shared<std::atomic<quint64>>(0)),
      across_(new QScrollBar(Qt::Horizontal, this)), down_(new QScrollBar(Qt::Vertical, this)) {
    setAccessibleName(tr("Preview"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPointSize(10);
    setFont(small);
    for (QScrollBar* bar : {across_, down_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        // The bars' values offset formulaBox, so any scroll repaints.
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // The thread starts with the first formula to draw.
    drawer_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("preview drawing"));
}

PreviewWidget::~PreviewWidget() {
    // At most the one drawing under way is finished; those still queued are skipped.
    newest_->store(0);
    thread_.quit();
    thread_.wait();
    delete drawer_; // its thread has ended, or never started
}

void PreviewWidget::showFormula(const QString& svg, const QString& spoken) {
    svg_ = svg;
    error_.clear();
    spokenFormula_ = spoken;
    spokenError_.clear();
    describe();
    draw();
}

void PreviewWidget::showSpeech(const QString& spoken) {
    spokenFormula_ = spoken;
    describe();
}

void PreviewWidget::showTexError(const QString& message, const QString& spoken) {
    error_ = message;
    spokenError_ = spoken;
    describe();
    // The error takes the message line, which shrinks formulaArea, so the formula is asked for
    // again at the smaller size.
    redrawIfMoved();
    update();
}

void PreviewWidget::showNote(const QString& note) {
    note_ = note;
    describe();
    update();
}

void PreviewWidget::describe() {
    // With spoken text "x squared" and a remark "use aligned", the description reads "x squared.
    // Note: use aligned".
    if (!note_.isEmpty())
        setAccessibleDescription(note_);
    else if (!spokenError_.isEmpty())
        setAccessibleDescription(spokenError_);
    else if (!remark_.isEmpty())
        setAccessibleDescription(spokenFormula_ + QStringLiteral(". Note: ") + remark_);
    else
        setAccessibleDescription(spokenFormula_);
}

void PreviewWidget::setZoom(double zoom) {
    // The zoom changes both the scroll bar ranges and possibly the area; until the new image
    // arrives, paintEvent scales the old one.
    zoom_ = boundedZoom(zoom);
    placeScrollBars();
    redrawIfMoved();
    update();
}

void PreviewWidget::resizeEvent(QResizeEvent*) {
    placeScrollBars();
    redrawIfMoved();
}

void PreviewWidget::wheelEvent(QWheelEvent* event) {
    // Only the sign of the turn counts: a delta of 120 and one of 15 each ask for exactly one
    // step.
    const int turn = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if (turn != 0)
            emit zoomRequested(turn > 0 ? 1 : -1);
        return;
    }
    // A formula wider or taller than the preview scrolls; otherwise the window does.
    QScrollBar* bar = across_->isVisible() ? across_ : down_->isVisible() ? down_ : nullptr;
    if (!bar) {
        // Ignored, the event goes on to the parent, which scrolls the window.
        event->ignore();
        return;
    }
    QApplication::sendEvent(bar, event);
}

void PreviewWidget::keyPressEvent(QKeyEvent* event) {
    const std::pair<int, std::pair<QScrollBar*, QAbstractSlider::SliderAction>> keys[] = {
        {Qt::Key_Left, {across_, QAbstractSlider::SliderSingleStepSub}},
        {Qt::Key_Right, {across_, QAbstractSlider::SliderSingleStepAdd}},
        {Qt::Key_Home, {across_, QAbstractSlider::SliderToMinimum}},
        {Qt::Key_End, {across_, QAbstractSlider::SliderToMaximum}},
        {Qt::Key_Up, {down_, QAbstractSlider::SliderSingleStepSub}},
        {Qt::Key_Down, {down_, QAbstractSlider::SliderSingleStepAdd}},
    };
    for (const auto& [key, move] : keys) {
        // Only unmodified keys whose bar is visible are taken; every other key, Tab included, goes
        // to QWidget's handler.
        if (event->key() == key && event->modifiers() == Qt::NoModifier &&
            move.first->isVisible()) {
            move.first->triggerAction(move.second);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void PreviewWidget::placeScrollBars() {
    const QRectF area = formulaArea();
    // Without a valid formula, or while a note shows, the box is empty and fits any area, so both
    // bars hide.
    const QRectF box =
        natural_.isEmpty() || !note_.isEmpty() ? QRectF() : formulaPlacement(natural_, area, zoom_);
    // The horizontal bar's height serves as the thickness of both bars, matching what formulaArea
    // reserves.
    const int extent = across_->sizeHint().height();
    const auto place = [](QScrollBar* bar, bool shown, double overflow, double page,
                          const QRect& geometry) {
        bar->setVisible(shown);
        // The range is the overflow rounded up: a box 530.2 wide in a 400-wide area gives a range
        // of 0 to 131, a page step of 400 and a single step of 40.
        bar->setRange(0, shown ? int(std::ceil(overflow)) : 0);
        bar->setPageStep(int(page));
        bar->setSingleStep(std::max(1, int(page / 10)));
        bar->setGeometry(geometry);
    };
    const QRect inside = area.toAlignedRect();
    // The bars sit in the strips formulaArea left free: under the area and right of it.
    place(across_, box.width() > area.width(), box.width() - area.width(), area.width(),
          QRect(inside.left(), inside.bottom() + 1, inside.width(), extent));
    place(down_, box.height() > area.height(), box.height() - area.height(), area.height(),
          QRect(inside.right() + 1, inside.top(), extent, inside.height()));
}

void PreviewWidget::redrawIfMoved() {
    // Compared exactly, so any change of area or zoom asks for a new image.
    if (formulaArea() != askedArea_ || zoom_ != askedZoom_)
        draw();
}

void PreviewWidget::draw() {
    askedArea_ = formulaArea();
    askedZoom_ = zoom_;
    // The first request is number 1; isDrawn compares drawn_ with asked_.
    const quint64 number = ++asked_;
    newest_->store(number);
    // An empty formula is settled here, without the thread: drawn_ takes the number at once, so
    // isDrawn is true and formulaDrawn is emitted immediately.
    if (svg_.isEmpty()) {
        drawn_ = number;
        image_ = QImage();
        natural_ = QSizeF();
        update();
        emit formulaDrawn();
        return;
    }
    // QThread::start does nothing on a thread that already runs.
    thread_.start(QThread::LowPriority); // unless it runs
    QMetaObject::invokeMethod(
        drawer_,
        [this, newest = newest_, number, svg = svg_, area = askedArea_, zoom = askedZoom_,
         ratio = devicePixelRatioF()] {
            if (newest->load() != number)
                return; // replaced while it waited
            Drawing drawing = drawFormula(svg, area, ratio, zoom);
            QMetaObject::invokeMethod(
                this,
                [this, number, area, zoom, drawing = std::move(drawing)] {
                    // A result numbered at or below drawn_ is superseded, for instance by an empty
                    // formula that was settled synchronously with a higher number.
                    if (number <= drawn_)
                        return;
                    drawn_ = number;
                    // Unusable SVG: image_ and natural_ keep the previous formula, which the error
                    // dims.
                    if (drawing.natural.isEmpty()) {
                        // Never a blank area: the last formula stays, dimmed, with a message.
                        error_ = tr("MathJax's picture of this formula cannot be drawn");
                        spokenError_ = error_;
                        describe();
                        // The error's message line shrinks the area, so the previous formula is
                        // asked for again.
                        redrawIfMoved();
                        update();
                        emit formulaDrawn();
                        return;
                    }
                    image_ = drawing.image;
                    natural_ = drawing.natural;
                    area_ = area;
                    drawnZoom_ = zoom;
                    // Scroll bars that come or go change the area: drawn again for it.
                    placeScrollBars();
                    redrawIfMoved();
                    update();
                    // A redrawIfMoved just above may have asked again, leaving isDrawn false until
                    // that image arrives.
                    if (isDrawn())
                        emit formulaDrawn();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QRect PreviewWidget::messageLine() const {
    const int height = fontMetrics().height();
    // One font line high, kMargin above the bottom edge and inset by kMargin on each side.
    return {kMargin, this->height() - kMargin - height, width() - 2 * kMargin, height};
}

QRectF PreviewWidget::formulaArea() const {
    // Example: a 300 × 100 widget with a 16-pixel font and an error gives a message line at y 78
    // and an area from (6, 6) down to y 72.
    QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!error_.isEmpty() || !remark_.isEmpty())
        area.setBottom(messageLine().top() - kMargin);
    // Room for the scroll bar of a formula that overflows the area.
    if (!natural_.isEmpty() && note_.isEmpty()) {
        const QRectF box = formulaPlacement(natural_, area, zoom_);
        const int extent = across_->sizeHint().height();
        // The box is placed once, before either bar is taken off; the height test then uses the
        // area already shortened by a horizontal bar.
        if (box.width() > area.width())
            area.setBottom(area.bottom() - extent);
        if (box.height() > area.height())
            area.setRight(area.right() - extent);
    }
    return area;
}

QRectF PreviewWidget::formulaBox() const {
    if (natural_.isEmpty() || !note_.isEmpty())
        return {};
    // Scrolling by v moves the formula v pixels left or up.
    return formulaPlacement(natural_, formulaArea(), zoom_)
        .translated(-across_->value(), -down_->value());
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // WA_OpaquePaintEvent is set, so every paint fills the whole widget first.
    painter.fillRect(rect(), QColor::fromRgb(palette::kFieldBackground));
    painter.setPen(QColor::fromRgb(palette::kFieldText));
    if (!note_.isEmpty()) {
        painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(note_, Qt::ElideRight, width() - 2 * kMargin));
    } else {
        const QRectF box = formulaBox();
        if (!box.isEmpty() && !image_.isNull()) {
            painter.save();
            painter.setClipRect(formulaArea());
            // A formula under an error is dimmed to kDimmedOpacity.
            painter.setOpacity(error_.isEmpty() ? 1.0 : kDimmedOpacity);
            // An image drawn for another area or zoom stands in, scaled, until the new one is
            // ready.
            if (area_ == formulaArea() && drawnZoom_ == zoom_)
                painter.drawImage(box.topLeft(), image_);
            else
                painter.drawImage(box, image_);
            painter.restore();
        }
        // The error, else the remark, on the line under the formula.
        const QString& message = error_.isEmpty() ? remark_ : error_;
        if (!message.isEmpty()) {
            const QRect line = messageLine();
            painter.drawText(line, Qt::AlignCenter,
                             fontMetrics().elidedText(message, Qt::ElideRight, line.width()));
        }
    }
    if (hasFocus()) {
        layout::paintFocusRing(painter, rect(),
                               layout::focusRingColour(palette().color(QPalette::Highlight),
                                                       QColor::fromRgb(palette::kFieldBackground),
                                                       palette().color(QPalette::Window)));
    }
    // std::exchange returns the old value, so firstPainted is emitted on the first paint only.
    if (!std::exchange(painted_, true))
        emit firstPainted();
}

} // namespace formulox::preview
