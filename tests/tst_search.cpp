// Finding a palette button or a formula by name, without a window: how text is folded into
// words, which entries a query finds and in what order, and what a screen reader hears.
#include "menus/formulas.h"
#include "palette/palettetable.h"
#include "search/symbolindex.h"

#include <QTest>

using namespace formulox;
using namespace formulox::search;

namespace {

// A button by its object name; a formula by its group and its menu text.
QString idOf(const Symbol& symbol) {
    // A symbol with a key is a palette button and is named by that key's Latin-1 name. A symbol
    // without one is taken as a formula row, so its group must be set and its row must index into
    // that group's rows. The formula id joins the group name and the row's menu text with one
    // space, as in "ForceVec ΣF = ma".
    if (symbol.key)
        return QString::fromLatin1(symbol.key->name.data(), qsizetype(symbol.key->name.size()));
    return symbol.group->name.toString() + u' ' +
           symbol.group->rows[symbol.row].menuText.toString();
}

// Turns the positions that find returns, best match first, into ids in the same order, looking
// each one up in the index's own symbol list.
QStringList found(const SymbolIndex& index, const QString& query) {
    QStringList ids;
    for (qsizetype position : index.find(query))
        ids << idOf(index.symbols().at(position));
    return ids;
}

} // namespace

// Each slot ending in _data only declares columns and rows; QtTest then runs the slot of the same
// name once per row, which reads that row with QFETCH.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void bestMatch_data();
    void bestMatch();
    void rankedAbove_data();
    void rankedAbove();
    void noMatch_data();
    void noMatch();
    void queryWithoutWordsListsEverything_data();
    void queryWithoutWordsListsEverything();
    void entriesReadAsWords_data();
    void entriesReadAsWords();
    void commandsFound_data();
    void commandsFound();
    void announcements();

private:
    // Built with no command list, so every test here except commandsFound searches only the 150
    // buttons and formulas. It is const, so only const members such as find and symbols can be
    // used.
    const SymbolIndex index_;
};

void TestSearch::words_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // Letter case folds to lower case, and the text splits at spaces into words.
    QTest::newRow("letter case") << "Greek Small letter ALPHA"
                                 << QStringList{"greek", "small", "letter", "alpha"};
    // Accented letters lose their accents, so "fráction" and "Naïve" give "fraction" and "naive".
    QTest::newRow("accents") << QString::fromUtf16(u"fr\u00E1ction Na\u00EFve")
                             << QStringList{"fraction", "naive"};
    // Both the straight and the curly apostrophe vanish inside a word, while the comma stays a
    // word of its own.
    QTest::newRow("apostrophe") << QString::fromUtf16(u"Newton's law, Newton\u2019s law")
                                << QStringList{"newtons", "law", ",", "newtons", "law"};
    // A slash splits "d/dt" into three words, and the slash is one of them.
    QTest::newRow("symbols are words") << "d/dt" << QStringList{"d", "/", "dt"};
    QTest::newRow("subscript and superscript")
        << QString::fromUtf16(u"v\u2092\u00B2 + 2a") << QStringList{"vo2", "+", "2a"};
    QTest::newRow("placeholder mark dropped")
        << QString::fromUtf16(u"\u221A \u20DE") << QStringList{QString::fromUtf16(u"\u221A")};
    QTest::newRow("Greek capital folds") << QString::fromUtf16(u"\u03A3F = ma")
                                         << QStringList{QString::fromUtf16(u"\u03C3f"), "=", "ma"};
    // Spaces and a tab alone give an empty list rather than one empty word.
    QTest::newRow("nothing") << "  \t " << QStringList{};
}

void TestSearch::words() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(searchWords(text), words);
}

