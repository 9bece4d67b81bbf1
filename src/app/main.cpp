// Start-up: the application object, then the one main window; the event loop runs until the
// main window closes or Quit is chosen. Qt 6 renders for high-DPI screens and follows the
// platform's light or dark palette on its own; the editor's fixed colours are set per widget.
#include "app/app.h"
#include "app/mainwindow.h"

int main(int argc, char** argv) {
    formulox::App app(argc, argv);
    formulox::MainWindow window;
    window.show();
    return app.exec();
}
