// LaTeX read as words, the messages a screen reader announces, and the palette's descriptions,
// without a window.
#include "editor/excerpt.h"
#include "editor/spoken.h"
#include "palette/palettetable.h"

#include <QRegularExpression>
#include <QTest>

using namespace formulox;
using editor::spokenLatex;

class TestSpoken : public QObject {
    Q_OBJECT
private slots:
    void latexAsWords_data();
    void latexAsWords();
    void announcements();
    void marksReadAsWords();
    void paletteDescriptionsAreWords();
    void longFormulaOfferedByItsStart();
    void excerpts_data();
    void excerpts();
};

void TestSpoken::latexAsWords_data() {
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("words");

    // Empty input gives empty output.
    QTest::newRow("empty") << ""
                           << "";
    // A typed "/" is read "over", the same as \frac in the next row.
    QTest::newRow("typed division") << "v = d/t"
                                    << "v = d over t";
    QTest::newRow("fraction") << "v = \\frac{d}{t}"
                              << "v = d over t";
    // A placeholder mark preceded by a space is read "blank".
    QTest::newRow("fraction of blanks")
        << QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}") << "blank over blank";
    QTest::newRow("squared") << "x^{2}"
                             << "x squared";
    // Without braces, only the single character after "^" is the exponent, and 3 is read "cubed".
    QTest::newRow("cubed without braces") << "x^3"
                                          << "x cubed";
    // Exponents other than 2, 3 and \circ are read "to the power" followed by the exponent.
    QTest::newRow("power") << QString::fromUtf16(u"e^{ \u20DE}") << "e to the power blank";
    // \circ as an exponent is read "degrees", even with the space after it inside the braces.
    QTest::newRow("degrees") << "30^{\\circ }"
                             << "30 degrees";
    QTest::newRow("subscript") << "v_{o}"
                               << "v sub o";
    QTest::newRow("vector") << "\\vec{v}"
                            << "vector v";
    // Inside the vector, the scripts are read in source order: "squared" before "sub o".
    QTest::newRow("vector with subscript and square") << "\\vec{v^{2}_{o}}"
                                                      << "vector v squared sub o";
    // "hat" is read after its argument, while "vector" comes before it.
    QTest::newRow("hat") << "\\hat{i}"
                         << "i hat";
    QTest::newRow("greek small") << "\\theta + \\omega"
                                 << "theta + omega";
    QTest::newRow("greek capital") << "\\Delta x"
                                   << "capital delta x";
    QTest::newRow("placeholder") << QString::fromUtf16(u"\\sqrt{ \u20DE}")
                                 << "square root of blank";
    // Without the space before it, the mark is not a placeholder and is kept as it is.
    QTest::newRow("mark without a space is kept")
        << QString::fromUtf16(u"x\u20DE") << QString::fromUtf16(u"x\u20DE");
    // Two spaces before the mark still read as one "blank".
    QTest::newRow("parentheses") << QString::fromUtf16(u"\\left(  \u20DE\\right)")
                                 << "open parenthesis blank close parenthesis";
    QTest::newRow("limit") << QString::fromUtf16(u"\\lim_{t\\rightarrow 0} \u20DE")
                           << "limit as t goes to 0 blank";
    // The limits are read in source order: "to b" comes before "from a".
    QTest::newRow("integral limits") << "\\int^{b}_{a} x dt"
                                     << "integral to b from a x dt";
    // Empty limits are dropped entirely.
    QTest::newRow("empty limits") << "\\int^{}_{} x"
                                  << "integral x";
    QTest::newRow("words for commands") << "a \\leq b \\cdot c"
                                        << "a less than or equal to b times c";
    QTest::newRow("percent and thin space") << "5\\% \\,"
                                            << "5 percent thin space";
    // Text commands are read as their content alone.
    QTest::newRow("every command MathJax sets as text")
        << QString::fromUtf16(u"\\textbf{fast} \\emph{car} \\fbox{ \u20DE}") << "fast car blank";
    // A math font command is read as its argument. The argument and the "x" after it become
    // separate words.
    QTest::newRow("a math font") << "\\mathrm{d}x"
                                 << "d x";
    // An unknown command is read as its name without the backslash.
    QTest::newRow("unknown command by its name") << "\\nabla f"
                                                 << "nabla f";
    QTest::newRow("formula") << "\\vec{F} = m\\vec{a}"
                             << "vector F = m vector a";
    // A fraction whose brace is never closed keeps "over" with nothing after it.
    QTest::newRow("unbalanced brace") << "\\frac{a"
                                      << "a over";
    // A lone trailing backslash is kept literally.
    QTest::newRow("trailing backslash") << "a\\"
                                        << "a\\";
}