// Each row names the id that must come first. Together the rows show that a query matches
// captions, spoken names, tooltips, formula menu text and group names, with case and accents
// folded as in words.
void TestSearch::bestMatch_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first");
    QTest::newRow("fraction") << "fraction"
                              << "Button1";
    QTest::newRow("alpha") << "alpha"
                           << "Button86";
    QTest::newRow("sin, the caption") << "sin"
                                      << "Button34";
    QTest::newRow("sine, the spoken name") << "sine"
                                           << "Button34";
    QTest::newRow("square root sign") << QString::fromUtf16(u"\u221A") << "Button14";
    QTest::newRow("tooltip") << "adds a space"
                             << "Button30";
    QTest::newRow("newton") << "newton" << QString::fromUtf16(u"ForceVec \u03A3F = ma");
    QTest::newRow("formula menu text") << "ma" << QString::fromUtf16(u"ForceVec \u03A3F = ma");
    // "non-vector newton" must pick ForceNonVec over ForceVec, so the words of the group name
    // count in the match.
    QTest::newRow("group name") << "non-vector newton"
                                << QString::fromUtf16(u"ForceNonVec \u03A3F = ma");
    QTest::newRow("kinematics") << "kinematics speed"
                                << "KinVec s = d/t";
    QTest::newRow("upper case") << "FRACTION"
                                << "Button1";
    QTest::newRow("accented") << QString::fromUtf16(u"fr\u00E1cti\u00F3n") << "Button1";
    QTest::newRow("accented capitals") << QString::fromUtf16(u"\u00C1LPHA") << "Button86";
    QTest::newRow("two words") << "greek sigma"
                               << "Button129";
    QTest::newRow("two words, another order") << "sigma capital"
                                              << "Button73";
    // Query words may be the starts of words: "squ" and "bra" each begin a word in Button50's
    // names.
    QTest::newRow("start of two words") << "squ bra"
                                        << "Button50";
    QTest::newRow("fewer words in the name") << "integral"
                                             << "Button80";
    // A whole-word hit on "e" must outrank words that only start with "e".
    QTest::newRow("whole word above a start") << "e"
                                              << "Button43";
    QTest::newRow("start above inside") << "ar"
                                        << "Button124";
    QTest::newRow("words in a row") << "d/dt"
                                    << "Button39";
    QTest::newRow("friction") << "static friction"
                              << QString::fromUtf16(u"ForceVec Ffs \u2264 \u03BCN");
}

// Only the top entry is compared. If nothing matched at all, the failure message prints the query.
void TestSearch::bestMatch() {
    QFETCH(QString, query);
    QFETCH(QString, first);
    const QStringList ids = found(index_, query);
    QVERIFY2(!ids.isEmpty(), qPrintable(query));
    QCOMPARE(ids.first(), first);
}

// Each row requires the higher id to appear before the lower one in the same result list, and each
// row tests one ordering rule.
void TestSearch::rankedAbove_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("higher");
    QTest::addColumn<QString>("lower");
    // "arrow" starts with the query; "squared" only holds it.
    QTest::newRow("start above inside") << "ar"
                                        << "Button124"
                                        << "Button3";
    QTest::newRow("every start above inside") << "ar"
                                              << "Button82"
                                              << "Button3";
    // "e" is a whole word of "e to the power of a blank"; "equals" starts with it.
    QTest::newRow("whole word above start") << "e"
                                            << "Button43"
                                            << "equalButton";
    // "d/dt" found as adjacent words in that order must beat the same words found apart.
    QTest::newRow("in a row above apart") << "d/dt"
                                          << "Button39"
                                          << "Button90";
    QTest::newRow("fewer words above more") << "delta"
                                            << "Button131"
                                            << "Button38";
    // When no other rule separates two entries, table order decides, so for "t" Button105 must
    // still come before Button28.
    QTest::newRow("table order last") << "t"
                                      << "Button105"
                                      << "Button28";
}

// Both ids must be present first. indexOf returns -1 for a missing id, so a missing higher id
// would otherwise pass the second check. On failure the whole ranked list is printed.
void TestSearch::rankedAbove() {
    QFETCH(QString, query);
    QFETCH(QString, higher);
    QFETCH(QString, lower);
    const QStringList ids = found(index_, query);
    QVERIFY2(ids.contains(higher) && ids.contains(lower), qPrintable(ids.join(u' ')));
    QVERIFY2(ids.indexOf(higher) < ids.indexOf(lower), qPrintable(ids.join(u' ')));
}

// Every row must give an empty list: a word that matches nowhere, two words that each match only
// different entries, a symbol found in no entry, or a typed LaTeX command, which is not a name.
void TestSearch::noMatch_data() {
    QTest::addColumn<QString>("query");
    QTest::newRow("unknown word") << "xyzzy";
    QTest::newRow("each word found, never both") << "alpha omega";
    QTest::newRow("symbol nowhere") << QString::fromUtf16(u"\u2603");
    QTest::newRow("LaTeX is no name") << "\\frac";
}

void TestSearch::noMatch() {
    QFETCH(QString, query);
    QCOMPARE(found(index_, query), QStringList());
}

void TestSearch::queryWithoutWordsListsEverything_data() {
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
}

// A query without words returns every position exactly once, in table order: 0 to 149 for the 150
// entries, so the list equals its own indices. The first and last symbols pin both ends of that
// order.
void TestSearch::queryWithoutWordsListsEverything() {
    QFETCH(QString, query);
    const QList<qsizetype> all = index_.find(query);
    QCOMPARE(all.size(), 128 + 22);
    for (qsizetype i = 0; i < all.size(); ++i)
        QCOMPARE(all.at(i), i);
    QCOMPARE(idOf(index_.symbols().first()), QStringLiteral("equalButton"));
    QCOMPARE(idOf(index_.symbols().last()), QStringLiteral("ForceNonVec V = Voe^-kt"));
}

