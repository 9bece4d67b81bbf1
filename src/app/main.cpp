// Start-up: the application object, the one menu bar, then the one main window, which
// installs that bar; the event loop runs until the main window closes or Quit is chosen. Qt 6
// renders for high-DPI screens and follows the platform's light or dark palette on its own; the
// editor's fixed colours are set per widget.
#include "app/app.h"
#include "app/mainwindow.h"
#include "menus/mainmenubar.h"

int main(int argc, char** argv) {
    formulox::App app(argc, argv);
    // The application's one menu bar exists before the window, which installs it as its own.
    formulox::MainWindow window(new formulox::menus::MainMenuBar);
    window.show();
    return app.exec();
}
