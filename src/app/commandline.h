// The command line: Formulox opens no file and takes no argument, only --help, --help-all
// (which adds Qt's own options such as -platform and -reverse) and --version. The application
// object takes Qt's own options off the arguments before they are read here.
#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace formulox::app {

// The environment as far as it decides whether a window can be shown.
struct DisplayEnvironment {
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString qtPlatform;     // QT_QPA_PLATFORM
};

// True when neither an X nor a Wayland display is named and no Qt platform is chosen: no
// window can be shown, yet --help and --version can still be answered.
bool lacksDisplay(const DisplayEnvironment& environment);

// The Qt platform to ask for: natively Wayland when a Wayland display is named and no other
// platform is chosen (or Wayland is), with X11 to fall back on when an X display is named too,
// so a missing or dead compositor never stops the start. Empty: leave Qt's own choice.
QString platformChoice(const DisplayEnvironment& environment);

// Gives `parser` the description and the options of Formulox.
void describeOptions(QCommandLineParser& parser);

// Parses `arguments` (the program name first) with a parser set up by describeOptions(). A
// mistake is an unknown option or an argument that is not an option. Returns the message for
// standard error, ending in a line break, or an empty string when the command line is fine.
QString commandLineError(QCommandLineParser& parser, const QStringList& arguments);

// The message for a start without a display, ending in a line break.
QString noDisplayMessage();

} // namespace formulox::app
