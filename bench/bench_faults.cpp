// Hostile formulas in the real main window with the preview shown: each is pasted, previewed,
// copied as MathML and as an image, then typed after. Notes, for each, how long the GUI thread
// left an event waiting at most (real time, with the helper and the drawing threads sharing the
// cores) and the most CPU time it used without handling an event (its longest step of work).
// Then the same for hostile pictures pasted or dropped (huge, deeply nested, files that are no
// files), for long lines pasted and typed into, for Next Blank among 10,000 blanks, for the
// preview shown and hidden (F5) with a huge settings file, for the library window opened on
// formulas of a million characters each (with the process's resident memory), for a start with
// a huge draft left, and for a library another program holds locked. Message boxes are closed as
// soon as they show. Prints one JSON object.
//
// Usage: bench_faults [PART]   (only the cases whose name contains PART)
#include "app/mainwindow.h"
#include "app/placeholdercommands.h"
#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "editor/pastedcontent.h"
#include "export/formulaexport.h"
#include "export/picturesource.h"
#include "latenessprobe.h"
#include "library/draftkeeper.h"
#include "library/formulalibrary.h"
#include "library/librarymodel.h"
#include "library/librarywindow.h"
#include "libraryholder.h"
#include "menus/mainmenubar.h"
#include "platform/usersettings.h"
#include "preview/previewclient.h"
#include "preview/previewpanel.h"
#include "preview/previewprotocol.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace formulox;

