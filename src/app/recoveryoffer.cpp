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
    connect(box_, &QObject::destroyed, this, &QObject::deleteLater);
    QTimer::singleShot(0, box_, [box = box_, announce = std::move(announce), formula] {
        box->show();
        box->raise();
        box->activateWindow();
        announce(editor::announce::draftOffered(formula));
    });
}

} // namespace formulox
