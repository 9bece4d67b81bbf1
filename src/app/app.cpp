#include "app/app.h"

#include "formulox_version.h"

#include <QDir>
#include <QIcon>

namespace formulox {

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name is set: Qt would append it to every window title ("About — Formulox"),
    // and each window's title is exactly its own. Untitled message boxes fall back to this name.
    setApplicationName(QStringLiteral("Formulox"));
    setApplicationVersion(QString::fromLatin1(kVersion));
    setDesktopFileName(QString::fromLatin1(kApplicationId));
    // Every window shows the application icon, rendered at the small sizes title bars and
    // task bars pick from.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    setWindowIcon(icon);
    // The main window's close button quits; About never keeps the process alive on its own.
    setQuitOnLastWindowClosed(false);
}

} // namespace formulox
