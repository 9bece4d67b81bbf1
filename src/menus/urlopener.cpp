#include "menus/urlopener.h"

#include "menus/internet.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace formulox::menus {

void openUrlOrExplain(QWidget* parent, const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return;
    QMessageBox box(QMessageBox::Warning, QString(), cannotOpenMessage(url), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

} // namespace formulox::menus
