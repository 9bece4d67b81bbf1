// The live preview's figures: the helper's cold start, the time from a changed text to the
// preview repainted (median and 95th percentile) for the ready-made formulas and for texts of
// 1,000 and 10,000 characters, the longest the GUI thread spends in one step of it, and the
// helper's resident memory over many renders. Prints one JSON object.
//
// Usage: bench_preview [RENDERS]   (default 10000 renders for the memory figure)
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
#include <algorithm>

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

// Request to repaint for each of `texts`, one after another; also the longest single step of
// the GUI thread (receiving the answer, handing it to the drawing thread, painting the image).
QJsonObject latency(PreviewClient& client, TimedPreview& view, const QStringList& texts) {
    QList<double> times;
    double longestStep = 0;
    for (const QString& text : texts) {
        view.painted = false;
        QElapsedTimer clock;
        clock.start();
        client.request(text);
        longestStep = std::max(longestStep, clock.nsecsElapsed() / 1e6);
        while (!view.painted) {
            QElapsedTimer step;
            step.start();
            // No waiting inside the step: only the GUI thread's own work is timed.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestStep = std::max(longestStep, step.nsecsElapsed() / 1e6);
        }
        times.append(clock.nsecsElapsed() / 1e6);
    }
    return {{"median_ms", percentile(times, 0.5)},
            {"p95_ms", percentile(times, 0.95)},
            {"longest_gui_step_ms", longestStep}};
}

QStringList corpus() {
    QStringList texts;
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        for (std::size_t i = 0; i < group.count; ++i)
            texts << group.rows[i].latex.toString();
    }
    return texts;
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
    QObject::connect(&client, &PreviewClient::texError, &view, &PreviewWidget::showTexError);
    client.start();
    if (!QTest::qWaitFor([&] { return client.lastStartMs() >= 0; }, 10000))
        return 1;
    QStringList repeated;
    for (int i = 0; i < 5; ++i)
        repeated += corpus();
    result["corpus"] = latency(client, view, repeated);
    result["text_1k"] = latency(client, view, longTexts(1000, 20));
    result["text_10k"] = latency(client, view, longTexts(10000, 10));

    const QStringList formulas = corpus();
    const long rssBefore = rssKilobytes(client.helperPid());
    long rssPeak = rssBefore;
    for (int i = 0; i < renders; ++i) {
        view.painted = false;
        client.request(formulas.at(i % formulas.size()) + QStringLiteral("+%1").arg(i));
        while (!view.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (i % 500 == 0)
            rssPeak = std::max(rssPeak, rssKilobytes(client.helperPid()));
    }
    result["renders"] = renders;
    result["helper_rss_mb_start"] = double(rssBefore) / 1024;
    result["helper_rss_mb_peak"] =
        double(std::max(rssPeak, rssKilobytes(client.helperPid()))) / 1024;
    result["helper_rss_mb_end"] = double(rssKilobytes(client.helperPid())) / 1024;
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    return 0;
}
