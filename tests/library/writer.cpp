// A second Formulox process for the library's tests: keeps `count` formulas named
// "<prefix> <i>" in the library at `path` through the writer thread, one after another as a
// user copying quickly would, printing the number of each once it is in the database. Exits
// with 0 when every one is in, 1 when one could not be written.
#include "library/formulalibrary.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using formulox::library::Departure;
using formulox::library::FormulaLibrary;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s <library file> <count> <prefix>\n", argv[0]);
        return 2;
    }
    const int count = args[2].toInt();
    const QString prefix = args[3];
    FormulaLibrary library(args[1]);
    int done = 0;
    QObject::connect(&library, &FormulaLibrary::recorded, &app, [&](const QString&) {
        std::printf("%d\n", ++done);
        std::fflush(stdout);
        if (done == count)
            app.exit(0);
    });
    QObject::connect(&library, &FormulaLibrary::problem, &app, [&](const QString& words) {
        std::fprintf(stderr, "%s\n", qPrintable(words));
        app.exit(1);
    });
    QTimer::singleShot(0, &app, [&] {
        for (int i = 0; i < count; ++i)
            library.record(QStringLiteral("%1 %2").arg(prefix).arg(i), Departure::LaTeX);
    });
    return app.exec();
}