void TestSpoken::latexAsWords() {
    QFETCH(QString, latex);
    QFETCH(QString, words);
    QCOMPARE(spokenLatex(latex), words);
}

// Most messages read the expression through spokenLatex, and an empty expression is read "empty".
// Zoom factors become rounded percentages: 1.25 gives 125% and 0.67 gives 67%.
void TestSpoken::announcements() {
    namespace announce = editor::announce;
    QCOMPARE(announce::inserted(u"fraction with two blanks"),
             QStringLiteral("Inserted fraction with two blanks"));
    QCOMPARE(announce::cleared(), QStringLiteral("Cleared"));
    QCOMPARE(announce::undone(u"v = d/t"), QStringLiteral("Undone: v = d over t"));
    QCOMPARE(announce::undone(u""), QStringLiteral("Undone: empty"));
    QCOMPARE(announce::redone(u"x^{2}"), QStringLiteral("Redone: x squared"));
    QCOMPARE(announce::formulaCopied(u"\\vec{F}"), QStringLiteral("Formula copied: vector F"));
    QCOMPARE(announce::draftOffered(u"x^{2}"),
             QStringLiteral("Formula from your last session: x squared. Restore or discard?"));
    QCOMPARE(announce::draftRestored(u"\\vec{F}"), QStringLiteral("Restored: vector F"));
    QCOMPARE(announce::copied(announce::CopiedAs::LaTeX), QStringLiteral("LaTeX copied"));
    QCOMPARE(announce::copied(announce::CopiedAs::MathML), QStringLiteral("MathML copied"));
    QCOMPARE(announce::copied(announce::CopiedAs::Image), QStringLiteral("Image copied"));
    QCOMPARE(announce::previewShown(true), QStringLiteral("Preview shown"));
    QCOMPARE(announce::previewShown(false), QStringLiteral("Preview hidden"));
    QCOMPARE(announce::previewZoom(1.25), QStringLiteral("Preview at 125%"));
    QCOMPARE(announce::previewZoom(0.67), QStringLiteral("Preview at 67%"));
    // A long expression is read from its start only: a screen reader could not read a million
    // characters, and a million nested braces must not exhaust the stack.
    const QString nested = QString(1'000'000, u'{');
    // A million unclosed braces are cut to their start and end in "and more", with no crash.
    QVERIFY(announce::undone(nested).endsWith(u"and more"));
    const QString letters = QStringLiteral("ab").repeated(500'000);
    const QString spoken = announce::redone(letters);
    QVERIFY(spoken.startsWith(u"Redone: abab"));
    // Half a million repeats of "ab" still give under 1,000 characters.
    QVERIFY(spoken.size() < 1'000);
    // A surrogate pair at the cut is kept whole or left out, never split.
    QString emoji = announce::undone(QString::fromUtf16(u"\U0001F600").repeated(400'000));
    QVERIFY(emoji.endsWith(u" and more"));
    // Removing the suffix leaves the last spoken character, which must not be the first half of a
    // pair.
    emoji.chop(QStringLiteral(" and more").size());
    QVERIFY(!emoji.back().isHighSurrogate());
}

void TestSpoken::longFormulaOfferedByItsStart() {
    // Its length, then its start: never the whole of it.
    const QString spoken = editor::announce::draftOffered(QStringLiteral("x+").repeated(500'000));
    // Beyond 300 characters, the offer gives the total length with thousands separators, then the
    // start, then "and more".
    QVERIFY2(spoken.startsWith(u"Formula from your last session, 1,000,000 characters: x+x+x"),
             qPrintable(spoken));
    QVERIFY(spoken.endsWith(u" and more. Restore or discard?"));
    QVERIFY(spoken.size() < 1'000);
    // 300 characters are read whole, without their length.
    QCOMPARE(editor::announce::draftOffered(QStringLiteral("ab").repeated(150)),
             QStringLiteral("Formula from your last session: ") +
                 QStringLiteral("ab").repeated(150) + QStringLiteral(". Restore or discard?"));
}

// An excerpt is cut at 300 characters or six lines. A cut text ends in an ellipsis and its full
// length in characters.
void TestSpoken::excerpts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "x^2"
                           << "x^2";
    QTest::newRow("300 characters") << QString(300, u'a') << QString(300, u'a');
    // 301 characters keep the first 300, and the note counts all 301.
    QTest::newRow("301 characters")
        << QString(301, u'a') << QString(300, u'a') + QStringLiteral("\u2026 (301 characters)");
    QTest::newRow("a million") << QString(1'000'000, u'b')
                               << QString(300, u'b') +
                                      QStringLiteral("\u2026 (1,000,000 characters)");
    QTest::newRow("six lines") << "a\nb\nc\nd\ne\nf"
                               << "a\nb\nc\nd\ne\nf";
    // Seven lines are cut after the sixth, and the newline before "g" goes too. The note counts
    // all 13 characters of the input.
    QTest::newRow("seven lines") << "a\nb\nc\nd\ne\nf\ng"
                                 << QStringLiteral("a\nb\nc\nd\ne\nf\u2026 (13 characters)");
    // The pair at the cut is left out whole.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    // 299 'c' plus two pairs are 303 units. A cut at 300 would fall inside the first pair, so that
    // whole pair is left out and only 299 units are shown.
    QTest::newRow("surrogate pair at the cut")
        << QString(299, u'c') + emoji + emoji
        << QString(299, u'c') + QStringLiteral("\u2026 (303 characters)");
}

void TestSpoken::excerpts() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(editor::excerpt(text), shown);
}

void TestSpoken::marksReadAsWords() {
    using editor::marksInWords;
    // Only a space followed by the mark becomes " blank"; the space itself is kept.
    QCOMPARE(marksInWords(u"\\frac{ \u20DE}{ \u20DE}"), QStringLiteral("\\frac{ blank}{ blank}"));
    QCOMPARE(marksInWords(u" \u20DE"), QStringLiteral(" blank"));
    // A square without its space, and everything else, is kept.
    QCOMPARE(marksInWords(u"x\u20DE + \\alpha"), QString::fromUtf16(u"x\u20DE + \\alpha"));
    QCOMPARE(marksInWords(u""), QString());
}

void TestSpoken::paletteDescriptionsAreWords() {
    // A description is "Inserts " plus the snippet read as words. The number of placeholders adds
    // "with two empty slots" or "with one empty slot", and a snippet with none, such as \pi, gets
    // no slot clause.
    QCOMPARE(palette::describeSnippet(QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}")),
             QStringLiteral("Inserts blank over blank, with two empty slots"));
    QCOMPARE(palette::describeSnippet(QString::fromUtf16(u"\\sqrt{ \u20DE}")),
             QStringLiteral("Inserts square root of blank, with one empty slot"));
    QCOMPARE(palette::describeSnippet(u"\\pi"), QStringLiteral("Inserts pi"));
    // No LaTeX markup and no placeholder mark reaches a listener, for any button.
    static const QRegularExpression markup(QStringLiteral("[\\\\{}^_\u20DE]"));
    // Checks every palette key: no backslash, brace, "^", "_" or placeholder mark may be left in
    // its description.
    for (const palette::PaletteKey& key : palette::kPaletteKeys) {
        const QString description = palette::describeSnippet(key.snippet);
        QVERIFY2(!markup.match(description).hasMatch(), qPrintable(description));
        // A description longer than "Inserts " means something was actually read. A failure
        // reports the key's name.
        QVERIFY2(description.size() > QStringLiteral("Inserts ").size(), key.name.data());
    }
}

QTEST_GUILESS_MAIN(TestSpoken)
#include "tst_spoken.moc"