// Spoken text is what a screen reader reads. A button's shown text joins its caption, spoken text,
// LaTeX and place with three spaces each. A formula shows its menu text and spoken text, then its
// menu path in parentheses after one space, and its spoken text lists that same path after commas.
void TestSearch::entriesReadAsWords_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("button") << "fraction"
                            << "fraction with two blanks"
                            << QString::fromUtf16(u"\u2610/\u2610   fraction with two blanks   "
                                                  u"\\frac{ \u20DE}{ \u20DE}   (Keypad)");
    // The caption is trimmed only at its ends; the spaces inside it stay.
    QTest::newRow("caption with blanks trimmed")
        << "parentheses"
        << "parentheses around a blank"
        << QString::fromUtf16(
               u"(  \u20DE )   parentheses around a blank   \\left(  \u20DE\\right)   (Keypad)");
    QTest::newRow("formula") << "newton"
                             << "Newton's second law, net force, Formulas, Dynamics, Vector "
                                "Notation"
                             << QString::fromUtf16(u"\u03A3F = ma   Newton's second law, net force "
                                                   u"(Formulas \u203A Dynamics \u203A Vector "
                                                   u"Notation)");
}

// Checks only the two texts of the top match.
void TestSearch::entriesReadAsWords() {
    QFETCH(QString, query);
    QFETCH(QString, spoken);
    QFETCH(QString, shown);
    const QList<qsizetype> ranked = index_.find(query);
    QVERIFY(!ranked.isEmpty());
    const Symbol& symbol = index_.symbols().at(ranked.first());
    QCOMPARE(symbol.spoken, spoken);
    QCOMPARE(symbol.shown, shown);
}

// These rows use an index that also holds LaTeX commands. For a button, first is its object name;
// for a command, it is the LaTeX that the command inserts.
void TestSearch::commandsFound_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("first"); // what the best match inserts or names
    QTest::newRow("by name") << "nabla"
                             << "\\nabla";
    QTest::newRow("reduced Planck constant") << "hbar"
                                             << "\\hbar";
    QTest::newRow("partial derivative sign") << "partial"
                                             << "\\partial";
    QTest::newRow("exact name, letter case and all") << "Omega"
                                                     << "\\Omega";
    // "to" is exactly the name of a command, and that exact name must rank above entries that
    // merely contain the word "to".
    QTest::newRow("exact name before the words of others") << "to"
                                                           << "\\to";
    QTest::newRow("a button that inserts the command is found as the button") << "alpha"
                                                                              << "Button86";
    // A command that takes arguments inserts them as placeholder blanks.
    QTest::newRow("with its arguments' blanks")
        << "mathbb" << QString::fromUtf16(u"\\mathbb{ \u20DE}");
    // A leading backslash in the query is accepted and still finds the command.
    QTest::newRow("typed with its backslash") << "\\nabla"
                                              << "\\nabla";
    QTest::newRow("a button for the words of a command") << "contour integral"
                                                         << "Button75";
    // When a button and a command match equally well, the button must come first.
    QTest::newRow("a button before a command on a tie") << "square root"
                                                        << "Button14";
}

void TestSearch::commandsFound() {
    QFETCH(QString, query);
    QFETCH(QString, first);
    // Both are static, so the command list and the index over it are built once for all rows. The
    // index is given the list's address, and declaring commands first means it is destroyed after
    // withCommands.
    static const formulox::editor::CommandList commands(formulox::palette::paletteSnippets());
    static const SymbolIndex withCommands(&commands);
    const QList<qsizetype> ranked = withCommands.find(query);
    QVERIFY(!ranked.isEmpty());
    const Symbol& best = withCommands.symbols().at(ranked.first());
    // A button is named by its key. A command entry has no key, so its LaTeX is compared instead.
    QCOMPARE(best.key ? QString::fromLatin1(best.key->name.data(), qsizetype(best.key->name.size()))
                      : best.latex,
             first);
    // Shown with the symbol drawn, when it has one, the command and where it lives.
    if (!best.key)
        QVERIFY2(best.shown.contains(first + QStringLiteral("   ")) &&
                     best.shown.endsWith(QStringLiteral("(command)")),
                 qPrintable(best.shown));
}

// A count of zero gives the same text as noMatchText. One match uses the singular and names the
// match; more use the plural and name the first. current takes a zero-based position and reads it
// one-based, so position 0 of 3 becomes "1 of 3".
void TestSearch::announcements() {
    QCOMPARE(announce::matches(0, {}), QStringLiteral("No symbol or formula matches"));
    QCOMPARE(noMatchText(), QStringLiteral("No symbol or formula matches"));
    QCOMPARE(announce::matches(1, u"one half"), QStringLiteral("1 match: one half"));
    QCOMPARE(announce::matches(12, u"vector a"), QStringLiteral("12 matches, first: vector a"));
    QCOMPARE(announce::current(u"Greek small letter alpha", 0, 3),
             QStringLiteral("Greek small letter alpha, 1 of 3"));
}

// The appless main creates no application object, which these tests do without because they open
// no window.
QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
