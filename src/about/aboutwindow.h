// The About window: the application icon, the product name with its version, the description
// and the ownership notice, in a floating window that has only a close button. It reads and
// changes nothing in the main window. A press on the icon shows a short poem.
//
// At most one exists at a time: instance() returns the open one or makes a new one. A window is
// deleted when the user closes it, and when the application quits.
#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPainter;

namespace formulox::layout {
class Anchors;
struct ControlBox;
} // namespace formulox::layout

namespace formulox::about {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    static AboutWindow* instance();

    QLabel* Label1() const { return label1_; }
    QLabel* Label4() const { return label4_; }
    QWidget* Canvas1() const { return canvas1_; }
    QLabel* Label5() const { return label5_; }

protected:
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    AboutWindow();
    void Layout();
    void CreateControls();
    QLabel* createLabel(const layout::ControlBox& control, const QString& text);

    // Draws the whole icon stretched over the whole canvas, whatever part needs repainting.
    void Canvas1_Paint(QPainter& painter) const;
    // Shows the poem in a modal box; the press is reported as not handled.
    bool Canvas1_MouseDown();

    layout::Anchors* anchors_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label4_ = nullptr;
    QWidget* canvas1_ = nullptr;
    QLabel* label5_ = nullptr;
};

} // namespace formulox::about
