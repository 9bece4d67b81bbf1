// Command completion without a window: the command typed at the caret, the candidates for it
// in order, and what choosing one inserts and selects.
#include "editor/completion.h"
#include "palette/palettetable.h"

#include <QTest>

using formulox::editor::CommandCandidate;
using formulox::editor::completionEdit;
using formulox::editor::kMaximumCandidates;
using formulox::editor::typedCommandAt;
namespace announce = formulox::editor::announce;

namespace {
// The commands the window offers: the palette's snippets among them.
QList<CommandCandidate> completionsFor(QStringView letters) {
    static const formulox::editor::CommandList commands(formulox::palette::paletteSnippets());
    return commands.completionsFor(letters);
}
} // namespace

class TestCompletion : public QObject {
    Q_OBJECT
private slots:
    void typedCommand_data();
    void typedCommand();
    void candidates_data();
    void candidates();
    void edit_data();
    void edit();
    void fewCandidatesAtOnce();
    void announcement();
};

void TestCompletion::typedCommand_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");
    // -1: no command is being typed there.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("letters");

    QTest::newRow("letters after a backslash") << "\\fr" << 3 << 0 << "fr";
    QTest::newRow("after other text") << "a+\\fr" << 5 << 2 << "fr";
    QTest::newRow("one letter") << "x=\\a" << 4 << 2 << "a";
    QTest::newRow("capitals") << "\\Delta" << 6 << 0 << "Delta";
    QTest::newRow("before a closing brace") << "x \\fr}" << 5 << 2 << "fr";
    QTest::newRow("right after another command") << "\\alpha\\be" << 9 << 6 << "be";
    QTest::newRow("caret inside the name") << "\\frac" << 3 << -1 << QString();
    QTest::newRow("backslash alone") << "\\" << 1 << -1 << QString();
    QTest::newRow("after a space") << "\\fr " << 4 << -1 << QString();
    QTest::newRow("after a digit") << "\\fr2" << 4 << -1 << QString();
    QTest::newRow("letters without a backslash") << "x fr" << 4 << -1 << QString();
    QTest::newRow("a line break command") << "a\\\\fr" << 5 << -1 << QString();
    QTest::newRow("a command after a line break command") << "\\\\\\fr" << 5 << 2 << "fr";
    QTest::newRow("in a comment") << "x % \\fr" << 7 << -1 << QString();
    QTest::newRow("in a text argument") << "\\text{ab \\fr" << 12 << -1 << QString();
    QTest::newRow("in math inside a text argument") << "\\text{a $\\fr" << 12 << 9 << "fr";
    QTest::newRow("after a closed text argument") << "\\text{ab} \\fr" << 13 << 10 << "fr";
    QTest::newRow("caret at the start") << "\\fr" << 0 << -1 << QString();
}

void TestCompletion::typedCommand() {
    QFETCH(QString, line);
    QFETCH(int, caret);
    QFETCH(int, start);
    QFETCH(QString, letters);
    const auto typed = typedCommandAt(line, caret);
    if (start < 0) {
        QVERIFY2(!typed, qPrintable(typed ? typed->letters : QString()));
        return;
    }
    QVERIFY(typed);
    QCOMPARE(typed->start, start);
    QCOMPARE(typed->letters, letters);
    QCOMPARE(typed->length(), letters.size() + 1);
}

