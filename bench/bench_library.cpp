// The formula library with 100,000 formulas: the library window opened to its first rows,
// a search per keystroke as a piece of LaTeX is typed, a formula kept from the GUI thread, and
// the database's size per 1,000 formulas. Google Benchmark cases on the offscreen platform.
#include "library/formulalibrary.h"
#include "library/formulastore.h"
#include "library/librarymodel.h"
#include "library/librarywindow.h"
#include "preview/previewclient.h"
#include "preview/previewpanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace formulox::library;

namespace {

constexpr int kFormulas = 100'000;

// The i-th of a physics student's formulas: a few shapes with their own letters and numbers,
// so that no two are the same and the words repeat as they do.
QString formulaNumber(int i) {
    const QString shapes[] = {
        QStringLiteral("\\frac{d x_{%1}}{dt} = v_{%2}"),
        QStringLiteral("E_{%1} = \\frac{1}{2} m v^{%2}"),
        QStringLiteral("\\int_0^{%1} e^{-%2 x} \\, dx"),
        QStringLiteral("\\sqrt{x_{%1}^2 + y_{%2}^2}"),
        QStringLiteral("F_{%1} = G \\frac{m_1 m_2}{r^{%2}}"),
        QStringLiteral("\\sum_{n=%1}^{%2} \\frac{1}{n^2}"),
        QStringLiteral("\\vec{p}_{%1} = m \\vec{v}_{%2}"),
        QStringLiteral("\\lambda_{%1} = \\frac{h}{p_{%2}}"),
    };
    return shapes[i % 8].arg(i).arg(i / 8 % 97);
}

// A library of kFormulas formulas, made once for every case.
struct Library {
    QTemporaryDir dir;
    QString path;
    Library() : path(dir.filePath(QStringLiteral("library.sqlite"))) {
        {
            FormulaStore store;
            store.open(path);
        }
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("BEGIN"));
            query.prepare(QStringLiteral(
                "INSERT INTO formulas (latex, last_used, uses, how) VALUES (?, ?, 1, 'latex')"));
            for (int i = 0; i < kFormulas; ++i) {
                query.bindValue(0, formulaNumber(i));
                query.bindValue(1, qint64(1'700'000'000'000) + i * 1000);
                query.exec();
            }
            query.exec(QStringLiteral("COMMIT"));
            query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    }
};

Library& library() {
    static Library made;
    return made;
}

// Opens the library and shows its window up to its first rows, as Ctrl+Shift+L does the first
// time in a session.
void BM_OpenToFirstRows(benchmark::State& state) {
    const QString path = library().path;
    for (auto _ : state) {
        FormulaLibrary formulas(path);
        formulox::preview::PreviewClient client(formulox::preview::PreviewPanel::defaultLocation());
        LibraryWindow window(&formulas, &client);
        window.show();
        benchmark::DoNotOptimize(window.model()->rowCount());
        state.PauseTiming();
        if (window.model()->rowCount() == 0)
            state.SkipWithError("no rows");
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each prefix of what the user types into the search field, one query per keystroke.
void BM_SearchPerKeystroke(benchmark::State& state, const QString typed) {
    FormulaStore store(40);
    store.open(library().path);
    qint64 keystrokes = 0;
    qint64 slowestNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            timer.start();
            benchmark::DoNotOptimize(store.find(typed.left(n), Filter::All, 500));
            slowestNs = std::max(slowestNs, timer.nsecsElapsed());
            ++keystrokes;
        }
    }
    state.counters["slowest_keystroke_ms"] = double(slowestNs) / 1e6;
    state.SetLabel(typed.toStdString());
    state.counters["per_keystroke"] = benchmark::Counter(
        double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["found"] = double(store.find(typed, Filter::All, 500).size());
}
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, frac, QStringLiteral("\\frac{h}"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, rare, QStringLiteral("x_{4704}"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, two_pieces, QStringLiteral("\\lambda p_{5"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchPerKeystroke, nothing_found, QStringLiteral("\\hbar"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same keystrokes typed into the library window: what each costs the GUI thread (the
// search runs on a thread of its own), and how long after the last one its rows are shown.
void BM_KeystrokeInWindow(benchmark::State& state, const QString typed) {
    FormulaLibrary formulas(library().path);
    formulox::preview::PreviewClient client(formulox::preview::HelperLocation{});
    LibraryWindow window(&formulas, &client);
    window.show();
    qint64 slowestNs = 0;
    qint64 keystrokes = 0;
    qint64 shownNs = 0;
    int found = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            timer.start();
            window.searchField()->setText(typed.left(n));
            slowestNs = std::max(slowestNs, timer.nsecsElapsed());
            ++keystrokes;
        }
        timer.start();
        while (window.searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        shownNs += timer.nsecsElapsed();
        state.PauseTiming();
        found = window.model()->rowCount();
        window.searchField()->clear();
        while (window.searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        state.ResumeTiming();
    }
    state.SetLabel(typed.toStdString());
    state.counters["slowest_keystroke_ms"] = double(slowestNs) / 1e6;
    state.counters["rows_after_last_ms"] = double(shownNs) / 1e6 / double(state.iterations());
    state.counters["found"] = double(found);
    benchmark::DoNotOptimize(keystrokes);
}
BENCHMARK_CAPTURE(BM_KeystrokeInWindow, frac, QStringLiteral("\\frac{h}"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_KeystrokeInWindow, nothing_found, QStringLiteral("\\hbar"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What keeping a copied formula costs the GUI thread: record() posts it to the writer.
void BM_AddOnGuiThread(benchmark::State& state) {
    QTemporaryDir dir;
    FormulaLibrary formulas(dir.filePath(QStringLiteral("library.sqlite")));
    formulas.open();
    int i = 0;
    for (auto _ : state)
        formulas.record(formulaNumber(i++), Departure::LaTeX);
    // The writer's work, after the time measured.
    formulas.flush(600'000);
}
BENCHMARK(BM_AddOnGuiThread)->Unit(benchmark::kMicrosecond)->Iterations(10'000);

// The first formula kept in a session, which opens the library of 100,000 formulas: what it
// costs the GUI thread (the writer thread opens the file).
void BM_FirstAddOnGuiThread(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto formulas = std::make_unique<FormulaLibrary>(library().path);
        state.ResumeTiming();
        formulas->record(QStringLiteral("first %1").arg(i++), Departure::LaTeX);
        state.PauseTiming();
        formulas->flush(600'000);
        formulas.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstAddOnGuiThread)->Unit(benchmark::kMicrosecond)->Iterations(20);

// The file's size per 1,000 formulas, search index included.
void BM_SizePer1000(benchmark::State& state) {
    const qint64 bytes = QFileInfo(library().path).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes);
    state.counters["kB_per_1000"] = double(bytes) / 1024.0 / (kFormulas / 1000.0);
}
BENCHMARK(BM_SizePer1000)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    library();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
