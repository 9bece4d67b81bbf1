#include "menus/urlopener.h"

#include "menus/internet.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace formulox::menus {
namespace {

void explain(QWidget* parent, const QUrl& url) {
    QMessageBox box(QMessageBox::Warning, QString(), cannotOpenMessage(url), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

} // namespace

void openUrlOrExplain(QWidget* parent, const QUrl& url) {
    // The desktop's own opener, run here rather than through QDesktopServices, which only
    // reports that it could start it: xdg-open ends with a non-zero status when no program
    // takes the address.
    const QString opener = QStandardPaths::findExecutable(
        url.scheme() == u"mailto" ? QStringLiteral("xdg-email") : QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            explain(parent, url);
        return;
    }
    // Not owned by the window: closing Formulox neither kills the handler, which may still be
    // starting the browser, nor reaches a window being destroyed when it ends.
    auto* process = new QProcess;
    const QPointer<QWidget> window(parent);
    const auto failed = [process, window, url] {
        process->deleteLater();
        if (window)
            explain(window, url);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode == 0)
                             process->deleteLater();
                         else
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [failed](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             failed();
                     });
    process->start(opener, {url.toString()});
}

} // namespace formulox::menus
