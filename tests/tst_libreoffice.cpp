// Copy as MathML into LibreOffice Math: formulas typeset by the real MathJax helper and
// exported, imported by LibreOffice (headless, one start for all of them) and
//   - read back as its formula text (StarMath): representative formulas, each with the text
//     stated here. MathJax's MathML as it comes is imported alongside, so that each repair is
//     seen to matter: without it LibreOffice reads something else;
//   - drawn, for a course's worth of physics formulas (tests/data/physics-formulas.txt): the
//     drawing (a PDF) shows no error mark ¿, and LibreOffice's own MathML of what it drew has
//     every character of the export. Their exports are also checked as MathML 3 presentation
//     markup (mathml3check.h).
#include "export/mathmlrepair.h"
#include "mathml3check.h"
#include "preview/helperlocation.h"
#include "preview/previewclient.h"
#include "previewtesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QXmlStreamReader>

using namespace formulox::exporting;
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
    {"magnitude", u"|x|",
     u"{ lline x rline }", u"mline newline x newline mline"},
    {"magnitudes", u"|r||F|\\sin\\theta",
     u"{ lline r rline lline F rline nitalic sin \u03B8 }",
     u"mline newline r newline mline newline mline newline F newline mline newline "
     u"nitalic sin newline \u2061 newline \u03B8"},
    {"determinant", u"\\begin{vmatrix} a & b \\\\ c & d \\end{vmatrix}",
     u"left lline matrix{ a # b ## c # d } right rline",
     u"{ mline matrix{ a # b ## c # d } mline }"},
    // The modifier circumflex, set over x; ^ is a superscript without a base.
    {"hat", u"\\hat{x}",
     u"x csup \u02C6", u"x csup ^"},
    {"perpendicular", u"F_{\\perp}",
     u"F _ \u22A5", u"F _ ortho"},
    {"parallel", u"v_{\\parallel}",
     u"v _ \u2225", u"v _ parallel"},
    {"definition", u"x := vt",
     u"{ x \u2254 v t }", u"x newline : newline v newline t"},
    // LibreOffice's own limsup; with MathJax's space in it, lim is an operator of nothing.
    {"limit-superior", u"\\limsup_{n \\to \\infty} a_n",
     u"{ nitalic limsup csub { n toward nitalic \u221E } a _ n }",
     u"nitalic l csub { n toward nitalic \u221E } newline a _ n"},
    {"cases", u"f = \\begin{cases} 0 & x < 0 \\\\ x & x \\ge 0 \\end{cases}",
     u"{ f = left lbrace matrix{ 0 # { x < 0 } ## x # { x >= 0 } } right none }",
     u"f newline = newline left none { lbrace matrix{ 0 # { x < 0 } ## x # { x >= 0 } } } "
     u"right none"},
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

// LibreOffice writes characters by their HTML names (&sigma;), which it does not declare.
class HtmlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override {
        return QTextDocumentFragment::fromHtml(u'&' + name + u';').toPlainText();
    }
};

// The formula text of a MathML file LibreOffice wrote, empty when it has none.
QString starMathOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader in(&file);
    HtmlEntities entities;
    in.setEntityResolver(&entities);
    while (!in.atEnd()) {
        if (in.readNext() == QXmlStreamReader::StartElement && in.name() == u"annotation" &&
            in.attributes().value(QLatin1String("encoding")) == u"StarMath 5.0")
            return in.readElementText();
    }
    return {};
}

bool isToken(QStringView name) {
    return name == u"mi" || name == u"mn" || name == u"mo" || name == u"mtext" || name == u"ms";
}

// The characters the tokens of a MathML text show, but for white space and invisible
// operators, with LibreOffice's spellings of a few as the ones they stand for.
QSet<char32_t> shownCharacters(const QString& mathml) {
    static constexpr std::pair<char32_t, char32_t> kSameCharacter[] = {
        {U'-', U'\u2212'},  // LibreOffice's minus sign is the hyphen
        {U'\u2032', U'\''}, // a prime
    };
    QSet<char32_t> shown;
    QXmlStreamReader in(mathml);
    HtmlEntities entities;
    in.setEntityResolver(&entities);
    QStringList open;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement:
            open << in.name().toString();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && isToken(open.last()) && !open.contains(u"annotation")) {
                for (char32_t c : in.text().toString().toUcs4()) {
                    if (QChar::isSpace(c) || (c >= 0x2061 && c <= 0x2064) || c == 0x200B)
                        continue;
                    for (const auto& [spelled, meant] : kSameCharacter) {
                        if (c == spelled)
                            c = meant;
                    }
                    shown.insert(c);
                }
            }
            break;
        default:
            break;
        }
    }
    return shown;
}

