// Widgets that show text holding placeholder marks with the marks as boxes
// (editor/slotdrawing.h), and otherwise as usual. Their text stays the very characters given:
// only the drawing differs.
#pragma once

#include <QToolButton>

class QLabel;

namespace formulox::editor {

// A tool button whose caption, when it holds a mark, is drawn by the button with its marks as
// boxes, narrowed if the caption would not fit otherwise, and centred as the style centres a
// caption; a caption without one is drawn by the style.
class SlotCaptionButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Draws the plain text of `label`, when it holds a mark, with its marks as boxes, broken into
// lines at the label's width, and keeps the label tall enough for those lines.
void showMarksAsBoxes(QLabel& label);

} // namespace formulox::editor
