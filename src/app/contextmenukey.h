// The context menu of the control with the keyboard focus, from the keyboard: Shift+F10 and the
// Menu key open it as a right click on the control would, placed at the caret in a text and
// under the middle of any other control.
#pragma once

#include <QObject>

class QWidget;

namespace formulox {

class ContextMenuKey : public QObject {
public:
    // Installs the keys on `window`; the helper lives as long as the window.
    explicit ContextMenuKey(QWidget* window);

private:
    void open();

    QWidget* window_;
};

} // namespace formulox
