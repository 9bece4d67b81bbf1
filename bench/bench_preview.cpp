// The live preview's figures: the helper's cold start, the time from a changed text to the
// preview repainted (median and 95th percentile) for the ready-made formulas, for formulas that
// load a TeX package on first use or by \\require, and for texts of 1,000, 2,000 and 10,000
// characters, the longest the GUI thread spends in one step of it (in real
// time, and in the thread's own CPU time, which leaves out the moments another process had the
// core), and the helper's resident memory over many renders of the formulas, in a helper of
// its own, with and without the words for the formulas, and after the long texts. Prints one JSON
// object.
//
// Usage: bench_preview [RENDERS]   (default 10000 renders for the memory figure)
#include "latenessprobe.h"
#include "menus/formulas.h"
#include "preview/previewclient.h"
#include "preview/previewpanel.h"
#include "preview/previewwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <ctime>

using namespace formulox;
using namespace formulox::preview;

namespace {

// A widget that notes when it has painted the newest formula's image.
class TimedPreview : public PreviewWidget {
public:
    using PreviewWidget::PreviewWidget;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        PreviewWidget::paintEvent(event);
        painted = isDrawn();
    }
};

double percentile(QList<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, qsizetype(p * double(values.size()))));
}

long rssKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Typesets each of `texts` in turn, waiting for events until the widget has painted it, as the
// program does. Notes the latency, the longest single step of the GUI thread in its own CPU time
// (asking for the text, receiving the answer, handing it on, painting the image) and the longest
// lateness of the probe's posts.
QJsonObject latency(PreviewClient& client, TimedPreview& view, const QStringList& texts,
                    LatenessProbe& probe) {
    QList<double> latencies;
    double longestStep = 0;
    const auto timeStep = [&](const auto& work) {
        const double cpu = threadCpuMs();
        work();
        longestStep = std::max(longestStep, threadCpuMs() - cpu);
    };
    probe.reset();
    for (const QString& text : texts) {
        view.painted = false;
        QElapsedTimer clock;
        clock.start();
        timeStep([&] { client.request(text); });
        while (!view.painted)
            timeStep([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        latencies.append(double(clock.nsecsElapsed()) / 1e6);
    }
    return {{"median_ms", percentile(latencies, 0.5)},
            {"p95_ms", percentile(latencies, 0.95)},
            {"longest_gui_step_cpu_ms", longestStep},
            {"longest_gui_delay_ms", probe.longest()}};
}

QStringList corpus();

// Typesets the formulas `renders` times, each with a number of its own so no text repeats, and
// notes the helper's resident memory after the first render, at its peak and at the end. With
// `pauseEvery` above 0 the client asks for the words too, and every `pauseEvery` renders waits
// for them, as a screen reader user pausing would.
QJsonObject memory(PreviewClient& client, TimedPreview& view, int renders, int pauseEvery = 0) {
    const QStringList formulas = corpus();
    long first = 0;
    long peak = 0;
    bool spoken = false;
    client.setSpeechWanted(pauseEvery > 0);
    const QMetaObject::Connection words =
        QObject::connect(&client, &PreviewClient::spoken, [&spoken] { spoken = true; });
    for (int i = 0; i < renders; ++i) {
        view.painted = false;
        spoken = false;
        client.request(formulas.at(i % formulas.size()) + QStringLiteral("+%1").arg(i));
        while (!view.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (pauseEvery > 0 && i % pauseEvery == 0) {
            while (!spoken)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (i == 0)
            first = rssKilobytes(client.helperPid());
        if (i % 100 == 0 || (pauseEvery > 0 && i % pauseEvery == 0))
            peak = std::max(peak, rssKilobytes(client.helperPid()));
    }
    QObject::disconnect(words);
    client.setSpeechWanted(false);
    const long end = rssKilobytes(client.helperPid());
    return {{"renders", renders},
            {"helper_rss_mb_first", double(first) / 1024},
            {"helper_rss_mb_peak", double(std::max(peak, end)) / 1024},
            {"helper_rss_mb_end", double(end) / 1024}};
}

QStringList corpus() {
    QStringList texts;
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        for (std::size_t i = 0; i < group.count; ++i)
            texts << group.rows[i].latex.toString();
    }
    return texts;
}

// Formulas whose TeX packages are loaded as they are used (on first use of a command, or by
// \\require): after each, the helper sets its TeX input up afresh for the next.
QStringList packageFormulas() {
    return {
        QStringLiteral("F = \\cancel{m}a"),
        QStringLiteral("\\ce{2H2 + O2 -> 2H2O}"),
        QStringLiteral("\\ket{\\psi} = \\alpha\\ket{0} + \\beta\\ket{1}"),
        QStringLiteral("\\bbox[yellow,5px]{E = mc^2}"),
        QStringLiteral("\\color{red}{F} = ma"),
        QStringLiteral("\\require{physics} \\dv{x}{t} = \\vb{v}"),
        QStringLiteral("\\require{gensymb} \\theta = 90\\degree"),
        QStringLiteral("\\newcommand{\\R}{\\mathbb{R}} x \\in \\R"),
    };
}

// A text of about `size` characters made of the formulas, varied per sample.
QStringList longTexts(qsizetype size, int samples) {
    const QStringList formulas = corpus();
    QStringList texts;
    for (int s = 0; s < samples; ++s) {
        QString text;
        for (qsizetype i = s; text.size() < size; ++i)
            text += formulas.at(i % formulas.size()) + QStringLiteral("\\quad ");
        texts << text;
    }
    return texts;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int renders = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const HelperLocation location = PreviewPanel::defaultLocation();
    if (!location.problem.isEmpty()) {
        qCritical("%s", qPrintable(location.problem));
        return 1;
    }
    QJsonObject result;

    QList<double> starts;
    for (int i = 0; i < 5; ++i) {
        PreviewClient cold(location);
        cold.start();
        if (!QTest::qWaitFor([&] { return cold.lastStartMs() >= 0; }, 10000))
            return 1;
        starts.append(double(cold.lastStartMs()));
    }
    result["cold_start_ms_median"] = percentile(starts, 0.5);

    PreviewClient client(location);
    TimedPreview view;
    view.resize(638, 140);
    view.show();
    QObject::connect(&client, &PreviewClient::rendered, &view, &PreviewWidget::showFormula);
    QObject::connect(&client, &PreviewClient::texError, &view,
                     [&view](const QString& message) { view.showTexError(message, message); });
    client.start();
    if (!QTest::qWaitFor([&] { return client.lastStartMs() >= 0; }, 10000))
        return 1;
    result["memory"] = memory(client, view, renders);
    {
        // A helper of its own, asked for the words as with a screen reader listening.
        PreviewClient speaking(location);
        TimedPreview spokenView;
        QObject::connect(&speaking, &PreviewClient::rendered, &spokenView,
                         &PreviewWidget::showFormula);
        speaking.start();
        if (!QTest::qWaitFor([&] { return speaking.lastStartMs() >= 0; }, 10000))
            return 1;
        spokenView.resize(638, 140);
        spokenView.show();
        result["memory_with_speech"] = memory(speaking, spokenView, renders / 5, 20);
    }
    QStringList repeated;
    for (int i = 0; i < 5; ++i)
        repeated += corpus();
    LatenessProbe probe;
    // The probe's own floor: the GUI thread waiting with nothing to do for as long as the
    // 10,000-character pass takes.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    result["longest_gui_delay_idle_ms"] = probe.longest();
    result["corpus"] = latency(client, view, repeated, probe);
    QStringList packages;
    for (int i = 0; i < 10; ++i)
        packages += packageFormulas();
    result["packages"] = latency(client, view, packages, probe);
    result["text_1k"] = latency(client, view, longTexts(1000, 20), probe);
    result["text_2k"] = latency(client, view, longTexts(2000, 20), probe);
    result["text_10k"] = latency(client, view, longTexts(10000, 10), probe);
    result["helper_rss_mb_after_long_texts"] = double(rssKilobytes(client.helperPid())) / 1024;
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    return 0;
}
