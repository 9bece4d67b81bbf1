/*
 * Gives each StatusLabel an accessible interface whose name is its spoken text and whose role
 * follows its kind. A factory installed with the first label builds that interface. announce()
 * sets the spoken text and shows the label, and a single-shot timer hides it after
 * kShownMilliseconds.
 */
#include "layout/statuslabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace formulox::layout {
namespace {

QAccessible::Role roleOf(StatusLabel::Kind kind) {
    return kind == StatusLabel::Kind::Notice ? QAccessible::Notification : QAccessible::StatusBar;
}

class StatusAccessible : public QAccessibleWidget {
public:
    explicit StatusAccessible(StatusLabel* label)
        : QAccessibleWidget(label, roleOf(label->kind())) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const StatusLabel*>(widget())->spoken();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusLabel::staticMetaObject.className()))
        return new StatusAccessible(static_cast<StatusLabel*>(object));
    return nullptr;
}

} // namespace

StatusLabel::StatusLabel(QWidget* parent, Kind kind) : QLabel(parent), kind_(kind) {
    // A function-local static is initialised only once, so the factory is installed by the first
    // label made and not again.
    static const bool installed = (QAccessible::installFactory(statusFactory), true);
    Q_UNUSED(installed);
    setTextInteractionFlags(Qt::NoTextInteraction);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownMilliseconds);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    // A notice appears only to announce something.
    if (kind_ == Kind::Notice)
        setVisible(false);
}

void StatusLabel::setSpoken(const QString& words) {
    spoken_ = words;
}

void StatusLabel::announce(const QString& words) {
    Q_ASSERT(kind_ == Kind::Notice);
    spoken_ = words;
    // Appearing is what is announced: a notice still shown is hidden first.
    hide();
    show();
    // start() restarts a running timer, so a second announcement stays shown for the full interval
    // from that moment.
    hideTimer_.start();
}

} // namespace formulox::layout
