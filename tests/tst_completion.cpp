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
    // The command list is built once, from the palette's snippets, and shared by every test row
    // through this function-local static.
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
    void templates_data();
    void templates();
    void packagesLoadedOnFirstUseAreNamed();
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
    // Only a caret right after the last letter counts; caret 3 inside "\frac" gives no command.
    QTest::newRow("caret inside the name") << "\\frac" << 3 << -1 << QString();
    QTest::newRow("backslash alone") << "\\" << 1 << -1 << QString();
    QTest::newRow("after a space") << "\\fr " << 4 << -1 << QString();
    QTest::newRow("after a digit") << "\\fr2" << 4 << -1 << QString();
    QTest::newRow("letters without a backslash") << "x fr" << 4 << -1 << QString();
    // The text is "a", two backslashes, then "fr": the two backslashes form the line break
    // command, so "fr" has no backslash of its own; the next row, with three backslashes, leaves
    // one to start "\fr" at 2.
    QTest::newRow("a line break command") << "a\\\\fr" << 5 << -1 << QString();
    QTest::newRow("a command after a line break command") << "\\\\\\fr" << 5 << 2 << "fr";
    QTest::newRow("in a comment") << "x % \\fr" << 7 << -1 << QString();
    // Inside a \text argument the letters are prose, but a "$" there starts math again, and once
    // the argument is closed commands count again.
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
    // Each blank in an insertion is written as a space followed by U+20DE.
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
    QTest::newRow("a palette command with a blank after it: the command alone")
        << "Del" << QStringList{"Delta", "Delta"} << "\\Delta";
    QTest::newRow("same case before other case") << "de" << QStringList{"delta"} << "\\delta";
    QTest::newRow("other case prefix") << "De" << QStringList{"Delta"} << "\\Delta";
    // The expected lists pin the ranking named in each row title, so any change to candidate order
    // changes these rows.
    QTest::newRow("palette, then shorter, then alphabetical")
        << "c" << QStringList{"cos", "cdot", "circ", "cdots", "chi", "cot", "csc"} << "\\cos";
    QTest::newRow("common before rare")
        << "co" << QStringList{"cos", "cot", "cosh", "cong", "coth"} << "\\cos";
    // Typed in full, "int" gives the command itself, then two of its templates, each also named
    // int, and only then the longer name intop.
    QTest::newRow("typed in full: the command itself, then its templates")
        << "int" << QStringList{"int", "int", "int", "intop"} << "\\int";
    QTest::newRow("the whole name before a prefix")
        << "sum" << QStringList{"sum", "sum"} << "\\sum";
    QTest::newRow("templates after every command the letters begin")
        << "li" << QStringList{"lim", "liminf", "limits", "limsup", "lim"} << "\\lim";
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
    // Only as many candidates as the row expects are compared, so extra matches further down are
    // ignored, while too few make names shorter than first and fail.
    for (const CommandCandidate& candidate : found.first(std::min(found.size(), first.size())))
        names << candidate.name;
    QCOMPARE(names, first);
    // The insertion is checked for the first candidate only.
    if (!first.isEmpty())
        QCOMPARE(found.first().insertion, insertion);
}

void TestCompletion::templates_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("insertions"); // of the templates offered, in order

    QTest::newRow("integral: limits, integrand and variable blank")
        << "int"
        << QStringList{QString::fromUtf16(u"\\int_{ \u20DE}^{ \u20DE} \u20DE\\,d \u20DE"),
                       QString::fromUtf16(u"\\int  \u20DE\\,d \u20DE"),
                       QString::fromUtf16(u"\\oint  \u20DE\\cdot d \u20DE")};
    QTest::newRow("sum: no literal limits")
        << "sum" << QStringList{QString::fromUtf16(u"\\sum_{ \u20DE}^{ \u20DE} \u20DE")};
    QTest::newRow("limit: variable and value blank")
        << "lim" << QStringList{QString::fromUtf16(u"\\lim_{ \u20DE\\to  \u20DE} \u20DE")};
}

