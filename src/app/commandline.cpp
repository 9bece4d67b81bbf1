/*
 * Helpers that read the display variables and the command line and build messages, returning
 * values and writing nothing themselves. describeOptions() must set up the parser before
 * commandLineError() parses with it.
 */
#include "app/commandline.h"

#include <QCommandLineParser>

namespace formulox::app {
namespace {

const QString kTryHelp = QStringLiteral("Try 'formulox --help' for the options.\n");

} // namespace

bool lacksDisplay(const DisplayEnvironment& environment) {
    // Any one variable being set is enough to try; QT_QPA_PLATFORM=offscreen alone gives false.
    return environment.display.isEmpty() && environment.waylandDisplay.isEmpty() &&
           environment.qtPlatform.isEmpty();
}

QString platformChoice(const DisplayEnvironment& environment) {
    const QString wayland = QStringLiteral("wayland");
    // With WAYLAND_DISPLAY=wayland-0, DISPLAY=:0 and no platform, this gives "wayland;xcb"; with
    // QT_QPA_PLATFORM=xcb it gives an empty string.
    const bool waylandWanted =
        environment.qtPlatform == wayland ||
        (environment.qtPlatform.isEmpty() && !environment.waylandDisplay.isEmpty());
    if (!waylandWanted)
        return QString();
    return environment.display.isEmpty() ? wayland : QStringLiteral("wayland;xcb");
}

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Compose LaTeX expressions for physics class and copy them to the "
                       "clipboard."));
    parser.addHelpOption();
    parser.addVersionOption();
}

QString commandLineError(QCommandLineParser& parser, const QStringList& arguments) {
    // Unknown options fail here, and the parser's own error text is used.
    if (!parser.parse(arguments))
        return QStringLiteral("formulox: ") + parser.errorText() + u'\n' + kTryHelp;
    const QStringList extra = parser.positionalArguments();
    if (!extra.isEmpty()) {
        // Only the first extra argument is named.
        return QStringLiteral("formulox: Unexpected argument '%1': Formulox opens no file.\n")
                   .arg(extra.first()) +
               kTryHelp;
    }
    return QString();
}

QString noDisplayMessage() {
    return QStringLiteral(
        "formulox: No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is "
        "set.\nStart Formulox from a desktop session.\n");
}

} // namespace formulox::app
