// Which words of an expression are spell checked, and the dictionary lookup, without a window.
#include "editor/spellchecker.h"
#include "editor/spellscan.h"

#include <QTemporaryDir>
#include <QTest>

using namespace formulox::editor;

namespace {

// Runs the scanner over the paragraphs in order and keeps one state variable for all of them, so
// whatever a paragraph leaves open carries into the next. That is why "\text{first" on one line
// still makes "second" on the next line count as prose. The words come back in text order, sliced
// from each paragraph by the spans the scanner reports.
QStringList checkedWords(const QStringList& paragraphs) {
    QStringList words;
    int state = kScanStart;
    for (const QString& paragraph : paragraphs) {
        for (const WordSpan& word : wordsToCheck(paragraph, state))
            words << paragraph.sliced(word.start, word.length);
    }
    return words;
}

// Writes a Hunspell-style pair into `dir`: name.aff, which only declares UTF-8, and name.dic. A
// QVERIFY failure here returns only from this helper, not from the calling test.
void writeDictionary(const QString& dir, const QString& name, const QByteArray& words) {
    QFile aff(dir + u'/' + name + QStringLiteral(".aff"));
    QVERIFY(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\n");
    QFile dic(dir + u'/' + name + QStringLiteral(".dic"));
    QVERIFY(dic.open(QIODevice::WriteOnly));
    // The first line of the .dic is its word count, taken as the number of newlines in `words`, so
    // each word must end in '\n': "color\n" gives "1\ncolor\n".
    dic.write(QByteArray::number(words.count('\n')) + '\n' + words);
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void systemDictionary();
    void lookupPrefersTheLocale();
    void noDictionary();
};

void TestSpelling::scan_data() {
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QStringList>("checked");

    // Splits each row's text at '\n' into paragraphs, so a newline in a row becomes a paragraph
    // boundary that the scan state has to cross.
    const auto row = [](const char* name, const QString& text, const QStringList& checked) {
        QTest::newRow(name) << text.split(u'\n') << checked;
    };
    row("commands are never words", "\\frac{\\Delta x}{\\Delta t}\\vec{F}\\alpha", {});
    // In math, words of three letters or more are checked: "velocity" counts, while the two-letter
    // "dx" and "dt" do not.
    row("prose in math of three letters or more", "velocity = dx/dt", {"velocity"});
    row("short math words", "ab + xy = dt", {});
    // Inside a text group the limit drops to two letters: "is" and "an" count, the one-letter "a"
    // does not.
    row("text group: two letters or more", "\\text{a is an apple}", {"is", "an", "apple"});
    row("text-like commands", "\\mathrm{kgg}\\textrm{mm}\\textbf {bold}\\mbox{box}",
        {"kgg", "mm", "bold", "box"});
    row("every command MathJax sets as text", "\\textup{is}\\hbox{an}\\fbox{of}\\emph{to}",
        {"is", "an", "of", "to"});
    // A math font command keeps math rules: "kg" and "ab" are too short, but the three-letter
    // "mol" is checked, as "kgg" is under \mathrm above.
    row("math fonts are not prose", "\\mathrm{kg}\\mathbf{ab}\\mathit{mol}", {"mol"});
    row("math inside text", "\\text{an $ab$ or $abc$}", {"an", "or", "abc"});
    // "\%" is an escaped percent and starts no comment, so "of" is still checked. The bare "%"
    // starts a comment, which hides "a nte".
    row("comments are not checked", "\\text{50\\% of} valu % a nte", {"of", "valu"});
    // Nothing in a subscript or superscript is checked, not even a \text group placed there.
    row("subscripts and superscripts", "v_{max} + e^{kte} + x_o + v_\\text{rel} + a^b", {});
    // Inner braces keep their group's mode: "{nested}" is still text. "bcd" sits inside a
    // subscript, so it is skipped even though it is nested further down.
    row("nested groups keep their mode", "\\text{in {nested} text}\\frac{abc}{x_{a{bcd}}}",
        {"in", "nested", "text", "abc"});
    // Leading digits are dropped from "3kgx", leaving "kgx". The placeholder mark and "42" give no
    // word.
    row("digits and placeholder marks", QString::fromUtf16(u"3kgx \\sin  \u20DE 42"), {"kgx"});
    row("escaped characters", "\\%percnt \\{brace\\}", {"percnt", "brace"});
    // An apostrophe between letters stays in the word. A trailing one is left out, so "stop'"
    // gives "stop".
    row("apostrophes inside words", "\\text{don't stop'}", {"don't", "stop"});
    // The precomposed letter and the base letter with a combining mark are both kept whole as one
    // word.
    row("Latin letters with marks", QString::fromUtf16(u"\\text{w\u00F6rld wo\u0308rld}"),
        {QString::fromUtf16(u"w\u00F6rld"), QString::fromUtf16(u"wo\u0308rld")});
    // Letters outside the Latin script give no words, including ones stored as surrogate pairs.
    row("other scripts are not judged",
        QString::fromUtf16(
            u"\u03B1\u03B2\u03B3\u03B4 \U0001D465\U0001D466\U0001D467 \u05D0\u05D1\u05D2"),
        {});
    row("a text group across lines", "\\text{first\nsecond} third\nfourth",
        {"first", "second", "third", "fourth"});
    // A subscript opened on one line still holds on the next, so "abc" and "def" are skipped.
    // "ghi" comes after the brace that closes it.
    row("a script across lines", "x_{abc\ndef} ghi", {"ghi"});
    // Extra closing braces do not break the scan: "word" is still checked as four-letter math.
    row("unbalanced braces", "}}} word {{{", {"word"});
}

void TestSpelling::scan() {
    QFETCH(QStringList, paragraphs);
    QFETCH(QStringList, checked);
    QCOMPARE(checkedWords(paragraphs), checked);
}

// Needs an en_US dictionary in the system directories. Suggestions are capped at five and must
// include the intended word. After ignore(), this checker accepts the word.
void TestSpelling::systemDictionary() {
    const auto checker =
        SpellChecker::load(SpellChecker::systemDictionaryDirs(), QLocale(QStringLiteral("en_US")));
    QVERIFY2(checker, "the en-US dictionary is installed by the set-up");
    QCOMPARE(checker->language(), QStringLiteral("en_US"));
    QVERIFY(checker->isCorrect(QStringLiteral("velocity")));
    QVERIFY(checker->isCorrect(QStringLiteral("apple")));
    QVERIFY(!checker->isCorrect(QStringLiteral("velocty")));
    const QStringList suggestions = checker->suggestions(QStringLiteral("velocty"));
    QVERIFY(!suggestions.isEmpty() && suggestions.size() <= 5);
    QVERIFY(suggestions.contains(QStringLiteral("velocity")));
    checker->ignore(QStringLiteral("velocty"));
    QVERIFY(checker->isCorrect(QStringLiteral("velocty")));
}

// `first` holds only en_US; `second` holds de_AT and fr_FR. The search order alone would reach
// en_US first.
void TestSpelling::lookupPrefersTheLocale() {
    QTemporaryDir first;
    QTemporaryDir second;
    writeDictionary(first.path(), QStringLiteral("en_US"), "color\n");
    writeDictionary(second.path(), QStringLiteral("de_AT"), "Farbe\n");
    writeDictionary(second.path(), QStringLiteral("fr_FR"), "couleur\n");
    const QStringList dirs{first.path(), second.path()};

    // Another country of the locale's language beats the en-US fallback.
    auto german = SpellChecker::load(dirs, QLocale(QStringLiteral("de_DE")));
    // de_DE has no exact match, and de_AT is chosen over en_US even though en_US's directory comes
    // first in `dirs`.
    QVERIFY(german);
    QCOMPARE(german->language(), QStringLiteral("de_AT"));
    QVERIFY(german->isCorrect(QStringLiteral("Farbe")));
    QCOMPARE(SpellChecker::load(dirs, QLocale(QStringLiteral("fr_FR")))->language(),
             QStringLiteral("fr_FR"));
    // No dictionary for the language: en-US.
    QCOMPARE(SpellChecker::load(dirs, QLocale(QStringLiteral("ja_JP")))->language(),
             QStringLiteral("en_US"));
}

// An empty directory and one that does not exist both give a null checker rather than an error.
void TestSpelling::noDictionary() {
    QTemporaryDir empty;
    QVERIFY(!SpellChecker::load({empty.path(), empty.path() + QStringLiteral("/missing")},
                                QLocale(QStringLiteral("en_US"))));
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