void TestCompletion::candidates_data() {
    QTest::addColumn<QString>("letters");
    // The first candidates, in order; empty when nothing matches.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("insertion"); // of the first candidate

    QTest::newRow("a palette fraction")
        << "fr" << QStringList{"frac"} << QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
    QTest::newRow("a palette letter") << "al" << QStringList{"alpha"} << "\\alpha";
    QTest::newRow("a palette root")
        << "sq" << QStringList{"sqrt"} << QString::fromUtf16(u"\\sqrt{ \u20DE}");
    QTest::newRow("a common command with an argument")
        << "mathb" << QStringList{"mathbf", "mathbb"} << QString::fromUtf16(u"\\mathbf{ \u20DE}");
    QTest::newRow("a rare command with two arguments")
        << "overs" << QStringList{"overset"} << QString::fromUtf16(u"\\overset{ \u20DE}{ \u20DE}");
    QTest::newRow("palette command without a blank snippet")
        << "hat" << QStringList{"hat"} << QString::fromUtf16(u"\\hat{ \u20DE}");
    QTest::newRow("a command without arguments") << "nab" << QStringList{"nabla"} << "\\nabla";
    QTest::newRow("the palette's snippet, blank and all")
        << "Del" << QStringList{"Delta"} << QString::fromUtf16(u"\\Delta  \u20DE");
    QTest::newRow("same case before other case") << "de" << QStringList{"delta"} << "\\delta";
    QTest::newRow("other case prefix")
        << "De" << QStringList{"Delta"} << QString::fromUtf16(u"\\Delta  \u20DE");
    QTest::newRow("palette, then shorter, then alphabetical")
        << "c" << QStringList{"cos", "cdot", "circ", "cdots", "chi", "cot", "csc"}
        << QString::fromUtf16(u"\\cos  \u20DE");
    QTest::newRow("common before rare") << "co" << QStringList{"cos", "cot", "cosh", "cong", "coth"}
                                        << QString::fromUtf16(u"\\cos  \u20DE");
    QTest::newRow("same case, other case, then within")
        << "thet" << QStringList{"theta", "Theta", "vartheta"} << "\\theta";
    QTest::newRow("prefix before letters within")
        << "in" << QStringList{"in", "int", "infty"} << "\\in";
    QTest::newRow("letters within the name")
        << "ightarr" << QStringList{"Rightarrow", "rightarrow"} << "\\Rightarrow";
    QTest::newRow("a colour from MathJax's color package")
        << "textcol" << QStringList{"textcolor"}
        << QString::fromUtf16(u"\\textcolor{ \u20DE}{ \u20DE}");
    QTest::newRow("no match") << "zzq" << QStringList{} << QString();
}

void TestCompletion::candidates() {
    QFETCH(QString, letters);
    QFETCH(QStringList, first);
    QFETCH(QString, insertion);
    const QList<CommandCandidate> found = completionsFor(letters);
    QStringList names;
    for (const CommandCandidate& candidate : found.first(std::min(found.size(), first.size())))
        names << candidate.name;
    QCOMPARE(names, first);
    if (!first.isEmpty())
        QCOMPARE(found.first().insertion, insertion);
}

void TestCompletion::edit_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("first blank of a fraction") << "fr" << 2 << 8 << 2 << "fraction with two blanks";
    QTest::newRow("caret after a command without blanks") << "nab" << 4 << 10 << 0 << "nabla";
}

void TestCompletion::edit() {
    QFETCH(QString, letters);
    QFETCH(int, start);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedLength);
    QFETCH(QString, spoken);
    const CommandCandidate chosen = completionsFor(letters).first();
    const auto edit = completionEdit(start, letters.size() + 1, chosen);
    QCOMPARE(edit.replaced.start, start);
    QCOMPARE(edit.replaced.length, letters.size() + 1);
    QCOMPARE(edit.snippet, chosen.insertion);
    QCOMPARE(edit.selected.start, selectedStart);
    QCOMPARE(edit.selected.length, selectedLength);
    QCOMPARE(chosen.spoken, spoken);
}

void TestCompletion::fewCandidatesAtOnce() {
    QCOMPARE(completionsFor(u"a").size(), kMaximumCandidates);
    QVERIFY(completionsFor(u"").isEmpty());
}

void TestCompletion::announcement() {
    QCOMPARE(announce::commandOffered(completionsFor(u"fr").first(), 0, 12),
             QStringLiteral("frac, 1 of 12"));
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
