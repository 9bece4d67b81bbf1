// A label that assistive technology sees as a status: its accessible name is what a screen
// reader says for it, which need not be the text shown (the check mark of "Copied" is left out,
// for instance).
//
// A label made as a notice is how the window tells a screen reader what a command did. It is
// never seen: announce() makes the message its name and shows it for a moment, and its
// accessible role is a notification. Screen readers speak a notification as it appears,
// wherever the focus is (Orca, for one, speaks a name change only for the focused object, so a
// status changing its name is not heard); hidden before it is shown again, the same message
// twice in a row is spoken twice.
#pragma once

#include <QLabel>
#include <QTimer>

namespace formulox::layout {

class StatusLabel : public QLabel {
    Q_OBJECT
public:
    enum class Kind {
        Status, // a status bar, read where it is
        Notice, // a notification, unseen, spoken each time something is announced
    };

    explicit StatusLabel(QWidget* parent = nullptr, Kind kind = Kind::Status);

    Kind kind() const { return kind_; }
    QString spoken() const { return spoken_; }
    // Sets the name read for the status without announcing it.
    void setSpoken(const QString& words);
    // Makes `words` the notice's name and shows it, so that it is spoken; it hides itself again
    // once a screen reader has had the time to present it.
    void announce(const QString& words);

    // How long an announcement stays shown.
    static constexpr int kShownMilliseconds = 2000;

private:
    Kind kind_;
    QString spoken_;
    QTimer hideTimer_;
};

} // namespace formulox::layout
