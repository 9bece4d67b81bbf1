/*
 * Sends the keyboard focus back to the field in two ways: a Ctrl+L shortcut on the window, and an
 * event filter that takes a plain Escape pressed on any control passed to watch.
 */
#include "app/fieldfocus.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace formulox {

FieldFocus::FieldFocus(QWidget* field, QWidget* window) : QObject(window), field_(field) {
    auto* back = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), window);
    connect(back, &QShortcut::activated, this,
            [this] { field_->setFocus(Qt::ShortcutFocusReason); });
}

void FieldFocus::watch(QWidget* control) {
    control->installEventFilter(this);
}

bool FieldFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape with any modifier held passes on to the control unchanged.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            field_->setFocus(Qt::OtherFocusReason);
            // Returning true consumes the key, so the watched control never receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace formulox
