// Offers the formula a session that did not end normally left (library/draftkeeper.h): a
// message box beside the window, which stays usable meanwhile, asking "Restore the formula from
// your last session?" with the formula, Restore (Enter, Alt+R) and Discard (Escape, Alt+D).
// It is announced for screen readers as it opens; Restore hands the formula to `restore`,
// Discard calls `discard`.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace formulox {

class RecoveryOffer : public QObject {
    Q_OBJECT
public:
    using Restore = std::function<void(const QString& formula)>;
    using Discard = std::function<void()>;
    using Announce = std::function<void(const QString& words)>;

    // Shows the offer over `window` once the event loop runs.
    RecoveryOffer(QWidget* window, QString formula, Restore restore, Discard discard,
                  Announce announce);

    QMessageBox* box() const { return box_; }

private:
    QMessageBox* box_;
};

} // namespace formulox
