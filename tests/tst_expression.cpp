// Insertion, the placeholder test, the span two texts differ in and the limits on pasted
// content, without a window.
#include "editor/expression.h"
#include "editor/pastedcontent.h"

#include <QTest>

using formulox::editor::containsPlaceholder;
using formulox::editor::differingSpan;
using formulox::editor::spliceSnippet;

// Each `_data` slot fills a table of rows and the slot of the same name without the suffix checks
// one row at a time through QFETCH, so every row runs and is reported by its own name.
class TestExpression : public QObject {
    Q_OBJECT
private slots:
    void splice_data();
    void splice();
    void placeholder_data();
    void placeholder();
    void differing_data();
    void differing();
    void htmlNesting_data();
    void htmlNesting();
    void sizeRefusesBeforeDecoding();
};

// Rows give a text, the span to replace (start and length, in UTF-16 units), the snippet and the
// expected text. The last three rows show spans are clamped rather than refused: start 9 in "ab"
// becomes 2, so "c" is appended; length 9 from 1 removes only "b"; start -3 becomes 0 and the
// length of 1 still counts from there, so "a" goes and "cb" remains.
void TestExpression::splice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty field") << "" << 0 << 0 << "\\frac{1}{2}"
                                 << "\\frac{1}{2}";
    QTest::newRow("caret inside") << "a+b" << 1 << 0 << "\\pi"
                                  << "a\\pi+b";
    QTest::newRow("selection replaced") << "x+y" << 2 << 1 << "^{2}"
                                        << "x+^{2}";
    // In the C++ literal, "\\sqrt{" is six units, so 6 and 7 are the space and the mark after it;
    // both go, and "\\pi" lands straight after the brace with no space left over.
    QTest::newRow("placeholder selected")
        << QString::fromUtf16(u"\\sqrt{ \u20DE}") << 6 << 2 << "\\pi"
        << "\\sqrt{\\pi}";
    QTest::newRow("whole text selected") << "abc" << 0 << 3 << "="
                                         << "=";
    QTest::newRow("snippet with marks kept")
        << "" << 0 << 0 << QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}")
        << QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
    // An emoji is two UTF-16 units; a caret after it sits at 2, and nothing splits it.
    QTest::newRow("after surrogate pair") << QString::fromUtf16(u"\U0001F600b") << 2 << 0 << "x"
                                          << QString::fromUtf16(u"\U0001F600xb");
    // U+1D465 fills indices 1 and 2, so a length of 2 from 1 removes the whole pair and leaves "a"
    // and "b" untouched.
    QTest::newRow("surrogate pair selected") << QString::fromUtf16(u"a\U0001D465b") << 1 << 2 << "y"
                                             << "ayb";
    // Index 2 is after the combining acute, so the snippet follows the whole letter and its mark
    // instead of splitting them.
    QTest::newRow("combining mark after letter")
        << QString::fromUtf16(u"e\u0301z") << 2 << 0 << "q" << QString::fromUtf16(u"e\u0301qz");
    // The newline is one ordinary unit: selecting it replaces exactly it, and nothing is done to
    // line breaks in general.
    QTest::newRow("line breaks kept") << "a\nb" << 1 << 1 << "+"
                                      << "a+b";
    // Start 3 is the end of the three-unit text; U+00A0 stays as it is and is not turned into a
    // plain space.
    QTest::newRow("non-breaking space kept")
        << QString::fromUtf16(u"a\u00A0b") << 3 << 0 << "c" << QString::fromUtf16(u"a\u00A0bc");
    QTest::newRow("start past the end") << "ab" << 9 << 0 << "c"
                                        << "abc";
    QTest::newRow("length past the end") << "ab" << 1 << 9 << "c"
                                         << "ac";
    QTest::newRow("negative start") << "ab" << -3 << 1 << "c"
                                    << "cb";
}

// Every row must give exactly the expected QString, including any marks and surrogate pairs left
// in it.
void TestExpression::splice() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, snippet);
    QFETCH(QString, expected);
    QCOMPARE(spliceSnippet(text, start, length, snippet), expected);
}

