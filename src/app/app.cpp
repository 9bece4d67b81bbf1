#include "app/app.h"

#include "formulox_version.h"

namespace formulox {

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Formulox"));
    setApplicationDisplayName(QStringLiteral("Formulox"));
    setApplicationVersion(QString::fromLatin1(kVersion));
    setDesktopFileName(QString::fromLatin1(kApplicationId));
    // The main window's close button quits; About never keeps the process alive on its own.
    setQuitOnLastWindowClosed(false);
}

} // namespace formulox