namespace {

struct Hostile {
    const char* name;
    QString text;
};

QString nested(const QString& open, const QString& middle, const QString& close, int depth) {
    return open.repeated(depth) + middle + close.repeated(depth);
}

QList<Hostile> hostileFormulas() {
    QString matrix = QStringLiteral("\\begin{matrix}");
    for (int row = 0; row < 60; ++row)
        matrix += QStringLiteral("a&").repeated(59) + QStringLiteral("a\\\\");
    matrix += QStringLiteral("\\end{matrix}");
    return {
        {"x+ 5,000 times (10,000 characters)", QStringLiteral("x+").repeated(5000)},
        {"x+ 9,999 times (19,998 characters)", QStringLiteral("x+").repeated(9999)},
        {"21,000 characters, past the preview's limit", QStringLiteral("x").repeated(21000)},
        {"10,000 open braces", QStringLiteral("{").repeated(10000)},
        {"braces nested 5,000 deep",
         nested(QStringLiteral("{"), QStringLiteral("x"), QStringLiteral("}"), 5000)},
        {"fractions nested 1,000 deep",
         nested(QStringLiteral("\\frac{1}{"), QStringLiteral("x"), QStringLiteral("}"), 1000)},
        {"roots nested 1,000 deep",
         nested(QStringLiteral("\\sqrt{"), QStringLiteral("x"), QStringLiteral("}"), 1000)},
        {"powers nested 1,000 deep",
         nested(QStringLiteral("a^{"), QStringLiteral("x"), QStringLiteral("}"), 1000)},
        {"subscripts nested 1,000 deep",
         nested(QStringLiteral("a_{"), QStringLiteral("x"), QStringLiteral("}"), 1000)},
        {"\\left( \\right) nested 2,000 deep",
         nested(QStringLiteral("\\left("), QStringLiteral("x"), QStringLiteral("\\right)"), 2000)},
        {"\\underbrace nested 300 deep", nested(QStringLiteral("\\underbrace{"),
                                                QStringLiteral("x"), QStringLiteral("}_{n}"), 300)},
        {"a 60 x 60 matrix", matrix},
        {"an array of 1,000 columns", QStringLiteral("\\begin{array}{") +
                                          QStringLiteral("c").repeated(1000) + QStringLiteral("}") +
                                          QStringLiteral("1&").repeated(999) +
                                          QStringLiteral("1\\end{array}")},
        {"5,000 line breaks", QStringLiteral("x\\\\").repeated(5000)},
        {"\\rule{80em}{80em}: the largest picture", QStringLiteral("\\rule{80em}{80em}")},
        {"\\rule{300em}{300em}: too large a picture", QStringLiteral("\\rule{300em}{300em}")},
        {"\\rule{1000em}{1000em}", QStringLiteral("\\rule{1000em}{1000em}")},
        {"\\rule{999999999em}{999999999em}", QStringLiteral("\\rule{999999999em}{999999999em}")},
        {"\\hspace{999999em}", QStringLiteral("x\\hspace{999999em}y")},
        {"\\kern-999999em", QStringLiteral("x\\kern-999999em y")},
        {"a macro that calls itself", QStringLiteral("\\def\\a{\\a}\\a")},
        {"a macro that doubles itself", QStringLiteral("\\newcommand{\\b}{\\b\\b}\\b")},
        {"a colour that is markup", QStringLiteral("\\color{\"><script>}{z}")},
        {"a NUL character", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")},
        {"5,000 combining accents", QStringLiteral("e") + QString(5000, QChar(0x0301))},
        {"5,000 emoji", QString::fromUtf16(u"\U0001F600").repeated(5000)},
        {"10,000 characters of \\text",
         QStringLiteral("\\text{") + QStringLiteral("word ").repeated(2000) + QStringLiteral("}")},
        {"10,000 per cent signs", QStringLiteral("%").repeated(10000)},
        {"\\mathbb{R} 2,000 times", QStringLiteral("\\mathbb{R}").repeated(2000)},
        {"an operator name of 10,000 letters", QStringLiteral("\\operatorname{") +
                                                   QStringLiteral("a").repeated(10000) +
                                                   QStringLiteral("}")},
        {"an undefined command 2,000 times", QStringLiteral("\\fooo ").repeated(2000)},
        {"\\overbrace nested 300 deep",
         nested(QStringLiteral("\\overbrace{"), QStringLiteral("x"), QStringLiteral("}^{n}"), 300)},
    };
}

// A hostile input: what it is, and what brings it to the window.
struct HostileInput {
    const char* name;
    std::function<void()> bring;
};

QByteArray pngHolding(const QString& latex, qsizetype imageBytes) {
    // A PNG's signature and header chunk (CRC not checked by the reader), the formula, then the
    // image data.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    png += QByteArray(13 + 4, '\1');
    png = exporting::pngWithSource(png, latex);
    const quint32 length = quint32(imageBytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((length >> shift) & 0xFF);
    png += "IDAT" + QByteArray(imageBytes, 'z') + QByteArray(4, '\0');
    png += QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return png;
}

// An SVG as Formulox writes it, its formula first, with `paths` paths of `pathBytes` each.
QByteArray svgHolding(const QString& latex, int paths, qsizetype pathBytes) {
    const QByteArray path = "<path d=\"M0 0" + QByteArray(pathBytes, 'L') + "\"/>";
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><g>" + path.repeated(paths) + "</g></svg>";
    return latex.isNull() ? svg : exporting::svgWithSource(svg, latex, u"words");
}

void writeTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// Waits for events until `done`, or at most `ms`; false when the time ran out.
template <typename Condition> bool waitFor(Condition done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Blocks until an event comes (the probe brings one every millisecond), as the
        // program's loop does; the variant with a time limit never blocks.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The process's resident memory now, and at most since the last resetPeakMemory(), in MB.
double memoryMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir settings;
    QTemporaryDir data;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    MainWindow window(new menus::MainMenuBar);
    window.show();
    window.preview()->setShown(true);
    editor::ExpressionField* field = window.Outputfield();
    field->setFocus();
    preview::PreviewClient* client = window.preview()->client();
    exporting::FormulaExport* exporter = window.formulaExport();

    // Every request ends in an answer, a TeX error or a state line.
    int answers = 0;
    QObject::connect(client, &preview::PreviewClient::rendered, [&] { ++answers; });
    QObject::connect(client, &preview::PreviewClient::texError, [&] { ++answers; });
    QObject::connect(client, &preview::PreviewClient::stateChanged, [&](const QString& line) {
        if (!line.isEmpty())
            ++answers;
    });
    // Message boxes (a refused copy, a picture too large) close as soon as they show.
    QTimer closer;
    int closedBoxes = 0;
    QObject::connect(&closer, &QTimer::timeout, [&closedBoxes] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->done(0);
            ++closedBoxes;
        }
    });
    closer.start(20);

    const auto awaitPreview = [&](const auto& change) {
        const int before = answers;
        change();
        return waitFor([&] { return answers > before; }, 60000);
    };
    if (!awaitPreview([&] { field->setExpression(QStringLiteral("x")); })) {
        qCritical("the preview did not start");
        return 1;
    }

    LatenessProbe steps;
    const auto settled = [&] { return answers > 0 && !exporter->isPending(); };
    // A text too long to typeset keeps the state line that says so, and sends nothing new.
    const auto previewed = [&](const QString& text, int before) {
        return answers > before ||
               (text.size() > preview::kMaxPreviewLength && !client->state().isEmpty());
    };
    QJsonArray cases;
    double worstCpu = 0;
    double worstReal = 0;
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Hostile& hostile : hostileFormulas()) {
        if (!QString::fromUtf8(hostile.name).contains(only))
            continue;
        field->setExpression(QString());
        waitFor(settled, 60000);
        QJsonObject stages;
        QStringList unfinished;
        double longestCpu = 0;
        double longestReal = 0;
        const auto stage = [&](const char* name, const auto& work, const auto& finished) {
            steps.reset();
            const int before = answers;
            work();
            if (!waitFor([&] { return finished(before); }, 90000))
                unfinished << QString::fromLatin1(name);
            // Work done without returning to the event loop counts once a post is handled.
            const long handled = steps.handled();
            waitFor([&] { return steps.handled() > handled; }, 1000);
            stages[QString::fromLatin1(name)] = steps.longest();
            longestCpu = std::max(longestCpu, steps.longestCpu());
            longestReal = std::max(longestReal, steps.longest());
        };
        stage(
            "paste",
            [&] {
                auto* data = new QMimeData;
                data->setText(hostile.text);
                QGuiApplication::clipboard()->setMimeData(data);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            },
            [&](int before) { return previewed(hostile.text, before); });
        stage(
            "copy_mathml", [&] { exporter->copyMathMLAction()->trigger(); },
            [&](int) { return !exporter->isPending(); });
        stage(
            "copy_image", [&] { exporter->copyImageAction()->trigger(); },
            [&](int) { return !exporter->isPending(); });
        stage(
            "keystroke", [&] { QTest::keyClick(field, Qt::Key_Y); },
            [&](int before) { return previewed(hostile.text, before); });
        cases.append(QJsonObject{{"formula", QString::fromUtf8(hostile.name)},
                                 {"characters", hostile.text.size()},
                                 {"longest_gui_step_cpu_ms", longestCpu},
                                 {"longest_gui_delay_ms", longestReal},
                                 {"longest_gui_delay_ms_by_stage", stages},
                                 {"unfinished", QJsonArray::fromStringList(unfinished)}});
        worstCpu = std::max(worstCpu, longestCpu);
        worstReal = std::max(worstReal, longestReal);
        fprintf(stderr, "%s: %.1f ms CPU, %.1f ms real %s%s\n", hostile.name, longestCpu,
                longestReal, qPrintable(QJsonDocument(stages).toJson(QJsonDocument::Compact)),
                qPrintable(unfinished.join(u' ')));
    }
    // Hostile pictures and drafts: each brought to the window once, until its refusal shows
    // (and is closed) or its formula is in the field.
    QTemporaryDir files;
    const auto file = [&](const char* name) { return files.filePath(QString::fromLatin1(name)); };
    const auto paste = [&](const QString& type, const QByteArray& bytes) {
        return [field, type, bytes] {
            auto* data = new QMimeData;
            data->setData(type, bytes);
            QGuiApplication::clipboard()->setMimeData(data);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const auto drop = [&](const QString& path) {
        return [field, path] {
            QMimeData dragged;
            dragged.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton,
                                  Qt::NoModifier);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &enter);
            QApplication::sendEvent(field->viewport(), &dropped);
        };
    };
    const QString formula = QStringLiteral("\\oint_C \\vec{B}\\cdot d\\vec{l}");
    const auto sized = [](qsizetype bytes, const QByteArray& piece) {
        return piece.repeated(bytes / piece.size());
    };
    writeTo(file("60mb.png"), pngHolding(formula, 60'000'000));
    writeTo(file("50mb.svg"), svgHolding(formula, 50'000, 1000));
    {
        const int fd =
            ::open(QFile::encodeName(file("100mb.png")).constData(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0 || ::ftruncate(fd, 100'000'000) != 0)
            qFatal("could not make a file of 100 MB");
        ::close(fd);
    }
    if (!QFile::link(QStringLiteral("/dev/zero"), file("zero.png")) ||
        ::mkfifo(QFile::encodeName(file("fifo.png")).constData(), 0600) != 0)
        qFatal("could not make the links");
    const QList<HostileInput> inputs{
        {"pasted SVG, 21 million <g> never closed (63 MB)",
         paste(QStringLiteral("image/svg+xml"), "<svg>" + sized(63'000'000, "<g>"))},
        {"pasted SVG, 5 million <g> never closed (15 MB)",
         paste(QStringLiteral("image/svg+xml"), "<svg>" + sized(15'000'000, "<g>"))},
        {"pasted SVG, 21 million <g> never closed, then a formula",
         paste(QStringLiteral("image/svg+xml"),
               "<svg>" + sized(63'000'000, "<g>") +
                   "<latex xmlns=\"urn:x-formulox:source\">x</latex>")},
        {"pasted SVG, 16 million sibling <g/> (63 MB)",
         paste(QStringLiteral("image/svg+xml"), "<svg>" + sized(63'000'000, "<g/>"))},
        {"pasted SVG of 50 MB with a formula",
         paste(QStringLiteral("image/svg+xml"), svgHolding(formula, 50'000, 1000))},
        {"pasted SVG of 50 MB without a formula",
         paste(QStringLiteral("image/svg+xml"), svgHolding(QString(), 50'000, 1000))},
        {"pasted SVG of 50 MB without a formula, naming latex and its namespace",
         paste(QStringLiteral("image/svg+xml"),
               "<svg xmlns:f=\"urn:x-formulox:source\"><desc>latex</desc>" +
                   svgHolding(QString(), 49'000, 1000) + "</svg>")},
        {"pasted PNG of 60 MB with a formula",
         paste(QStringLiteral("image/png"), pngHolding(formula, 60'000'000))},
        {"pasted PNG of 70 MB, over the limit",
         paste(QStringLiteral("image/png"), pngHolding(formula, 70'000'000))},
        {"dropped PNG file of 60 MB with a formula", drop(file("60mb.png"))},
        {"dropped SVG file of 50 MB with a formula", drop(file("50mb.svg"))},
        {"dropped file of 100 MB named .png", drop(file("100mb.png"))},
        {"dropped link to /dev/zero named .png", drop(file("zero.png"))},
        {"dropped FIFO named .png", drop(file("fifo.png"))},
    };
    QJsonArray inputCases;
    double worstInputCpu = 0;
    double worstInputReal = 0;
    const auto measure = [&](const char* name, const auto& bring, const auto& done) {
        // The probe's posts that waited while the inputs were made are not the input's.
        QCoreApplication::processEvents();
        steps.reset();
        bring();
        const bool finished = waitFor(done, 90000);
        const long handled = steps.handled();
        waitFor([&] { return steps.handled() > handled; }, 1000);
        inputCases.append(QJsonObject{{"input", QString::fromUtf8(name)},
                                      {"longest_gui_step_cpu_ms", steps.longestCpu()},
                                      {"longest_gui_delay_ms", steps.longest()},
                                      {"finished", finished}});
        worstInputCpu = std::max(worstInputCpu, steps.longestCpu());
        worstInputReal = std::max(worstInputReal, steps.longest());
        fprintf(stderr, "%s: %.1f ms CPU, %.1f ms real%s\n", name, steps.longestCpu(),
                steps.longest(), finished ? "" : " (unfinished)");
    };
    for (const HostileInput& input : inputs) {
        if (!QString::fromUtf8(input.name).contains(only))
            continue;
        field->setExpression(QString());
        waitFor(settled, 60000);
        const int before = closedBoxes;
        measure(input.name, input.bring,
                [&] { return closedBoxes > before || field->expression() == formula; });
    }
    // Long texts: each pasted into the empty field, then typed at its end a key at a time,
    // every key's work (highlighting slices included) done before the next; and a paste of
    // 999,990 letters, which the field's limit refuses.
    struct LongText {
        const char* name;
        QString text;
    };
    QString shortLines;
    while (shortLines.size() + 80 <= editor::kMaximumLength)
        shortLines += QString(79, u'a') + u'\n';
    const QList<LongText> longTexts{
        {"100,000 letters on one line", QString(100'000, u'a')},
        {"letters on one line, up to the limit", QString(editor::kMaximumLength - 10, u'a')},
        {"50,000 backslashes on one line", QString(50'000, u'\\')},
        {"lines of 80 characters, up to the limit", shortLines},
        {"999,990 letters on one line", QString(999'990, u'a')},
    };
    constexpr int kKeysTyped = 5;
    QJsonArray longCases;
    for (const LongText& long_ : longTexts) {
        if (!QString::fromUtf8(long_.name).contains(only))
            continue;
        field->setExpression(QString());
        waitFor(settled, 60000);
        const int before = closedBoxes;
        const auto idleAfter = [&] {
            const long handled = steps.handled();
            waitFor([&] { return steps.handled() > handled + 30; }, 60000);
        };
        QCoreApplication::processEvents();
        steps.reset();
        auto* data = new QMimeData;
        data->setText(long_.text);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        const bool pasted = waitFor(
            [&] { return closedBoxes > before || field->expression().size() == long_.text.size(); },
            300000);
        idleAfter();
        const double pasteCpu = steps.longestCpu();
        const double pasteReal = steps.longest();
        double keyCpu = 0;
        double keyReal = 0;
        for (int key = 0; key < kKeysTyped; ++key) {
            steps.reset();
            QTest::keyClick(field, Qt::Key_Y);
            idleAfter();
            keyCpu = std::max(keyCpu, steps.longestCpu());
            keyReal = std::max(keyReal, steps.longest());
        }
        const bool refused = closedBoxes > before;
        longCases.append(QJsonObject{{"text", QString::fromUtf8(long_.name)},
                                     {"characters", long_.text.size()},
                                     {"refused", refused},
                                     {"finished", pasted},
                                     {"paste_gui_step_cpu_ms", pasteCpu},
                                     {"paste_gui_delay_ms", pasteReal},
                                     {"key_gui_step_cpu_ms", keyCpu},
                                     {"key_gui_delay_ms", keyReal}});
        fprintf(stderr, "%s: paste %.1f ms CPU, %.1f ms real%s; a key %.1f ms CPU, %.1f ms real\n",
                long_.name, pasteCpu, pasteReal, refused ? " (refused)" : "", keyCpu, keyReal);
    }
    // Next Blank among 10,000 blanks, on one line and ten to a line: each step from the one
    // before, starting at the text's start.
    const QString blanks = (editor::kPlaceholderMark.toString() + u'+').repeated(10);
    const struct {
        const char* name;
        QString text;
    } blankTexts[]{{"F4 among 10,000 blanks on one line", blanks.repeated(1000)},
                   {"F4 among 10,000 blanks, ten to a line", (blanks + u'\n').repeated(1000)}};
    constexpr int kBlankSteps = 30;
    QJsonArray blankCases;
    for (const auto& blank : blankTexts) {
        if (!QString::fromUtf8(blank.name).contains(only))
            continue;
        field->setExpression(blank.text);
        field->setSelection(0, 0);
        waitFor(settled, 60000);
        QCoreApplication::processEvents();
        double stepCpu = 0;
        double stepReal = 0;
        for (int step = 0; step < kBlankSteps; ++step) {
            steps.reset();
            window.placeholderCommands()->nextAction()->trigger();
            const long handled = steps.handled();
            waitFor([&] { return steps.handled() > handled + 10; }, 60000);
            stepCpu = std::max(stepCpu, steps.longestCpu());
            stepReal = std::max(stepReal, steps.longest());
        }
        blankCases.append(QJsonObject{{"text", QString::fromUtf8(blank.name)},
                                      {"characters", blank.text.size()},
                                      {"step_gui_step_cpu_ms", stepCpu},
                                      {"step_gui_delay_ms", stepReal}});
        fprintf(stderr, "%s: %.1f ms CPU, %.1f ms real a step\n", blank.name, stepCpu, stepReal);
    }
    // F5 twice (the preview hidden, then shown again: each keeps the choice in the settings)
    // with a settings file of 50 MB, far past any Formulox writes, and of just under 1 MB, the
    // largest that is read.
    for (const auto& [name, megabytes] : {std::pair{"F5 twice with a settings file of 50 MB", 50},
                                          std::pair{"F5 twice with a settings file of 1 MB", 1}}) {
        if (!QString::fromUtf8(name).contains(only))
            continue;
        QTemporaryDir config;
        QDir(config.path()).mkpath(QStringLiteral("Formulox"));
        QByteArray bytes = "[preview]\nshown=true\n[filler]\n";
        for (int line = 0; bytes.size() < megabytes * 1'000'000 - 100; ++line)
            bytes += "key" + QByteArray::number(line) + '=' + QByteArray(60, 'x') + '\n';
        writeTo(config.filePath(QStringLiteral("Formulox/Formulox.conf")), bytes);
        const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        measure(
            name,
            [&] {
                // As F5 does, whichever window is active.
                window.preview()->toggleAction()->trigger();
                window.preview()->toggleAction()->trigger();
            },
            [] { return true; });
        // The writes go on in the background; the folder goes once they are done.
        platform::userSettings().finishWrites();
        qputenv("XDG_CONFIG_HOME", kept);
    }
    // The library window opened (Ctrl+Shift+L) on 50 formulas of 1,000,000 characters each,
    // until its rows show; with the resident memory before and after, and its peak meanwhile.
    const char* library = "library window on 50 formulas of 1,000,000 characters";
    if (QString::fromUtf8(library).contains(only)) {
        QString formula;
        for (int i = 0; formula.size() < 1'000'000; ++i)
            formula += QStringLiteral("x_{%1}+").arg(i);
        formula.truncate(1'000'000);
        for (int i = 0; i < 50; ++i)
            window.formulaLibrary()->record(QString::number(i) + formula.mid(10),
                                            library::Departure::LaTeX);
        formula.clear();
        if (!window.formulaLibrary()->flush(600000))
            qFatal("the library did not take the formulas");
        const double before = memoryMb("VmRSS:");
        resetPeakMemory();
        measure(
            library, [&] { window.libraryAction()->trigger(); },
            [&] {
                library::LibraryWindow* shown = window.libraryWindow();
                return shown && shown->isVisible() && !shown->searching() &&
                       shown->model()->rowCount() >= 50;
            });
        QJsonObject last = inputCases.last().toObject();
        last[QStringLiteral("rss_mb_before")] = before;
        last[QStringLiteral("rss_mb_after")] = memoryMb("VmRSS:");
        last[QStringLiteral("rss_mb_peak")] = memoryMb("VmHWM:");
        inputCases.replace(inputCases.size() - 1, last);
        fprintf(stderr, "  memory: %.0f MB before, %.0f MB after, %.0f MB at most\n", before,
                memoryMb("VmRSS:"), memoryMb("VmHWM:"));
        window.libraryWindow()->close();
    }
    // A start that finds a draft of a million characters left: from the window's making to the
    // offer shown; and, to compare, the making and showing of a window with no draft left.
    const char* start = "start with a draft of 1,000,000 characters left";
    const char* plainStart = "start with no draft left";
    if (QString::fromUtf8(plainStart).contains(only)) {
        measure(
            plainStart,
            [&] {
                MainWindow third(new menus::MainMenuBar);
                third.show();
            },
            [] { return true; });
    }
    if (QString::fromUtf8(start).contains(only)) {
        QString draft;
        for (int i = 0; draft.size() < 1'000'000; ++i)
            draft += QStringLiteral("x_{%1}+").arg(i);
        draft.truncate(1'000'000);
        // The first window holds draft.tex: the next slot is a session's that is gone.
        writeTo(QFileInfo(library::DraftKeeper::defaultPath())
                    .dir()
                    .filePath(QStringLiteral("draft-2.tex")),
                draft.toUtf8());
        std::unique_ptr<MainWindow> second;
        measure(
            start,
            [&] {
                second = std::make_unique<MainWindow>(new menus::MainMenuBar);
                second->show();
            },
            [&] {
                auto* offer = second->findChild<QDialog*>(QStringLiteral("RecoveryOffer"));
                return offer && offer->isVisible();
            });
    }
    // The library held by another program: its window opened while the file is locked
    // exclusively; quitting with formulas not yet in it while it is locked for writing (the
    // question before quitting is answered Wait, and the window closes once they are saved,
    // beside the library).
    const char* lockedLook = "Ctrl+Shift+L while another program locks the library exclusively";
    // A library of their own, which no window has open: made, then locked.
    QTemporaryDir lockedData;
    qputenv("XDG_DATA_HOME", QFile::encodeName(lockedData.path()));
    {
        library::FormulaStore made;
        made.open(library::FormulaLibrary::defaultPath());
    }
    if (QString::fromUtf8(lockedLook).contains(only)) {
        const testing::LibraryHolder holder(library::FormulaLibrary::defaultPath(),
                                            testing::LibraryHolder::Exclusive);
        if (!holder.held())
            qFatal("could not lock the library");
        MainWindow looking(new menus::MainMenuBar);
        looking.show();
        bool opened = false;
        QObject::connect(looking.formulaLibrary(), &library::FormulaLibrary::changed,
                         [&opened] { opened = true; });
        measure(
            lockedLook, [&] { looking.libraryAction()->trigger(); },
            [&] {
                return opened && looking.libraryWindow() && looking.libraryWindow()->isVisible();
            });
    }
    const char* lockedQuit = "quit with 3 formulas unsaved while another program locks the library";
    if (QString::fromUtf8(lockedQuit).contains(only)) {
        const testing::LibraryHolder holder(library::FormulaLibrary::defaultPath(),
                                            testing::LibraryHolder::Writing);
        if (!holder.held())
            qFatal("could not lock the library");
        MainWindow quitting(new menus::MainMenuBar);
        quitting.show();
        measure(
            lockedQuit,
            [&] {
                for (const char* latex : {"a=b", "c=d", "e=f"})
                    quitting.formulaLibrary()->record(QString::fromLatin1(latex),
                                                      library::Departure::LaTeX);
                quitting.close();
            },
            [&] { return !quitting.isVisible(); });
    }
    const QJsonObject result{{"cases", cases},
                             {"longest_gui_step_cpu_ms", worstCpu},
                             {"longest_gui_delay_ms", worstReal},
                             {"inputs", inputCases},
                             {"inputs_longest_gui_step_cpu_ms", worstInputCpu},
                             {"inputs_longest_gui_delay_ms", worstInputReal},
                             {"long_texts", longCases},
                             {"blanks", blankCases}};
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    return 0;
}
