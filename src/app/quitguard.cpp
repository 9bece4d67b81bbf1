/*
 * Holds back the window's close while the library still has unsaved formulas. mayClose() refuses
 * and starts a short grace timer. If formulas are still unsaved when the timer fires, ask() shows
 * the box. Once a close has been refused, the library's saved signal closes the box and the
 * window. Quit Now sets `stopped_`, so a later mayClose() lets the close through, and tells the
 * library to stop waiting.
 */
#include "app/quitguard.h"

#include "library/formulalibrary.h"

#include <QMessageBox>
#include <QPushButton>

namespace formulox {

QuitGuard::QuitGuard(QWidget* window, library::FormulaLibrary* library)
    : QObject(window), window_(window), library_(library) {
    grace_.setSingleShot(true);
    grace_.setInterval(kGraceMs);
    connect(&grace_, &QTimer::timeout, this, [this] {
        // Checked again at time-out: only formulas still unsaved then warrant the box.
        if (library_->unsaved() > 0)
            ask();
    });
    connect(library_, &library::FormulaLibrary::saved, this, [this] {
        // Saves during normal use must not close the window; only a refused close arms this.
        if (!quitting_)
            return;
        grace_.stop();
        if (box_)
            box_->close();
        window_->close();
    });
}

bool QuitGuard::mayClose() {
    // After Quit Now, what the writer still tries goes beside the library within a second.
    if (stopped_ || library_->unsaved() == 0)
        return true;
    // Asked once the library has had a moment, unless it is done by then (saved() closes).
    quitting_ = true;
    // Repeated close attempts while waiting or while the box is open start nothing new, so one
    // refusal gives at most one box.
    if (!box_ && !grace_.isActive())
        grace_.start();
    return false;
}

void QuitGuard::ask() {
    box_ = new QMessageBox(window_);
    box_->setObjectName(QStringLiteral("QuitWhileSaving"));
    box_->setIcon(QMessageBox::Information);
    box_->setWindowTitle(tr("Saving Formulas"));
    box_->setTextFormat(Qt::PlainText);
    box_->setText(tr("Formulas you copied are still being saved to the formula library, which "
                     "another program is using."));
    box_->setInformativeText(tr("Formulox quits by itself once they are saved. If you quit now, "
                                "they are added to the library the next time Formulox starts."));
    QPushButton* wait = box_->addButton(tr("&Wait"), QMessageBox::RejectRole);
    QPushButton* quit = box_->addButton(tr("&Quit Now"), QMessageBox::AcceptRole);
    wait->setObjectName(QStringLiteral("waitButton"));
    quit->setObjectName(QStringLiteral("quitNowButton"));
    for (QPushButton* button : {wait, quit})
        button->setFocusPolicy(Qt::TabFocus);
    box_->setDefaultButton(wait);
    box_->setEscapeButton(wait);
    // The box frees itself when closed; `box_` is a QPointer, so it reads null afterwards and a
    // later close can ask again.
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::WindowModal);
    connect(quit, &QPushButton::clicked, this, [this] {
        // Set before close(), so that mayClose() lets this close through.
        stopped_ = true;
        library_->stopWaiting();
        window_->close();
    });
    box_->open();
}

} // namespace formulox
