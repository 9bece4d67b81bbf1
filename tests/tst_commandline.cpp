// The command line: the parser's verdicts without a process, then the real binary asked for
// its version, its help and with mistakes, on the offscreen platform and without any display.
#include "app/commandline.h"
#include "formulox_version.h"

#include <QCommandLineParser>
#include <QProcess>
#include <QTest>

using namespace formulox::app;

namespace {

// QCommandLineParser treats the first argument as the program name, so "formulox" is put in front
// before describeOptions' options are checked; an empty result means the arguments were accepted.
QString errorFor(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    return commandLineError(parser, QStringList{QStringLiteral("formulox")} + arguments);
}

// The defaults are what runFormulox returns when the process had to be killed, so an exit status
// of -1 fails every check for 0 or 1.
struct Run {
    int exitStatus = -1;
    QString out;
    QString err;
};

// Runs the binary with `arguments`; `platform` empty means no display and no Qt platform.
// Qt may write notes of its own to standard error before the program's message.
Run runFormulox(const QStringList& arguments, const QString& platform) {
    // The display variables of the machine running the tests are removed so that only the platform
    // the test chooses decides what the binary sees.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess process;
    process.setProcessEnvironment(environment);
    // FORMULOX_BINARY is a preprocessor string naming the binary to start.
    process.start(QStringLiteral(FORMULOX_BINARY), arguments);
    // A window would keep the process running; every case here ends on its own.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash counts as -1 rather than its exit code; both streams are decoded with the local
    // 8-bit encoding.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// True when `text` is `lines` or ends with a line break and then `lines`.
bool endsWithLines(const QString& text, const QString& lines) {
    // The message must start the text or follow a line break, so text that merely ends with the
    // same characters in the middle of a line does not pass.
    return text == lines || text.endsWith(u'\n' + lines);
}

const QString kOffscreen = QStringLiteral("offscreen");

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void displayIsLackingOnlyWithoutAnyOfThree();
    void waylandNativelyWithX11ToFallBackOn();
    void optionsAreAccepted();
    void mistakesAreNamed();
    void versionIsPrinted();
    void versionNeedsNoDisplay();
    void helpListsTheOptions();
    void helpAllAddsQtOptions();
    void unknownOptionFailsWithoutWindow();
    void argumentFails();
    void startWithoutDisplaySaysSo();
};

void TestCommandLine::displayIsLackingOnlyWithoutAnyOfThree() {
    // The three values, in the order these calls use, are an X display, a Wayland display and a Qt
    // platform; any one of them set means a display is available.
    QVERIFY(lacksDisplay({}));
    QVERIFY(!lacksDisplay({QStringLiteral(":0"), {}, {}}));
    QVERIFY(!lacksDisplay({{}, QStringLiteral("wayland-0"), {}}));
    QVERIFY(!lacksDisplay({{}, {}, kOffscreen}));
}

void TestCommandLine::waylandNativelyWithX11ToFallBackOn() {
    const QString x(QStringLiteral(":0")), wayland(QStringLiteral("wayland-0"));
    // With both displays and no platform set, Wayland is chosen first with xcb to fall back on;
    // with Wayland alone, Wayland only; a requested "wayland" with an X display also gains the xcb
    // fallback.
    QCOMPARE(platformChoice({x, wayland, {}}), QStringLiteral("wayland;xcb"));
    QCOMPARE(platformChoice({{}, wayland, {}}), QStringLiteral("wayland"));
    QCOMPARE(platformChoice({x, {}, QStringLiteral("wayland")}), QStringLiteral("wayland;xcb"));
    // An empty choice leaves Qt's own default in place: an X display alone, or a platform other
    // than wayland already requested.
    QCOMPARE(platformChoice({x, {}, {}}), QString());
    QCOMPARE(platformChoice({x, wayland, QStringLiteral("xcb")}), QString());
    QCOMPARE(platformChoice({x, wayland, kOffscreen}), QString());
}

void TestCommandLine::optionsAreAccepted() {
    // No arguments at all is accepted.
    QCOMPARE(errorFor({}), QString());
    for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
        QCOMPARE(errorFor({QString::fromLatin1(option)}), QString());
}

void TestCommandLine::mistakesAreNamed() {
    QCOMPARE(errorFor({QStringLiteral("--colour")}),
             QStringLiteral("formulox: Unknown option 'colour'.\n"
                            "Try 'formulox --help' for the options.\n"));
    QCOMPARE(errorFor({QStringLiteral("-x")}),
             QStringLiteral("formulox: Unknown option 'x'.\n"
                            "Try 'formulox --help' for the options.\n"));
    QCOMPARE(errorFor({QStringLiteral("physics.tex")}),
             QStringLiteral("formulox: Unexpected argument 'physics.tex': Formulox opens no "
                            "file.\nTry 'formulox --help' for the options.\n"));
    // An unknown option is reported even when --version comes before it, so the version is never
    // printed for a mixed command line.
    QVERIFY(errorFor({QStringLiteral("--version"), QStringLiteral("--bogus")})
                .startsWith(u"formulox: Unknown option 'bogus'."));
}

void TestCommandLine::versionIsPrinted() {
    const Run run = runFormulox({QStringLiteral("--version")}, kOffscreen);
    QCOMPARE(run.exitStatus, 0);
    // The output must match both the literal text and kVersion, so the expected text and the
    // constant have to change together.
    QCOMPARE(run.out, QStringLiteral("Formulox 1.0.0\n"));
    QCOMPARE(run.out, QStringLiteral("Formulox %1\n").arg(QLatin1String(formulox::kVersion)));
    QCOMPARE(runFormulox({QStringLiteral("-v")}, kOffscreen).out, run.out);
}

void TestCommandLine::versionNeedsNoDisplay() {
    // An empty platform leaves the process with no display at all; printing the version must still
    // succeed.
    const Run run = runFormulox({QStringLiteral("--version")}, QString());
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.out, QStringLiteral("Formulox 1.0.0\n"));
}

