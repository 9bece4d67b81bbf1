// Whether a screen reader listens: Qt's state at start, then each change Qt reports (the
// platform's accessibility bridge reports a screen reader switched on or off).
#pragma once

#include <QAccessible>

namespace formulox::preview {

class ScreenReaderWatch : public QAccessible::ActivationObserver {
public:
    ScreenReaderWatch() : listening_(QAccessible::isActive()) {
        QAccessible::installActivationObserver(this);
    }
    ~ScreenReaderWatch() override { QAccessible::removeActivationObserver(this); }
    ScreenReaderWatch(const ScreenReaderWatch&) = delete;
    ScreenReaderWatch& operator=(const ScreenReaderWatch&) = delete;

    bool listening() const { return listening_; }
    void accessibilityActiveChanged(bool active) override { listening_ = active; }

private:
    bool listening_;
};

} // namespace formulox::preview
