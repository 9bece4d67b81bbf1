// Spell checking in the expression field: what gets underlined, the context menu, and that the
// text, the history and the clipboard never see the checker.
#include "editor/spellchecker.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

using namespace formulox;
using namespace formulox::editor;
using formulox::testing::click;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

std::unique_ptr<SpellChecker> englishChecker() {
    return SpellChecker::load(SpellChecker::systemDictionaryDirs(),
                              QLocale(QStringLiteral("en_US")));
}

// The words the field shows underlined, in text order.
QStringList underlined(const ExpressionField& field) {
    QStringList words;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        }
    }
    return words;
}

// What the document holds, as the field reports it: every line break as "\n".
QString documentText(const ExpressionField& field) {
    QString raw = field.document()->toRawText();
    for (QChar& c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return raw;
}

QPoint pointAt(const ExpressionField& field, int position) {
    QTextCursor cursor(field.document());
    cursor.setPosition(position);
    return field.cursorRect(cursor).center();
}

QAction* actionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestSpellField : public QObject {
    Q_OBJECT
private slots:
    void underlinesOnlyMisspelledProse();
    void suggestionReplacesTheWordAsOneEdit();
    void ignoreLastsForTheRun();
    void withoutDictionaryNothingChanges();
    void textHistoryAndClipboardNeverSeeTheChecker();
    void textStaysExactWhenOnlyFormatsChange_data();
    void textStaysExactWhenOnlyFormatsChange();
};

void TestSpellField::underlinesOnlyMisspelledProse() {
    ExpressionField field;
    field.setSpellChecker(englishChecker());
    QVERIFY(field.spellChecker());
    field.setExpression(QStringLiteral(
        "\\text{the speeed of lihgt} = \\frac{dx}{dt} + velocty_{maxx} + \\vec{F}_{nett} + qz"));
    QCOMPARE(underlined(field), QStringList({"speeed", "lihgt", "velocty"}));
    // Typing re-checks as it goes.
    QTextCursor cursor(field.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" \\text{wrogn}"));
    QCOMPARE(underlined(field), QStringList({"speeed", "lihgt", "velocty", "wrogn"}));
    // The underline lives in the layout, never in the text's own formats.
    cursor.setPosition(8);
    QCOMPARE(cursor.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
}

void TestSpellField::suggestionReplacesTheWordAsOneEdit() {
    ExpressionField field;
    field.resize(600, 200);
    field.setSpellChecker(englishChecker());
    const QString text = QStringLiteral("a = \\text{the speeed} + b");
    field.setExpression(text);
    const int inWord = int(text.indexOf(u"speeed")) + 2;
    std::unique_ptr<QMenu> menu = field.contextMenuAt(pointAt(field, inWord));
    const QList<QAction*> actions = menu->actions();
    // Suggestions first, at most five, then "Ignore", then the usual entries.
    const qsizetype ignoreAt = actions.indexOf(actionNamed(*menu, QStringLiteral("Ignore")));
    QVERIFY(ignoreAt >= 1 && ignoreAt <= 5);
    QVERIFY(actions.at(ignoreAt + 1)->isSeparator());
    QVERIFY(actions.size() > ignoreAt + 5);
    QAction* speed = actionNamed(*menu, QStringLiteral("speed"));
    QVERIFY(speed);
    QVERIFY(actions.indexOf(speed) < ignoreAt);
    speed->trigger();
    QCOMPARE(field.expression(), QStringLiteral("a = \\text{the speed} + b"));
    QCOMPARE(underlined(field), QStringList());
    field.undo();
    QCOMPARE(field.expression(), text);
    // A click on a correct word offers no spelling entries.
    menu = field.contextMenuAt(pointAt(field, int(text.indexOf(u"the")) + 1));
    QVERIFY(!actionNamed(*menu, QStringLiteral("Ignore")));
}

void TestSpellField::ignoreLastsForTheRun() {
    ExpressionField field;
    field.resize(600, 200);
    field.setSpellChecker(englishChecker());
    field.setExpression(QStringLiteral("\\text{qwertz and qwertz}"));
    QCOMPARE(underlined(field), QStringList({"qwertz", "qwertz"}));
    actionNamed(*field.contextMenuAt(pointAt(field, 8)), QStringLiteral("Ignore"))->trigger();
    QCOMPARE(underlined(field), QStringList());
    field.setExpression(QStringLiteral("\\text{qwertz again}"));
    QCOMPARE(underlined(field), QStringList());
}

void TestSpellField::withoutDictionaryNothingChanges() {
    ExpressionField field;
    field.resize(600, 200);
    field.setSpellChecker(nullptr);
    field.setExpression(QStringLiteral("\\text{speeed}"));
    QCOMPARE(underlined(field), QStringList());
    std::unique_ptr<QMenu> standard(field.createStandardContextMenu());
    std::unique_ptr<QMenu> menu = field.contextMenuAt(pointAt(field, 8));
    QCOMPARE(menu->actions().size(), standard->actions().size());
}

void TestSpellField::textHistoryAndClipboardNeverSeeTheChecker() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    QTRY_VERIFY(field->spellChecker());
    field->setFocus();
    typeText(field, QStringLiteral("\\text{teh}"));
    QCOMPARE(underlined(*field), QStringList({"teh"}));
    QCOMPARE(field->expression(), QStringLiteral("\\text{teh}"));
    QCOMPARE(window->LastExpression().constLast(), QStringLiteral("\\text{teh}"));
    QCOMPARE(window->LastExpression().size(), 11);
    click(window->Button32());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\\text{teh}"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
    // Re-checking (here after "Ignore") is no change of the text: the confirmation stays.
    actionNamed(*field->contextMenuAt(pointAt(*field, 7)), QStringLiteral("Ignore"))->trigger();
    QCOMPARE(underlined(*field), QStringList());
    QVERIFY(window->CopiedLabel()->isVisible());
    QCOMPARE(window->LastExpression().size(), 11);
}

