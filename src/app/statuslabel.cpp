/*
 * Gives StatusLabel its own accessible interface: a status bar whose name is `spoken_` rather than
 * the shown text. announce() sets that name and raises a name-changed event.
 */
#include "app/statuslabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace formulox {
namespace {

class StatusAccessible : public QAccessibleWidget {
public:
    explicit StatusAccessible(StatusLabel* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const StatusLabel*>(widget())->spoken();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString& className, QObject* object) {
    // Matches StatusLabel's exact class name only; for every other object, nullptr leaves Qt's own
    // interfaces in charge.
    if (className == QLatin1String(StatusLabel::staticMetaObject.className()))
        return new StatusAccessible(static_cast<StatusLabel*>(object));
    return nullptr;
}

} // namespace

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
    // The function-local static installs the factory once, when the first label is built.
    static const bool installed = (QAccessible::installFactory(statusFactory), true);
    Q_UNUSED(installed);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void StatusLabel::setSpoken(const QString& words) {
    spoken_ = words;
}

void StatusLabel::announce(const QString& words) {
    spoken_ = words;
    // Sent even when the words are unchanged, so a repeated message is spoken again.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace formulox
