// Copy as MathML and Copy as Image in the real main window: the time from the command to the
// clipboard holding the data, with the helper cold (a new window, the preview hidden, the
// helper not yet started) and warm (a new formula each time, the helper running), and the
// resident memory of the program and its helper with the preview alone and after exports.
// Prints one JSON object.
//
// Usage: bench_export [RUNS]   (default 20 warm copies of each kind)
#include "app/mainwindow.h"
#include "export/formulaexport.h"
#include "menus/mainmenubar.h"
#include "preview/previewclient.h"
#include "preview/previewpanel.h"
#include "preview/previewwidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

using namespace formulox;

namespace {

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

double rssMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// This process and every process it started (the helper), in MB.
double programRssMb() {
    double total = rssMb(::getpid());
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(::getpid());
    QFile list(children);
    if (list.open(QIODevice::ReadOnly)) {
        for (const QByteArray& pid : list.readAll().split(' '))
            total += rssMb(pid.trimmed().toLongLong());
    }
    return total;
}

// Chooses `action` for `text` and waits until the clipboard holds `format`; milliseconds, or
// -1 when it never does.
double copy(MainWindow& window, QAction* action, const QString& text, const QString& format) {
    window.clearButton_Pressed();
    window.MainTextProcess(text);
    QGuiApplication::clipboard()->clear();
    // An event loop of its own, as the program's, woken by the clipboard itself: waiting in
    // slices of QTest::qWaitFor would add its sleeps between the steps.
    QEventLoop loop;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto holds = [&] {
        const QMimeData* data = clipboard->mimeData();
        return data && data->hasFormat(format);
    };
    QObject::connect(clipboard, &QClipboard::dataChanged, &loop, [&] {
        if (holds())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    loop.exec();
    const bool done = holds();
    return done ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 20;
    const QString mathml = QStringLiteral("application/mathml+xml");
    const QString png = QStringLiteral("image/png");
    QJsonObject result;

    // Cold: each in a window of its own whose helper has not started.
    for (const auto& [name, format] : {std::pair{"mathml", mathml}, std::pair{"image", png}}) {
        MainWindow window(new menus::MainMenuBar);
        window.show();
        QAction* action = format == mathml ? window.formulaExport()->copyMathMLAction()
                                           : window.formulaExport()->copyImageAction();
        result[QStringLiteral("cold_%1_ms").arg(name)] =
            copy(window, action, QStringLiteral("F = G\\frac{m_1 m_2}{r^2}"), format);
    }

    MainWindow window(new menus::MainMenuBar);
    window.show();
    window.preview()->setShown(true);
    window.MainTextProcess(u"E = mc^2");
    if (!QTest::qWaitFor([&] { return window.preview()->view()->hasFormula(); }, 30000))
        return 1;
    QTest::qWait(500); // the helper's memory after its first formula, settled
    result["rss_mb_preview_alone"] = programRssMb();
    for (const auto& [name, format] : {std::pair{"mathml", mathml}, std::pair{"image", png}}) {
        QAction* action = format == mathml ? window.formulaExport()->copyMathMLAction()
                                           : window.formulaExport()->copyImageAction();
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            times << copy(window, action,
                          QStringLiteral("v_{%1} = \\frac{\\Delta x}{\\Delta t} + %1").arg(i),
                          format);
        }
        result[QStringLiteral("warm_%1_ms_median").arg(name)] = median(times);
        result[QStringLiteral("warm_%1_ms_max").arg(name)] =
            *std::max_element(times.begin(), times.end());
        if (format == mathml)
            result["rss_mb_after_one_export_kind"] = programRssMb();
    }
    result["rss_mb_after_exports"] = programRssMb();
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    return 0;
}
