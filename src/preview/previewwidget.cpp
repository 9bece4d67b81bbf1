#include "preview/previewwidget.h"

#include "palette/windowlayout.h"
#include "preview/previewlayout.h"
#include "preview/svgrepair.h"

#include <QPainter>

namespace formulox::preview {
namespace {

constexpr int kMargin = 6;
constexpr qreal kDimmedOpacity = 0.35;

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Preview"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPointSize(10);
    setFont(small);
}

void PreviewWidget::showFormula(const QString& svg, const QString& mathml) {
    renderer_.load(flattenNestedSvg(svg.toUtf8()));
    error_.clear();
    setAccessibleDescription(mathml);
    update();
}

void PreviewWidget::showTexError(const QString& message) {
    error_ = message;
    update();
}

void PreviewWidget::showNote(const QString& note) {
    note_ = note;
    update();
}

QRect PreviewWidget::messageLine() const {
    const int height = fontMetrics().height();
    return {kMargin, this->height() - kMargin - height, width() - 2 * kMargin, height};
}

QRectF PreviewWidget::formulaBox() const {
    if (!renderer_.isValid() || !note_.isEmpty())
        return {};
    QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!error_.isEmpty())
        area.setBottom(messageLine().top() - kMargin);
    return formulaPlacement(renderer_.viewBoxF().size() * (kPreviewEmPixels / 1000.0), area);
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
        if (!box.isEmpty()) {
            painter.setOpacity(error_.isEmpty() ? 1.0 : kDimmedOpacity);
            renderer_.render(&painter, box);
            painter.setOpacity(1.0);
        }
        if (!error_.isEmpty()) {
            const QRect line = messageLine();
            painter.drawText(line, Qt::AlignCenter,
                             fontMetrics().elidedText(error_, Qt::ElideRight, line.width()));
        }
    }
    if (!std::exchange(painted_, true))
        emit firstPainted();
}

} // namespace formulox::preview
