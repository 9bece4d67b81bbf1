// The placeholder marks of a text edit drawn as boxes (editor/slotdrawing.h): the marks in
// view take slotFormat() in their paragraph's layout, and the edit paints their boxes.
//
// The formats live in the layout only, beside whatever a syntax highlighter puts there: the
// paragraphs an edit changes get them before they are laid out, and after every change of the
// document (a highlighter's included, which replaces a paragraph's formats), every scroll and
// every resize, each paragraph in view that lacks its marks' formats gets them and is laid out
// again. Paragraphs out of view are left as they are until they come
// into view, so an edit costs one look at the paragraphs in view.
#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <optional>

class QPainter;
class QPointF;
class QTextBlock;
class QTextEdit;

namespace formulox::editor {

class SlotLayer : public QObject {
public:
    explicit SlotLayer(QTextEdit* edit);

    // Draws the boxes of the marks in view; `painter` paints on the edit's viewport.
    void paint(QPainter& painter) const;
    // The start of the mark whose box holds `point` (viewport coordinates), from the caret
    // before it to the caret after it and its line's height.
    std::optional<qsizetype> slotAt(const QPointF& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the marks in view their format.
    void format();
    // Gives the marks of `block` their format, and lays it out again if they lacked it.
    void formatBlock(const QTextBlock& block);
    // Calls `each` with every mark in view: its start and its cluster in viewport coordinates.
    template <typename Each> void forEachInView(Each each) const;

    QTextEdit* edit_;
    // The edit's viewport, kept: the filter still sees its events while the edit is destroyed,
    // when the edit can no longer be asked for it.
    QObject* viewport_;
    QTextCharFormat format_;
};

} // namespace formulox::editor
