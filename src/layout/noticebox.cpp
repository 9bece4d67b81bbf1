/*
 * Shows a warning box beside the window that leaves the window usable, and that deletes itself
 * once the user closes it.
 */
#include "layout/noticebox.h"

#include <QMessageBox>

namespace formulox::layout {

void showNotice(QWidget* window, const QString& title, const QString& words,
                const QString& objectName) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, words, QMessageBox::Ok, window);
    box->setObjectName(objectName);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace formulox::layout
