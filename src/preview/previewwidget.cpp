#include "preview/previewwidget.h"

#include "editor/syntaxcolours.h"
#include "layout/focusring.h"
#include "palette/windowlayout.h"
#include "preview/previewlayout.h"
#include "preview/svgrepair.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace formulox::preview {
namespace {

constexpr int kMargin = 6;
constexpr qreal kDimmedOpacity = 0.35;

struct Drawing {
    QImage image;
    QSizeF natural; // empty when the SVG does not parse or has no size of its own
};

// The formula in `svg` at its place in `area`, on the field's background, at `pixelRatio`
// device pixels per pixel. The image's top-left corner is the formula box's.
Drawing drawFormula(const QString& svg, const QRectF& area, qreal pixelRatio) {
    const QByteArray data = svg.toUtf8();
    const std::optional<QSizeF> size = viewBoxSize(data);
    QSvgRenderer renderer(flattenNestedSvg(data));
    if (!size || !renderer.isValid())
        return {};
    Drawing drawing;
    drawing.natural = *size * kPixelsPerViewBoxUnit;
    const QRectF box = formulaPlacement(drawing.natural, area);
    if (box.isEmpty())
        return drawing;
    drawing.image = QImage(int(std::ceil(box.width() * pixelRatio)),
                           int(std::ceil(box.height() * pixelRatio)), QImage::Format_RGB32);
    drawing.image.setDevicePixelRatio(pixelRatio);
    drawing.image.fill(QColor::fromRgb(palette::kFieldBackground));
    QPainter painter(&drawing.image);
    renderer.render(&painter, QRectF(QPointF(), box.size()));
    return drawing;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent), drawer_(new QObject), newest_(std::make_shared<std::atomic<quint64>>(0)) {
    setAccessibleName(tr("Preview"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPointSize(10);
    setFont(small);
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

void PreviewWidget::showTexError(const QString& message, const QString& spoken) {
    error_ = message;
    spokenError_ = spoken;
    describe();
    redrawIfMoved();
    update();
}

void PreviewWidget::showNote(const QString& note) {
    note_ = note;
    describe();
    update();
}

void PreviewWidget::showRemark(const QString& remark) {
    remark_ = remark;
    describe();
    redrawIfMoved();
    update();
}

void PreviewWidget::describe() {
    if (!note_.isEmpty())
        setAccessibleDescription(note_);
    else if (!spokenError_.isEmpty())
        setAccessibleDescription(spokenError_);
    else if (!remark_.isEmpty())
        setAccessibleDescription(spokenFormula_ + QStringLiteral(". Note: ") + remark_);
    else
        setAccessibleDescription(spokenFormula_);
}

void PreviewWidget::resizeEvent(QResizeEvent*) {
    redrawIfMoved();
}

void PreviewWidget::redrawIfMoved() {
    if (formulaArea() != askedArea_)
        draw();
}

void PreviewWidget::draw() {
    askedArea_ = formulaArea();
    const quint64 number = ++asked_;
    newest_->store(number);
    if (svg_.isEmpty()) {
        drawn_ = number;
        image_ = QImage();
        natural_ = QSizeF();
        update();
        emit formulaDrawn();
        return;
    }
    thread_.start(QThread::LowPriority); // unless it runs
    QMetaObject::invokeMethod(
        drawer_,
        [this, newest = newest_, number, svg = svg_, area = askedArea_,
         ratio = devicePixelRatioF()] {
            if (newest->load() != number)
                return; // replaced while it waited
            Drawing drawing = drawFormula(svg, area, ratio);
            QMetaObject::invokeMethod(
                this,
                [this, number, area, drawing = std::move(drawing)] {
                    if (number <= drawn_)
                        return;
                    drawn_ = number;
                    if (drawing.natural.isEmpty()) {
                        // Never a blank area: the last formula stays, dimmed, with a message.
                        error_ = tr("MathJax's picture of this formula cannot be drawn");
                        spokenError_ = error_;
                        describe();
                        redrawIfMoved();
                        update();
                        emit formulaDrawn();
                        return;
                    }
                    image_ = drawing.image;
                    natural_ = drawing.natural;
                    area_ = area;
                    update();
                    if (isDrawn())
                        emit formulaDrawn();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QRect PreviewWidget::messageLine() const {
    const int height = fontMetrics().height();
    return {kMargin, this->height() - kMargin - height, width() - 2 * kMargin, height};
}

QRectF PreviewWidget::formulaArea() const {
    QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!error_.isEmpty() || !remark_.isEmpty())
        area.setBottom(messageLine().top() - kMargin);
    return area;
}

QRectF PreviewWidget::formulaBox() const {
    if (natural_.isEmpty() || !note_.isEmpty())
        return {};
    return formulaPlacement(natural_, formulaArea());
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(palette::kFieldBackground));
    painter.setPen(QColor::fromRgb(palette::kFieldText));
    if (!note_.isEmpty()) {
        painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(note_, Qt::ElideRight, width() - 2 * kMargin));
    } else {
        const QRectF box = formulaBox();
        if (!box.isEmpty() && !image_.isNull()) {
            painter.setOpacity(error_.isEmpty() ? 1.0 : kDimmedOpacity);
            // An image drawn for another area stands in, scaled, until the new one is ready.
            if (area_ == formulaArea())
                painter.drawImage(box.topLeft(), image_);
            else
                painter.drawImage(box, image_);
            painter.setOpacity(1.0);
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
                               editor::focusRingColour(palette().color(QPalette::Highlight),
                                                       QColor::fromRgb(palette::kFieldBackground),
                                                       palette().color(QPalette::Window)));
    }
    if (!std::exchange(painted_, true))
        emit firstPainted();
}

} // namespace formulox::preview
