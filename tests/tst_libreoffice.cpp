// Copy as MathML into LibreOffice Math: representative formulas typeset by the real MathJax
// helper and exported, imported by LibreOffice (headless, one start for all of them) and read
// back as its formula text (StarMath). MathJax's MathML as it comes is imported alongside, so
// that each repair is seen to matter: without it LibreOffice reads something else.
#include "preview/helperlocation.h"
#include "preview/mathmlrepair.h"
#include "preview/previewclient.h"
#include "previewtesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

using namespace formulox::preview;

namespace {

struct Formula {
    const char* name; // also the file name
    QStringView tex;
    // What LibreOffice reads from the exported MathML, and from MathJax's own (empty when the
    // same). Spaces as LibreOffice writes them; compared with runs of white space as one.
    QStringView expected;
    QStringView unrepaired;
};

// clang-format off
const Formula kFormulas[] = {
    {"fraction", u"\\frac{a}{b}",
     u"frac { a } { b }", u""},
    {"root", u"\\sqrt{x}",
     u"sqrt x", u""},
    {"vector", u"\\vec{F}",
     u"F csup toward", u""},
    {"subscripted-vector", u"\\vec{F}_{net}",
     u"{ F csup toward } _ { n e t }", u""},
    // Without the repairs lim is its first letter, U+2061 a character after sin and the
    // fraction a line of its own.
    {"limit", u"\\lim_{x \\to 0} \\frac{\\sin x}{x}",
     u"{ nitalic lim csub { x toward 0 } frac { { nitalic sin x } } { x } }",
     u"nitalic l csub { x toward 0 } newline frac { { nitalic sin \u2061 x } } { x }"},
    {"sum", u"\\sum_{i=1}^{n} i",
     u"{ sum csup n csub { i = 1 } i }",
     u"sum csup n csub { i = 1 } newline i"},
    {"integral", u"\\int_{a}^{b} f(x)\\,dx",
     u"{ int ^ b _ a f ( x ) d x }",
     u"int ^ b _ a newline f newline ( newline x newline ) newline newline d newline x"},
    // Bars as a pair of fences; bare, each is a divides without operands (mline).
    {"absolute-value", u"\\left| x \\right|",
     u"left lline x right rline", u"{ mline x mline }"},
    {"derivative", u"\\frac{dv}{dt}",
     u"frac { { d v } } { { d t } }", u""},
    {"second-derivative", u"\\frac{d^{2}x}{dt^{2}}",
     u"frac { { d ^ 2 x } } { { d t ^ 2 } }", u""},
    // The palette's square and index without a base.
    {"square", u"^{2}",
     u"{ } ^ 2", u"nitalic ^ 2"},
    {"index", u"_{o}",
     u"{ } _ o", u"nitalic _ o"},
    {"sine", u"\\sin a",
     u"{ nitalic sin a }", u"nitalic sin newline \u2061 newline a"},
    // LibreOffice has no reading of <mspace>: the thin space is left out.
    {"thin-space", u"a\\,b",
     u"{ a b }", u"a newline newline b"},
    {"vector-of-scripts", u"\\vec{x^{2}_{o}}",
     u"x ^ 2 _ o csup toward", u""},
};
// clang-format on

// LibreOffice's program itself: the soffice on PATH is a script that starts a launcher, which
// starts soffice.bin; run directly, it is one process to stop.
QString sofficeProgram() {
    const QString script = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (script.isEmpty())
        return {};
    const QString program = QFileInfo(QFileInfo(script).canonicalFilePath())
                                .dir()
                                .filePath(QStringLiteral("soffice.bin"));
    return QFileInfo(program).isExecutable() ? program : QString();
}

// The formula text of a MathML file LibreOffice wrote, empty when it has none.
QString starMathOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader in(&file);
    while (!in.atEnd()) {
        if (in.readNext() == QXmlStreamReader::StartElement && in.name() == u"annotation" &&
            in.attributes().value(QLatin1String("encoding")) == u"StarMath 5.0")
            return in.readElementText();
    }
    return {};
}

} // namespace

class TestLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void importedFormulasReadBackAsExpected();
};

void TestLibreOffice::importedFormulasReadBackAsExpected() {
    const QString soffice = sofficeProgram();
    QVERIFY2(!soffice.isEmpty(), "LibreOffice Math is not installed (scripts/setup.sh)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));

    QStringList files;
    {
        const HelperLocation location = locateHelper(
            qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts), builtInHelperPlaces());
        QVERIFY2(location.problem.isEmpty(), qPrintable(location.problem));
        PreviewClient client(location);
        for (const Formula& formula : kFormulas) {
            const QString mathml =
                formulox::testing::typeset(client, formula.tex.toString()).mathml;
            QVERIFY2(!mathml.isEmpty(), formula.name);
            const QString name = QString::fromLatin1(formula.name);
            for (const auto& [file, text] :
                 {std::pair{name, exportMathML(mathml)},
                  std::pair{name + QStringLiteral("-unrepaired"), mathml}}) {
                QFile out(dir.filePath(QStringLiteral("in/%1.mml").arg(file)));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(text.toUtf8());
                files << out.fileName();
            }
        }
    }

    // All files in one run, LibreOffice writing each as MathML with its formula text. In a new
    // profile the first start only sets the profile up and asks to be started again (81).
    const QStringList arguments =
        QStringList{QStringLiteral("--headless"),
                    QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=") +
                        QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                    QStringLiteral("--convert-to"),
                    QStringLiteral("mml"),
                    QStringLiteral("--outdir"),
                    dir.filePath(QStringLiteral("out"))} +
        files;
    for (int start = 0; start < 2; ++start) {
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start(soffice, arguments);
        QVERIFY2(office.waitForStarted(10000), qPrintable(office.errorString()));
        if (!office.waitForFinished(120000)) {
            office.kill();
            office.waitForFinished(10000);
            QFAIL(qPrintable(QStringLiteral("LibreOffice took over 2 minutes:\n") +
                             QString::fromLocal8Bit(office.readAll())));
        }
        QVERIFY2(office.exitStatus() == QProcess::NormalExit, "LibreOffice crashed");
        if (office.exitCode() == 81 && start == 0)
            continue;
        QVERIFY2(office.exitCode() == 0, qPrintable(QString::fromLocal8Bit(office.readAll())));
        break;
    }

    QStringList mismatches;
    for (const Formula& formula : kFormulas) {
        const QString name = QString::fromLatin1(formula.name);
        const QString expected = formula.expected.toString();
        const QString unrepairedExpected =
            formula.unrepaired.isEmpty() ? expected : formula.unrepaired.toString();
        const QString repaired =
            starMathOf(dir.filePath(QStringLiteral("out/%1.mml").arg(name))).simplified();
        const QString unrepaired =
            starMathOf(dir.filePath(QStringLiteral("out/%1-unrepaired.mml").arg(name)))
                .simplified();
        if (repaired != expected.simplified())
            mismatches << QStringLiteral("%1: read back \"%2\", expected \"%3\"")
                              .arg(name, repaired, expected);
        if (unrepaired != unrepairedExpected.simplified())
            mismatches << QStringLiteral("%1 unrepaired: read back \"%2\", expected \"%3\"")
                              .arg(name, unrepaired, unrepairedExpected);
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(u'\n' + mismatches.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
