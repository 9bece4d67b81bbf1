/*
 * Builds a non-modal restore-or-discard box for one left-over formula, and chains such boxes so
 * that left-overs are offered one at a time. Each RecoveryOffer is parented to the window but
 * deletes itself when its box is destroyed, and the box deletes itself on close. offerFrom() gives
 * each answer's callbacks the list and the next index. Answering settles that left-over with the
 * keeper, then creates the following offer.
 */
#include "app/recoveryoffer.h"

#include "editor/excerpt.h"
#include "editor/slotwidgets.h"
#include "editor/spoken.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace formulox {

RecoveryOffer::RecoveryOffer(QWidget* window, QString formula, Restore restore, Discard discard,
                             Announce announce)
    : QObject(window), box_(new QMessageBox(window)) {
    box_->setObjectName(QStringLiteral("RecoveryOffer"));
    box_->setIcon(QMessageBox::Question);
    box_->setWindowTitle(tr("Restore Formula"));
    box_->setText(tr("Restore the formula from your last session?"));
    // Laying out or reading a whole long formula would hold the window for seconds.
    box_->setInformativeText(editor::excerpt(formula));
    box_->setTextFormat(Qt::PlainText);
    box_->setAccessibleDescription(editor::announce::draftOffered(formula));
    // Looked up by Qt's object name for the informative label; when no such child is found, this
    // step is skipped.
    if (auto* label = box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        editor::showMarksAsBoxes(*label);
    }
    QPushButton* restoreButton = box_->addButton(tr("&Restore"), QMessageBox::AcceptRole);
    QPushButton* discardButton = box_->addButton(tr("&Discard"), QMessageBox::RejectRole);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    discardButton->setObjectName(QStringLiteral("discardButton"));
    for (QPushButton* button : {restoreButton, discardButton})
        button->setFocusPolicy(Qt::TabFocus);
    box_->setDefaultButton(restoreButton);
    box_->setEscapeButton(discardButton);
    box_->setWindowModality(Qt::NonModal);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    connect(restoreButton, &QPushButton::clicked, this,
            [restore = std::move(restore), formula] { restore(formula); });
    connect(discardButton, &QPushButton::clicked, this, std::move(discard));
    // The offer lives exactly as long as its box, taking the captured callbacks with it.
    connect(box_, &QObject::destroyed, this, &QObject::deleteLater);
    // Deferred to the event loop; with the box as the timer's context, the call is dropped if the
    // box is destroyed first.
    QTimer::singleShot(0, box_, [box = box_, announce = std::move(announce), formula] {
        box->show();
        box->raise();
        box->activateWindow();
        announce(editor::announce::draftOffered(formula));
    });
}

namespace {

void offerFrom(QWidget* window, library::DraftKeeper& keeper,
               QList<library::DraftKeeper::LeftOver> leftOvers, qsizetype place,
               const RecoveryOffer::Restore& restore, const RecoveryOffer::Announce& announce) {
    // Past the last left-over the chain ends; an empty list shows nothing.
    if (place >= leftOvers.size())
        return;
    const library::DraftKeeper::LeftOver leftOver = leftOvers[place];
    // Captures the list by value, so each offer holds its own copy; `keeper` is captured by
    // reference and must outlive every offer.
    const auto next = [window, &keeper, leftOvers, place, restore, announce] {
        offerFrom(window, keeper, leftOvers, place + 1, restore, announce);
    };
    auto* offer = new RecoveryOffer(
        window, leftOver.text,
        [&keeper, leftOver, restore, next](const QString& formula) {
            restore(formula);
            // Settled after `restore` has the formula; next() then opens the following one, e.g.
            // with three left-overs, answering the first opens "2 of 3".
            keeper.settle(leftOver);
            next();
        },
        [&keeper, leftOver, next] {
            keeper.settle(leftOver);
            next();
        },
        announce);
    // Only with two or more is the question numbered: place 0 of 2 reads "formula 1 of 2".
    if (leftOvers.size() > 1)
        offer->box()->setText(RecoveryOffer::tr("Restore formula %1 of %2 left by sessions that "
                                                "did not end normally?")
                                  .arg(place + 1)
                                  .arg(leftOvers.size()));
}

} // namespace

void offerLeftOvers(QWidget* window, library::DraftKeeper& keeper,
                    const RecoveryOffer::Restore& restore,
                    const RecoveryOffer::Announce& announce) {
    offerFrom(window, keeper, keeper.takeLeftOvers(), 0, restore, announce);
}

} // namespace formulox
