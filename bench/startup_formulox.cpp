// Formulox's real start-up path, the same objects main() builds, ending right after the main
// window's first frame is painted.
#include "app/app.h"
#include "app/mainwindow.h"
#include "firstframe.h"
#include "menus/mainmenubar.h"

int main(int argc, char** argv) {
    formulox::App app(argc, argv);
    formulox::MainWindow window(new formulox::menus::MainMenuBar);
    new formulox::bench::FirstFrame(&window);
    window.show();
    return app.exec();
}