// The characters a PDF's fonts map to Unicode (their ToUnicode maps): those drawn.
QSet<char32_t> drawnCharacters(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    static const QRegularExpression mapping(QStringLiteral("<[0-9A-F]+> <([0-9A-F]{4,})>"));
    QSet<char32_t> drawn;
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        qsizetype begin = at + 6;
        if (pdf.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (pdf.mid(begin, 1) == "\n")
            begin += 1;
        else
            continue;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        // The ToUnicode maps are Flate streams that are no font program (/Length1, ...).
        const qsizetype object = pdf.lastIndexOf(" obj", at);
        const QByteArray dictionary = pdf.mid(object, at - object);
        if (!dictionary.contains("/FlateDecode") || dictionary.contains("/Length1") ||
            dictionary.contains("/Subtype"))
            continue;
        // qUncompress wants the size first, and grows past a size too small.
        const QByteArray stream =
            qUncompress(QByteArray("\x00\x01\x00\x00", 4) + pdf.mid(begin, end - begin));
        if (!stream.contains("beginbfchar"))
            continue;
        for (const QRegularExpressionMatch& m : mapping.globalMatch(QString::fromLatin1(stream))) {
            const QString hex = m.captured(1);
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
                const QString unit = hex.mid(i, 4);
                drawn.insert(char32_t(unit.toUInt(nullptr, 16)));
            }
        }
    }
    return drawn;
}

QString listed(const QSet<char32_t>& characters) {
    QList<char32_t> sorted(characters.begin(), characters.end());
    std::sort(sorted.begin(), sorted.end());
    QString text;
    for (char32_t c : sorted)
        text +=
            QString::fromUcs4(&c, 1) + QStringLiteral(" (U+%1) ").arg(uint(c), 4, 16, QChar(u'0'));
    return text.trimmed();
}

} // namespace

class TestLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importedFormulasReadBackAsExpected();
    void corpusIsDrawnWithoutLoss();
    void corpusExportsAreMathML3();
    void cleanupTestCase();

private:
    // Runs LibreOffice on `files`, writing each as `format` into `outdir`.
    void convert(const QStringList& files, const QString& format, const QString& outdir);

    QTemporaryDir m_dir;
    QString m_soffice;
    QStringList m_tableFiles;
    QStringList m_corpus;  // the formulas, by line
    QStringList m_exports; // their exported MathML, by line
};

void TestLibreOffice::convert(const QStringList& files, const QString& format,
                              const QString& outdir) {
    // All files in one run. In a new profile the first start only sets the profile up and
    // asks to be started again (81).
    const QStringList arguments =
        QStringList{QStringLiteral("--headless"),
                    QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=") +
                        QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(),
                    QStringLiteral("--convert-to"),
                    format,
                    QStringLiteral("--outdir"),
                    m_dir.filePath(outdir)} +
        files;
    for (int start = 0; start < 2; ++start) {
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start(m_soffice, arguments);
        QVERIFY2(office.waitForStarted(10000), qPrintable(office.errorString()));
        if (!office.waitForFinished(150000)) {
            office.kill();
            office.waitForFinished(10000);
            QFAIL(qPrintable(QStringLiteral("LibreOffice took over 150 s:\n") +
                             QString::fromLocal8Bit(office.readAll())));
        }
        QVERIFY2(office.exitStatus() == QProcess::NormalExit, "LibreOffice crashed");
        if (office.exitCode() == 81 && start == 0)
            continue;
        QVERIFY2(office.exitCode() == 0, qPrintable(QString::fromLocal8Bit(office.readAll())));
        break;
    }
}

