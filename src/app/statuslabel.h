// A label that assistive technology sees as a status: its accessible role is a status bar and
// its accessible name is what a screen reader says for it, which need not be the text shown
// (the check mark of "Copied" is left out, for instance).
//
// announce() is how the window tells a screen reader what a command did: the status's name
// becomes the message and a name-changed event goes out, the same message twice included. The
// platform bridge passes that event on (on Linux, AT-SPI's
// object:property-change:accessible-name), and screen readers speak it.
#pragma once

#include <QLabel>

namespace formulox {

class StatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLabel(QWidget* parent = nullptr);

    QString spoken() const { return spoken_; }
    // Sets the name read for the status without announcing it.
    void setSpoken(const QString& words);
    // Makes `words` the status's name and announces it.
    void announce(const QString& words);

private:
    QString spoken_;
};

} // namespace formulox
