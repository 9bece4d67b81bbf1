// LaTeX shown in the expression field: the bracket pair at the caret, brackets without a
// partner, the colours of commands, comments and prose with the spelling underline, read from
// the real window's layout and extra selections; and that none of it reaches the text, the
// history or the clipboard.
#include "editor/spellchecker.h"
#include "editor/syntaxcolours.h"
#include "layout/contrast.h"
#include "themepalettes.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

using namespace formulox;
using namespace formulox::editor;
using namespace formulox::layout;
using formulox::testing::click;
using formulox::testing::openWindow;
using formulox::testing::ScopedApplicationPalette;
using formulox::testing::typeText;

namespace {

// The extra selections as "text@position", in order.
QStringList caretMarks(const ExpressionField& field) {
    QStringList marks;
    for (const QTextEdit::ExtraSelection& mark : field.extraSelections()) {
        marks << mark.cursor.selectedText() + u'@' + QString::number(mark.cursor.selectionStart());
        if (mark.format.background() == Qt::NoBrush)
            marks << QStringLiteral("(no background)");
    }
    return marks;
}

// The format the layout shows at `position` of the field's text (an empty one if none).
QTextCharFormat shownAt(const ExpressionField& field, int position) {
    const QTextBlock block = field.document()->findBlock(position);
    const int inBlock = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (inBlock >= range.start && inBlock < range.start + range.length)
            return range.format;
    }
    return {};
}

// The "text@position" of every span the layout shows with a single underline, the unmatched
// brackets' mark (the spelling one is a wavy SpellCheckUnderline).
QStringList unmatchedShown(const ExpressionField& field) {
    QStringList marks;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SingleUnderline)
                marks << block.text().mid(range.start, range.length) + u'@' +
                             QString::number(block.position() + range.start);
        }
    }
    return marks;
}

} // namespace

class TestSyntaxField : public QObject {
    Q_OBJECT
private slots:
    void pairAtTheCaret_data();
    void pairAtTheCaret();
    void pairFollowsTheCaret();
    void unmatchedBracketsAcrossLines();
    void quietColoursAreReadable_data();
    void quietColoursAreReadable();
    void textHistoryAndClipboardNeverSeeTheMarks();
};

void TestSyntaxField::pairAtTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("before {") << "\\frac{a}{b}" << 5 << QStringList{"{@5", "}@7"};
    QTest::newRow("after }") << "\\frac{a}{b}" << 11 << QStringList{"}@10", "{@8"};
    QTest::newRow("inside") << "\\frac{abc}{b}" << 7 << QStringList{};
    QTest::newRow("\\left( and \\right)")
        << "\\left( x \\right)" << 0 << QStringList{"\\left@0", "(@5", "\\right@9", ")@15"};
    QTest::newRow("across lines") << "{a\nb}" << 5 << QStringList{"}@4", "{@0"};
    QTest::newRow("unmatched") << "{a" << 0 << QStringList{};
    QTest::newRow("in a comment") << "a % {b}" << 4 << QStringList{};
}

void TestSyntaxField::pairAtTheCaret() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QStringList, expected);
    auto window = openWindow();
    ExpressionField* field = window->Outputfield();
    field->setExpression(text);
    field->setSelection(caret, 0);
    QCOMPARE(caretMarks(*field), expected);
}

void TestSyntaxField::pairFollowsTheCaret() {
    auto window = openWindow();
    ExpressionField* field = window->Outputfield();
    field->setFocus();
    typeText(field, QStringLiteral("(a{b}"));
    // The caret after the }: its {.
    QCOMPARE(caretMarks(*field), QStringList({"}@4", "{@2"}));
    // Before the }, then after the {, then before the b: none.
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(caretMarks(*field), QStringList({"}@4", "{@2"}));
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(caretMarks(*field), QStringList({"{@2", "}@4"}));
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(caretMarks(*field), QStringList({"{@2", "}@4"}));
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(caretMarks(*field), QStringList());
    // The ( has no partner until one is typed.
    QTest::keyClick(field, Qt::Key_Home);
    QCOMPARE(caretMarks(*field), QStringList());
    QTest::keyClick(field, Qt::Key_End);
    typeText(field, QStringLiteral(")"));
    QCOMPARE(caretMarks(*field), QStringList({")@5", "(@0"}));
    QTest::keyClick(field, Qt::Key_Home);
    QCOMPARE(caretMarks(*field), QStringList({"(@0", ")@5"}));
}