void TestLibreOffice::initTestCase() {
    m_soffice = sofficeProgram();
    QVERIFY2(!m_soffice.isEmpty(), "LibreOffice Math is not installed (scripts/setup.sh)");
    QVERIFY(m_dir.isValid());
    m_dir.setAutoRemove(false);
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("in")));

    QFile corpus(QStringLiteral(FORMULOX_DATA_DIR "/physics-formulas.txt"));
    QVERIFY(corpus.open(QIODevice::ReadOnly));
    m_corpus = QString::fromUtf8(corpus.readAll()).split(u'\n');
    if (m_corpus.last().isEmpty())
        m_corpus.removeLast();
    QVERIFY(m_corpus.size() >= 100);

    const auto save = [&](const QString& file, const QString& text) {
        QFile out(m_dir.filePath(QStringLiteral("in/%1.mml").arg(file)));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
        return out.fileName();
    };
    const HelperLocation location = locateHelper(
        qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts), builtInHelperPlaces());
    QVERIFY2(location.problem.isEmpty(), qPrintable(location.problem));
    PreviewClient client(location);
    for (const Formula& formula : kFormulas) {
        const QString mathml = formulox::testing::typeset(client, formula.tex.toString()).mathml;
        QVERIFY2(!mathml.isEmpty(), formula.name);
        const QString name = QString::fromLatin1(formula.name);
        m_tableFiles << save(name, exportMathML(mathml))
                     << save(name + QStringLiteral("-unrepaired"), mathml);
    }
    QStringList corpusFiles;
    for (qsizetype line = 0; line < m_corpus.size(); ++line) {
        const auto answer = formulox::testing::typeset(client, m_corpus[line]);
        QVERIFY2(answer.error.isEmpty(),
                 qPrintable(QStringLiteral("line %1: %2").arg(line + 1).arg(answer.error)));
        m_exports << exportMathML(answer.mathml);
        corpusFiles << save(QStringLiteral("line-%1").arg(line + 1), m_exports.last());
    }
    convert(m_tableFiles + corpusFiles, QStringLiteral("mml"), QStringLiteral("mml"));
    convert(corpusFiles, QStringLiteral("pdf"), QStringLiteral("pdf"));
}

void TestLibreOffice::importedFormulasReadBackAsExpected() {
    QStringList mismatches;
    for (const Formula& formula : kFormulas) {
        const QString name = QString::fromLatin1(formula.name);
        const QString expected = formula.expected.toString();
        const QString unrepairedExpected =
            formula.unrepaired.isEmpty() ? expected : formula.unrepaired.toString();
        const QString repaired =
            starMathOf(m_dir.filePath(QStringLiteral("mml/%1.mml").arg(name))).simplified();
        const QString unrepaired =
            starMathOf(m_dir.filePath(QStringLiteral("mml/%1-unrepaired.mml").arg(name)))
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

void TestLibreOffice::corpusIsDrawnWithoutLoss() {
    qsizetype whole = 0;
    for (qsizetype i = 0; i < m_corpus.size(); ++i) {
        const int line = int(i) + 1;
        const QString mml = m_dir.filePath(QStringLiteral("mml/line-%1.mml").arg(line));
        const QString pdf = m_dir.filePath(QStringLiteral("pdf/line-%1.pdf").arg(line));
        QStringList wrong;
        const QSet<char32_t> drawn = drawnCharacters(pdf);
        if (drawn.isEmpty())
            wrong << QStringLiteral("nothing drawn");
        if (drawn.contains(U'\u00BF'))
            wrong << QStringLiteral("error mark \u00BF");
        QFile read(mml);
        const QSet<char32_t> lost =
            shownCharacters(m_exports[i]) - shownCharacters(read.open(QIODevice::ReadOnly)
                                                                ? QString::fromUtf8(read.readAll())
                                                                : QString());
        if (!lost.isEmpty())
            wrong << QStringLiteral("lost ") + listed(lost);
        if (wrong.isEmpty()) {
            ++whole;
            continue;
        }
        // One message each: QtTest shortens a long one.
        qWarning("line %d %s: %s (read back \"%s\")", line, qPrintable(m_corpus[i]),
                 qPrintable(wrong.join(QStringLiteral(", "))),
                 qPrintable(starMathOf(mml).simplified()));
    }
    qInfo("%lld of %lld corpus formulas drawn by LibreOffice without loss", qlonglong(whole),
          qlonglong(m_corpus.size()));
    QCOMPARE(whole, m_corpus.size());
}

void TestLibreOffice::corpusExportsAreMathML3() {
    int valid = 0;
    for (qsizetype i = 0; i < m_exports.size(); ++i) {
        const QStringList problems = formulox::testing::mathML3Problems(m_exports[i]);
        if (problems.isEmpty())
            ++valid;
        else
            qWarning("line %lld %s: %s", qlonglong(i + 1), qPrintable(m_corpus[i]),
                     qPrintable(problems.join(QStringLiteral("; "))));
    }
    QCOMPARE(valid, m_exports.size());
}

void TestLibreOffice::cleanupTestCase() {
    QVERIFY(m_dir.remove());
}

QTEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