void TestSpellField::textStaysExactWhenOnlyFormatsChange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one line") << QStringLiteral("\\text{teh} + x")
                              << QStringLiteral("\\text{teh} + x");
    QTest::newRow("line breaks") << QStringLiteral("a\n\nteh\nb\n")
                                 << QStringLiteral("a\n\nteh\nb\n");
    QTest::newRow("surrogate pairs")
        << QString::fromUtf16(u"\U0001D465\n\\text{w\U0001D466rd}\U0001D467")
        << QString::fromUtf16(u"\U0001D465\n\\text{w\U0001D466rd}\U0001D467");
    QTest::newRow("separator characters")
        << QString::fromUtf16(u"a\u2029b\u2028c\u00A0\uFFFC\u2029")
        << QString::fromUtf16(u"a\nb\nc\u00A0\uFFFC\n");
}

void TestSpellField::textStaysExactWhenOnlyFormatsChange() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ExpressionField field;
    field.setSpellChecker(englishChecker());
    field.setExpression(text);
    QCOMPARE(field.expression(), shown);
    QSignalSpy changed(&field, &ExpressionField::expressionChanged);
    // Formats over every span, as re-underlining sets them: the text is the same.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(field.document());
    for (int from = 0; from < shown.size(); ++from) {
        for (int to = from + 1; to <= shown.size(); ++to) {
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(bold);
            QCOMPARE(field.expression(), shown);
        }
    }
    QCOMPARE(changed.count(), 0);
    // A unit replaced by another, in place: the same length, other characters.
    QString expected = shown;
    int replaced = 0;
    for (int at = 0; at < shown.size(); ++at) {
        for (const QChar unit : {QChar(u'Z'), QChar(u'\n')}) {
            if (expected.at(at) == unit)
                continue;
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(unit));
            expected[at] = unit;
            ++replaced;
            QCOMPARE(field.expression(), expected);
            QCOMPARE(field.expression(), documentText(field));
        }
    }
    QCOMPARE(changed.count(), replaced);
}

QTEST_MAIN(TestSpellField)
#include "tst_spellfield.moc"
