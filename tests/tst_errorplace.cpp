// Where a typesetter's error lies in the expression, and the words the screen reader gets for it.
#include "preview/errorplace.h"

#include <QTest>

using formulox::preview::ErrorSpan;
using formulox::preview::errorSpan;
using formulox::preview::spokenError;

// Each row gives an expression and a typesetter's message; places() checks the span errorSpan
// finds (start and length in UTF-16 units of the text) and the sentence spokenError builds from
// it.
class TestErrorPlace : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
};

void TestErrorPlace::places_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("start"); // -1: no place
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("spoken");

    // These two brace messages are shared by several rows below; only the text around the brace
    // changes.
    const QString open = QStringLiteral("Extra open brace or missing close brace");
    const QString close = QStringLiteral("Extra close brace or missing open brace");
    // In "x^{" the brace is at index 2 with length 1; the spoken position counts from 1, so it
    // says character 3.
    QTest::newRow("an open brace never closed")
        << "x^{" << open << 2 << 1
        << "Error: Extra open brace or missing close brace, at character 3";
    // Two groups stay open here, the one at index 3 and the inner one at 5; the span goes to the
    // first of them.
    QTest::newRow("the first of the groups left open")
        << "{a}{b{c" << QStringLiteral("Missing close brace") << 3 << 1
        << "Error: Missing close brace, at character 4";
    // The "\{" at indexes 0 and 1 is skipped as escaped, so the unmatched brace found is the one
    // at index 3.
    QTest::newRow("an escaped brace is no brace")
        << "\\{ {x" << open << 3 << 1
        << "Error: Extra open brace or missing close brace, at character 4";
    QTest::newRow("a closing brace never opened")
        << "a}+b" << close << 1 << 1
        << "Error: Extra close brace or missing open brace, at character 2";
    // The span covers the backslash and the whole name, so "\fooo" gives length 5.
    QTest::newRow("an undefined command")
        << "\\fooo x" << QStringLiteral("Undefined control sequence \\fooo") << 0 << 5
        << "Error: Undefined control sequence \\fooo, at character 1";
    // The shorter "\fo" at index 2 is passed over; the span lands on the "\foo" that starts at
    // index 6.
    QTest::newRow("the command named, not one it begins")
        << "x+\\fo+\\foo" << QStringLiteral("Undefined control sequence \\foo") << 6 << 4
        << "Error: Undefined control sequence \\foo, at character 7";
    // Only the command named before the colon is placed, "\degree" at 2 with length 7; the rest of
    // the message is still spoken in full.
    QTest::newRow("an undefined command with the package it needs")
        << "90\\degree"
        << QStringLiteral("Undefined control sequence \\degree: it needs \\require{gensymb}") << 2
        << 7
        << "Error: Undefined control sequence \\degree: it needs \\require{gensymb}, at character "
           "3";
    // The command comes first in this message rather than after "Undefined control sequence", and
    // is still found at 0 with length 5.
    QTest::newRow("a command left out of the preview")
        << "\\href{u}{x}"
        << QStringLiteral("\\href is not shown in the preview: it adds a link or HTML attributes")
        << 0 << 5
        << "Error: \\href is not shown in the preview: it adds a link or HTML attributes, at "
           "character 1";
    // The named command does not occur in the text, so there is no span and the spoken words leave
    // out the character.
    QTest::newRow("a command not in the text")
        << "x" << QStringLiteral("Undefined control sequence \\foo") << -1 << 0
        << "Error: Undefined control sequence \\foo";
    // The span is the "\left" itself, 5 characters from index 2, not the delimiter after it.
    QTest::newRow("a \\left without \\right")
        << "a+\\left( x" << QStringLiteral("Extra \\left or missing \\right") << 2 << 5
        << "Error: Extra \\left or missing \\right, at character 3";
    // "\right" is 6 characters from index 2.
    QTest::newRow("a \\right without \\left")
        << "x \\right)" << QStringLiteral("Missing \\left or extra \\right") << 2 << 6
        << "Error: Missing \\left or extra \\right, at character 3";
    // U+1D465 takes two UTF-16 units, so the brace is at unit 3, but it is only the third
    // character: the spoken position counts characters.
    QTest::newRow("characters counted, not UTF-16 units")
        << QString::fromUtf16(u"\U0001D465^{") << open << 3 << 1
        << "Error: Extra open brace or missing close brace, at character 3";
    // A message of a kind with no place in the text gets no span.
    QTest::newRow("a message with no place")
        << "x^2^3" << QStringLiteral("Double exponent: use braces to clarify") << -1 << 0
        << "Error: Double exponent: use braces to clarify";
}

// A span is expected exactly when the row's start is 0 or more; the found optional is then passed
// on, so the spoken sentence is checked against the span actually found.
void TestErrorPlace::places() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, spoken);
    const std::optional<ErrorSpan> found = errorSpan(text, message);
    QCOMPARE(found.has_value(), start >= 0);
    if (found)
        QCOMPARE(*found, (ErrorSpan{start, length}));
    QCOMPARE(spokenError(text, message, found), spoken);
}

QTEST_APPLESS_MAIN(TestErrorPlace)
#include "tst_errorplace.moc"
