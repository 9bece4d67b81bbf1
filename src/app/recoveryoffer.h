// Offers the formula a session that did not end normally left (library/draftkeeper.h): a
// message box beside the window, which stays usable meanwhile, asking "Restore the formula from
// your last session?" with the formula (the start of a long one, and its length), Restore
// (Enter, Alt+R) and Discard (Escape, Alt+D). It is announced for screen readers as it opens;
// Restore hands the whole formula to `restore`, Discard calls `discard`.
//
// offerLeftOvers() offers each formula a keeper found, one after the other, and settles each
// with the keeper once answered.
#pragma once

#include "library/draftkeeper.h"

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

// Offers the formulas `keeper` found left, the first once the event loop runs, each next one once
// the one before is answered.
void offerLeftOvers(QWidget* window, library::DraftKeeper& keeper,
                    const RecoveryOffer::Restore& restore, const RecoveryOffer::Announce& announce);

} // namespace formulox