void TestSyntaxField::unmatchedBracketsAcrossLines() {
    auto window = openWindow();
    ExpressionField* field = window->Outputfield();
    field->setExpression(QStringLiteral("\\frac{a\n}{b\nc] + \\left( d\n"));
    // \left and its delimiter show as one span, in the same format.
    QCOMPARE(unmatchedShown(*field), QStringList({"{@9", "]@13", "\\left(@17"}));
    const QColor text = field->palette().color(QPalette::Text);
    const QTextCharFormat mark = shownAt(*field, 13);
    QVERIFY(mark.foreground().color() != text);
    QCOMPARE(mark.underlineColor(), mark.foreground().color());
    // Closing the group on the last line takes the mark off the first.
    field->setSelection(field->expression().size(), 0);
    field->setFocus();
    typeText(field, QStringLiteral("\\right) }"));
    QCOMPARE(unmatchedShown(*field), QStringList({"]@13"}));
    // And taking the [ ... ] apart puts marks back.
    field->setSelection(0, 0);
    typeText(field, QStringLiteral("{"));
    QCOMPARE(unmatchedShown(*field), QStringList({"{@0", "]@14"}));
}

void TestSyntaxField::quietColoursAreReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << formulox::testing::lightPalette();
    QTest::newRow("dark") << formulox::testing::darkPalette();
}

void TestSyntaxField::quietColoursAreReadable() {
    QFETCH(QPalette, palette);
    const ScopedApplicationPalette applied(palette);
    auto window = openWindow();
    ExpressionField* field = window->Outputfield();
    QTRY_VERIFY(field->spellChecker());
    const QString expression = QStringLiteral("\\vec{F} + \\text{teh force} % note\n(x");
    field->setExpression(expression);
    const QColor base = field->palette().color(QPalette::Base);
    const QColor text = field->palette().color(QPalette::Text);
    // The field keeps its own light base and black text under any palette: the colours taken
    // from a dark palette must still read on it.
    const QColor command = shownAt(*field, 1).foreground().color();
    const QColor prose = shownAt(*field, int(expression.indexOf(u"force"))).foreground().color();
    const QColor comment = shownAt(*field, int(expression.indexOf(u"note"))).foreground().color();
    const QColor unmatched = shownAt(*field, int(expression.indexOf(u'('))).foreground().color();
    const QList<QColor> colours{command, prose, comment, unmatched};
    for (const QColor& colour : colours) {
        QVERIFY2(colour.isValid() && colour != text, qPrintable(colour.name()));
        QVERIFY2(contrastRatio(colour, base) >= 4.5, qPrintable(colour.name()));
        QCOMPARE(colours.count(colour), 1);
    }
    // Plain math stays in the text colour.
    QCOMPARE(shownAt(*field, int(expression.indexOf(u'+'))).foreground().style(), Qt::NoBrush);
    // The misspelled word is prose and underlined.
    const QTextCharFormat teh = shownAt(*field, int(expression.indexOf(u"teh")));
    QCOMPARE(teh.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    QCOMPARE(teh.foreground().color(), prose);
    // The pair's background keeps the text readable.
    field->setSelection(int(expression.indexOf(u'{')), 0);
    const QList<QTextEdit::ExtraSelection> pair = field->extraSelections();
    QCOMPARE(pair.size(), 2);
    QVERIFY(contrastRatio(text, pair.constFirst().format.background().color()) >= 4.5);
}

void TestSyntaxField::textHistoryAndClipboardNeverSeeTheMarks() {
    auto window = openWindow();
    ExpressionField* field = window->Outputfield();
    QTRY_VERIFY(field->spellChecker());
    field->setFocus();
    const QString typed = QStringLiteral("\\frac{\\text{teh}}{(x} % c");
    typeText(field, typed);
    field->setSelection(5, 0);
    QVERIFY(!field->extraSelections().isEmpty());
    QVERIFY(!unmatchedShown(*field).isEmpty());
    QCOMPARE(field->expression(), typed);
    QCOMPARE(window->LastExpression().constLast(), typed);
    QCOMPARE(window->LastExpression().size(), typed.size() + 1);
    // The document's own formats are untouched.
    QTextCursor cursor(field->document());
    for (int at = 1; at <= typed.size(); ++at) {
        cursor.setPosition(at);
        QCOMPARE(cursor.charFormat().foreground().style(), Qt::NoBrush);
        QCOMPARE(cursor.charFormat().background().style(), Qt::NoBrush);
    }
    click(window->Button32());
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
    field->selectAll();
    field->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
}

QTEST_MAIN(TestSyntaxField)
#include "tst_syntaxfield.moc"
