// Start-up: the command line, the application object, the one menu bar, then the one main
// window, which installs that bar; the event loop runs until the main window closes or Quit is
// chosen. Qt 6 renders for high-DPI screens and follows the platform's light or dark palette on
// its own; the editor's fixed colours are set per widget.
#include "app/app.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "menus/mainmenubar.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

formulox::app::DisplayEnvironment displayEnvironment() {
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("QT_QPA_PLATFORM")};
}

} // namespace

int main(int argc, char** argv) {
    // Without a display Qt would abort while looking for a window system; the offscreen one
    // lets --help and --version answer and a plain start say what is missing.
    const formulox::app::DisplayEnvironment environment = displayEnvironment();
    const bool noDisplay = formulox::app::lacksDisplay(environment);
    const QString platform =
        noDisplay ? QStringLiteral("offscreen") : formulox::app::platformChoice(environment);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
    formulox::App app(argc, argv);

    QCommandLineParser parser;
    formulox::app::describeOptions(parser);
    const QString error = formulox::app::commandLineError(parser, QApplication::arguments());
    if (!error.isEmpty()) {
        std::fputs(qPrintable(error), stderr);
        return 1;
    }
    // Answers --help, --help-all and --version and ends the process; returns for a plain start.
    parser.process(app);
    if (noDisplay) {
        std::fputs(qPrintable(formulox::app::noDisplayMessage()), stderr);
        return 1;
    }

    // The application's one menu bar exists before the window, which installs it as its own.
    formulox::MainWindow window(new formulox::menus::MainMenuBar);
    window.show();
    return app.exec();
}
