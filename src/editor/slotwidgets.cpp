/*
 * Draws text that holds placeholder marks with the marks as boxes, for two widgets.
 * SlotCaptionButton lets the style draw the button with an empty caption and then paints the
 * caption itself through SlotText. MarksAsBoxes filters a label's events: on resize it raises the
 * label's minimum height to what the wrapped text needs, and on paint it draws the text in place
 * of QLabel. Both check containsPlaceholder() each time, so text without a mark is left to Qt's
 * usual painting.
 */
#include "editor/slotwidgets.h"

#include "editor/expression.h"
#include "editor/slotdrawing.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

namespace formulox::editor {
namespace {

// Paints a label's text in its place, marks as boxes.
class MarksAsBoxes : public QObject {
public:
    // The label becomes the filter's parent, so the label owns it and nobody else has to delete
    // it.
    explicit MarksAsBoxes(QLabel& label) : QObject(&label), label_(label) {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Checked on every event, so a label whose text loses its marks is painted and sized by
        // QLabel again at once.
        if (!containsPlaceholder(label_.text()))
            return false;
        if (event->type() == QEvent::Resize) {
            // The text is laid out at the contents width, and the frame (widget height minus
            // contents height) is added back: a text 34.2 high in a frame of 4 gives a minimum of
            // 35 + 4 = 39.
            const SlotText text(label_.text(), label_.font(), label_.contentsRect().width());
            label_.setMinimumHeight(int(std::ceil(text.size().height())) + label_.height() -
                                    label_.contentsRect().height());
        } else if (event->type() == QEvent::Paint) {
            const QRect area = label_.contentsRect();
            const SlotText text(label_.text(), label_.font(), area.width());
            qreal top = area.top();
            // Vertical alignment follows the label's, top when neither centre nor bottom is set;
            // the text always starts at the contents' left edge.
            if (label_.alignment() & Qt::AlignVCenter)
                top += (area.height() - text.size().height()) / 2;
            else if (label_.alignment() & Qt::AlignBottom)
                top += area.height() - text.size().height();
            QPainter painter(&label_);
            painter.setPen(label_.palette().color(label_.foregroundRole()));
            text.draw(painter, QPointF(area.left(), top), label_.palette());
            // Returning true keeps QLabel from painting the plain text beneath the boxes.
            return true;
        }
        return false;
    }

private:
    QLabel& label_;
};

} // namespace

void SlotCaptionButton::paintEvent(QPaintEvent* event) {
    if (!containsPlaceholder(text())) {
        QToolButton::paintEvent(event);
        return;
    }
    // The style draws the whole button with its caption cleared, so only the caption is left for
    // SlotText to paint over it.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    // The caption fits the button as the style's margins leave it.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    const SlotText text(caption, font(), -1,
                        slotBoxWidthToFit(caption, font(), width() - 2 * margin));
    // Centred on the button: an 80×24 button and a 50×16 caption give (40, 12) − (25, 8) = (15,
    // 4).
    QPointF topLeft =
        QRectF(rect()).center() - QPointF(text.size().width(), text.size().height()) / 2;
    // A pressed or checked button moves its caption by the style's shift metrics.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        topLeft += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    painter.setPen(option.palette.color(QPalette::ButtonText));
    // Rounded so the caption starts on whole pixels.
    text.draw(painter, QPointF(std::round(topLeft.x()), std::round(topLeft.y())), option.palette);
}

// The filter's parent is the label, so the pointer from new needs no keeping.
void showMarksAsBoxes(QLabel& label) {
    new MarksAsBoxes(label);
}

} // namespace formulox::editor
