// Keyboard ways back to the expression field: Escape on a watched control (the palette and
// strip buttons) and Ctrl+L anywhere in the window put the focus in the field, with the caret
// and selection where they were.
#pragma once

#include <QObject>

class QWidget;

namespace formulox {

class FieldFocus : public QObject {
public:
    // Installs Ctrl+L on `window`; the helper lives as long as the window.
    FieldFocus(QWidget* field, QWidget* window);

    // Escape on `control` returns to the field.
    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* field_;
};

} // namespace formulox