// The rows show the mark counts only straight after an ASCII space: after a letter or after U+00A0
// it does not, nor does a trailing space alone.
void TestExpression::placeholder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("fraction template") << QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}") << true;
    QTest::newRow("mark at the very end") << QString::fromUtf16(u"x \u20DE") << true;
    QTest::newRow("plain formula") << "v = d/t" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("square without space") << QString::fromUtf16(u"x\u20DE") << false;
    QTest::newRow("square after nbsp") << QString::fromUtf16(u"x\u00A0\u20DE") << false;
    QTest::newRow("space alone") << "x " << false;
}

void TestExpression::placeholder() {
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(containsPlaceholder(text), holds);
}

// The three expected numbers are the start of the span and how many UTF-16 units it removes from
// `from` and inserts from `to`.
void TestExpression::differing_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");

    QTest::newRow("both empty") << ""
                                << "" << 0 << 0 << 0;
    QTest::newRow("from empty") << ""
                                << "ab" << 0 << 0 << 2;
    QTest::newRow("to empty") << "ab"
                              << "" << 0 << 2 << 0;
    // Equal texts give an empty span at the end, 3 for "abc", because the common prefix takes the
    // whole text.
    QTest::newRow("same text") << "abc"
                               << "abc" << 3 << 0 << 0;
    QTest::newRow("middle replaced") << "a+b"
                                     << "a-b" << 1 << 1 << 1;
    // Prefix and suffix may not claim the same characters twice.
    QTest::newRow("one more of a run") << "aa"
                                       << "aaa" << 2 << 0 << 1;
    // "aaa" to "aa": the prefix takes two units and the suffix may not reuse them, so one unit is
    // removed at 2.
    QTest::newRow("one less of a run") << "aaa"
                                       << "aa" << 2 << 1 << 0;
    // The shared prefix "ab" takes all of the shorter text, so no suffix is left to match and
    // units 2 and 3 of "abab" are the removed span.
    QTest::newRow("repeat dropped") << "abab"
                                    << "ab" << 2 << 2 << 0;
    QTest::newRow("repeat added") << "ab"
                                  << "abab" << 2 << 0 << 2;
    // U+1F600 and U+1F601 share the high surrogate: the span takes the whole pair.
    QTest::newRow("emoji, low surrogate differs")
        << QString::fromUtf16(u"x\U0001F600y") << QString::fromUtf16(u"x\U0001F601y") << 1 << 2
        << 2;
    // The two letters share their high surrogate, but the span may not start between the units of
    // a pair, so it starts at 0 and covers both units on each side.
    QTest::newRow("math italic, low surrogate differs")
        << QString::fromUtf16(u"\U0001D465") << QString::fromUtf16(u"\U0001D466") << 0 << 2 << 2;
    // U+1D400 and U+1F400 share the low surrogate: the suffix may not start inside the pair.
    QTest::newRow("high surrogate differs") << QString::fromUtf16(u"a\U0001D400b")
                                            << QString::fromUtf16(u"a\U0001F400b") << 1 << 2 << 2;
    // The first pair is a common prefix of two units, so the span starts at 2 and inserts the
    // second pair whole.
    QTest::newRow("pair appended after pair")
        << QString::fromUtf16(u"\U0001F600") << QString::fromUtf16(u"\U0001F600\U0001F600") << 2
        << 0 << 2;
    // A combining mark stays with the character before it.
    QTest::newRow("acute changed to grave")
        << QString::fromUtf16(u"e\u0301") << QString::fromUtf16(u"e\u0300") << 0 << 2 << 2;
    // The span may not end between a letter and its mark, so adding an acute after "e" takes the
    // "e" into the span: one unit removed, two inserted.
    QTest::newRow("acute added to a letter")
        << "e" << QString::fromUtf16(u"e\u0301") << 0 << 1 << 2;
    // Only the letter differs, but the shared acute cannot stand alone as a suffix, so both units
    // are replaced.
    QTest::newRow("letter under an acute changed")
        << QString::fromUtf16(u"a\u0301") << QString::fromUtf16(u"e\u0301") << 0 << 2 << 2;
    // The space and the mark after it go together: the span starts at the space, 1, not at the
    // mark, 2, so the space is replaced along with it.
    QTest::newRow("placeholder filled in")
        << QString::fromUtf16(u"x \u20DE") << "x y" << 1 << 2 << 2;
    // The mark right after a letter stays with that letter, so the span is the letter and the
    // mark: start 1, two removed, two inserted.
    QTest::newRow("square after a changed letter")
        << QString::fromUtf16(u"{a\u20DE}") << QString::fromUtf16(u"{b\u20DE}") << 1 << 2 << 2;
    // Nothing is removed and the newline is the single inserted unit, at 1.
    QTest::newRow("line break inserted") << "ab"
                                         << "a\nb" << 1 << 0 << 1;
}

