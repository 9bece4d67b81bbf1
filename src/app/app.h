// The application object: identity and version, set once at start-up.
#pragma once

#include <QApplication>

namespace formulox {

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
};

} // namespace formulox