void TestCompletion::templates() {
    QFETCH(QString, letters);
    QFETCH(QStringList, insertions);
    QStringList offered;
    for (const CommandCandidate& candidate : completionsFor(letters)) {
        // Plain commands are skipped, so offered collects only templates, in the order they are
        // listed.
        if (!candidate.isTemplate)
            continue;
        offered << candidate.insertion;
        // Shown with what it inserts.
        QCOMPARE(candidate.shown, candidate.insertion);
        // A template's row text is its whole insertion, unlike a package command's row, which adds
        // the package it loads.
        QCOMPARE(formulox::editor::rowText(candidate), candidate.insertion);
    }
    QCOMPARE(offered, insertions);
}

void TestCompletion::packagesLoadedOnFirstUseAreNamed() {
    const CommandCandidate cancel = completionsFor(u"cancel").first();
    QCOMPARE(cancel.insertion, QStringLiteral("\\cancel"));
    QCOMPARE(cancel.loads, QStringLiteral("cancel"));
    // A non-empty loads field adds the package name after the command in its row.
    QCOMPARE(formulox::editor::rowText(cancel),
             QStringLiteral("\\cancel   (cancel, loaded on first use)"));
    // The position is passed zero-based, so index 0 of 3 is spoken as "1 of 3".
    QCOMPARE(announce::commandOffered(cancel, 0, 3),
             QStringLiteral("cancel, from the cancel package, 1 of 3"));
    // One the preview loads at start names none.
    const CommandCandidate fraction = completionsFor(u"frac").first();
    QCOMPARE(fraction.loads, QString());
    QCOMPARE(formulox::editor::rowText(fraction), QStringLiteral("\\frac"));
}

void TestCompletion::edit_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedLength");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("first blank of a fraction") << "fr" << 2 << 8 << 2 << "fraction with two blanks";
    QTest::newRow("caret after a command without blanks") << "nab" << 4 << 10 << 0 << "nabla";
    QTest::newRow("an integral typed in full: the command alone")
        << "int" << 0 << 4 << 0 << "integral sign";
}

void TestCompletion::edit() {
    QFETCH(QString, letters);
    QFETCH(int, start);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedLength);
    QFETCH(QString, spoken);
    const CommandCandidate chosen = completionsFor(letters).first();
    // The replaced range covers the backslash and the letters; for "fr" at 2 the snippet's first
    // blank sits 6 characters in, after "\frac{", so the selection starts at 8 and covers the
    // space and marker, 2 characters; for "nab" at 4 the six characters of "\nabla" leave the
    // caret at 10 with nothing selected.
    const auto edit = completionEdit(start, letters.size() + 1, chosen);
    QCOMPARE(edit.replaced.start, start);
    QCOMPARE(edit.replaced.length, letters.size() + 1);
    QCOMPARE(edit.snippet, chosen.insertion);
    QCOMPARE(edit.selected.start, selectedStart);
    QCOMPARE(edit.selected.length, selectedLength);
    QCOMPARE(chosen.spoken, spoken);
}

void TestCompletion::fewCandidatesAtOnce() {
    // A single "a" matches more commands than kMaximumCandidates, so the list is cut to exactly
    // that many; with no letters nothing is offered.
    QCOMPARE(completionsFor(u"a").size(), kMaximumCandidates);
    QVERIFY(completionsFor(u"").isEmpty());
}

void TestCompletion::announcement() {
    QCOMPARE(announce::commandOffered(completionsFor(u"fr").first(), 0, 12),
             QStringLiteral("frac, 1 of 12"));
    const QList<CommandCandidate> sums = completionsFor(u"sum");
    // The second candidate for "sum" is a template, so its announcement starts with "sum template:
    // " and uses its spoken form.
    QVERIFY(sums.size() > 1 && sums.at(1).isTemplate);
    QCOMPARE(announce::commandOffered(sums.at(1), 1, 2),
             QStringLiteral("sum template: ") + sums.at(1).spoken + QStringLiteral(", 2 of 2"));
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