// The final compare rebuilds `to` from `from` and the span, so a span with the right numbers but
// the wrong place would still fail.
void TestExpression::differing() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, start);
    QFETCH(int, removed);
    QFETCH(int, inserted);
    const formulox::editor::TextChange change = differingSpan(from, to);
    QCOMPARE(change.start, start);
    QCOMPARE(change.removed, removed);
    QCOMPARE(change.inserted, inserted);
    // Replacing the span turns one text into the other.
    QCOMPARE(QString(from).replace(start, removed, to.mid(start, inserted)), to);
}

// All rows are checked against a depth of 3. They show what adds no depth: empty and self-closed
// tags, tags inside comments, cells, rows and paragraphs closed by the next one, and a close tag
// that also closes the unclosed elements inside it.
void TestExpression::htmlNesting_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("deeper");

    // For example nested(3, "<div>", "</div>") is "<div><div><div>x</div></div></div>", three
    // levels, which is not deeper than 3.
    const auto nested = [](int levels, const QString& open, const QString& close) {
        return open.repeated(levels) + u'x' + close.repeated(levels);
    };
    QTest::newRow("at the depth") << nested(3, "<div>", "</div>") << false;
    // The quoted ">" in the attribute must not end the tag early, and the upper-case name still
    // counts, so these four levels are deeper than 3.
    QTest::newRow("one deeper") << nested(4, "<DIV class=\"a>b\">", "</div>") << true;
    QTest::newRow("never closed") << nested(4, "<span>", "") << true;
    QTest::newRow("siblings") << QString("<div>a</div>").repeated(100) << false;
    QTest::newRow("empty elements") << QString("<br><img src=x><hr/>").repeated(10) << false;
    QTest::newRow("self-closed") << QString("<x/>").repeated(10) << false;
    QTest::newRow("comments") << QString("<!-- <div><div><div><div> -->") << false;
    QTest::newRow("paragraphs closed by the next")
        << "<table><tr><td>a<td>b<tr><td>c<tr><td>d</table>" + QString("<p>a").repeated(10)
        << false;
    // Each "</div>" closes the span and b opened inside it, so the ten repeats never go past three
    // levels.
    QTest::newRow("close skips unclosed inner")
        << QString("<div><span><b></div>").repeated(10) << false;
}

void TestExpression::htmlNesting() {
    QFETCH(QString, html);
    QFETCH(bool, deeper);
    QCOMPARE(formulox::editor::nestsDeeperThan(html, 3), deeper);
}

void TestExpression::sizeRefusesBeforeDecoding() {
    using namespace formulox::editor;
    // Checks that roomFor(10, 4) is kMaximumLength minus the 10 − 4 = 6 units.
    QCOMPARE(roomFor(10, 4), kMaximumLength - 6);
    // Three bytes of UTF-8 may be one UTF-16 unit (U+20DE), so only more than three a unit is
    // too long for certain.
    QVERIFY(!certainlyLongerThan(30, 10));
    QVERIFY(certainlyLongerThan(31, 10));
    // With a limit of 0 units, a single byte is already certainly too long.
    QVERIFY(certainlyLongerThan(1, 0));
}

QTEST_GUILESS_MAIN(TestExpression)
#include "tst_expression.moc"