void TestCommandLine::helpListsTheOptions() {
    const Run run = runFormulox({QStringLiteral("--help")}, QString());
    QCOMPARE(run.exitStatus, 0);
    QVERIFY2(run.out.startsWith(u"Usage: "), qPrintable(run.out));
    for (const char* option : {"-h, --help", "--help-all", "-v, --version"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
    QVERIFY(run.out.contains(u"Compose LaTeX expressions"));
    // Plain --help leaves out Qt's own options such as -platform; --help-all, tested next, adds
    // them.
    QVERIFY(!run.out.contains(u"-platform"));
}

void TestCommandLine::helpAllAddsQtOptions() {
    const Run run = runFormulox({QStringLiteral("--help-all")}, kOffscreen);
    QCOMPARE(run.exitStatus, 0);
    for (const char* option : {"--version", "-platform", "-qwindowtitle", "-reverse"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

void TestCommandLine::unknownOptionFailsWithoutWindow() {
    // Both with the offscreen platform and with no display: exit status 1, nothing on standard
    // output, and the message last on standard error.
    for (const QString& platform : {kOffscreen, QString()}) {
        const Run run = runFormulox({QStringLiteral("--bogus")}, platform);
        QCOMPARE(run.exitStatus, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(endsWithLines(run.err, QStringLiteral("formulox: Unknown option 'bogus'.\n"
                                                       "Try 'formulox --help' for the options.\n")),
                 qPrintable(run.err));
    }
}

void TestCommandLine::argumentFails() {
    const Run run = runFormulox({QStringLiteral("physics.tex")}, kOffscreen);
    QCOMPARE(run.exitStatus, 1);
    QVERIFY2(run.err.contains(u"formulox: Unexpected argument 'physics.tex'"), qPrintable(run.err));
}

void TestCommandLine::startWithoutDisplaySaysSo() {
    // With no arguments the program tries to open its window, and with no display it must stop
    // with noDisplayMessage and status 1.
    const Run run = runFormulox({}, QString());
    QCOMPARE(run.exitStatus, 1);
    QVERIFY2(endsWithLines(run.err, noDisplayMessage()), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
