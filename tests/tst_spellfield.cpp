// Spell checking in the expression field: what gets underlined, the context menu, and that the
// text, the history and the clipboard never see the checker.
#include "editor/spellchecker.h"
#include "editor/spellscan.h"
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

// The words `block` shows underlined, in text order.
QStringList underlinedIn(const QTextBlock& block) {
    QStringList words;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words << block.text().mid(range.start, range.length);
    }
    return words;
}

// The words the field shows underlined, in text order.
QStringList underlined(const ExpressionField& field) {
    QStringList words;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        words << underlinedIn(block);
    return words;
}

// The words of `text` that `checker` rejects, checking the whole text at once.
QStringList misspelledIn(const QString& text, SpellChecker& checker) {
    QStringList words;
    int state = kScanStart;
    for (const QString& line : text.split(u'\n')) {
        for (const WordSpan& word : wordsToCheck(line, state)) {
            const QString candidate = line.sliced(word.start, word.length);
            if (!checker.isCorrect(candidate))
                words << candidate;
        }
    }
    return words;
}

// About `size` characters of made-up words, each used once, in lines inside one text group
// that is closed only at the end: each line is checked in the state the lines before it leave,
// and the two-letter word that starts each line only counts inside the group.
QString madeUpProse(qsizetype size) {
    QString text = QStringLiteral("\\text{");
    for (int n = 0; text.size() < size; ++n) {
        if (n % 8 == 0)
            text += QStringLiteral("\nqz");
        // "zq" starts no English word; the rest spells n in letters.
        QString word = QStringLiteral(" zq");
        for (int rest = n; rest > 0; rest /= 26)
            word += QChar(u'a' + rest % 26);
        text += word;
    }
    return text + u'}';
}

// The size of a big input: full size, unless FORMULOX_BIG_INPUT_DIVISOR asks for a fraction of
// it (the sanitizer build, where every character costs many times more).
int bigInputSize(int fullSize) {
    bool ok = false;
    const int divisor = qEnvironmentVariableIntValue("FORMULOX_BIG_INPUT_DIVISOR", &ok);
    return ok && divisor > 1 ? fullSize / divisor : fullSize;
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
    void longPasteIsCheckedInSlices();
    void editsWhileCheckingLeaveNoWrongUnderline();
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

void TestSpellField::longPasteIsCheckedInSlices() {
    ExpressionField field;
    field.resize(600, 400);
    field.setSpellChecker(englishChecker());
    SpellChecker& checker = *field.spellChecker();
    const QString text = madeUpProse(bigInputSize(200'000));
    QGuiApplication::clipboard()->setText(text);
    field.paste();
    QCOMPARE(field.expression(), text);
    // Back from the paste with the first lines checked and the rest left for later.
    const QStringList shownAtOnce = underlined(field);
    const QStringList all = misspelledIn(text, checker);
    QVERIFY(!shownAtOnce.isEmpty());
    QVERIFY2(shownAtOnce.size() < all.size() / 4,
             qPrintable(QStringLiteral("%1 of %2").arg(shownAtOnce.size()).arg(all.size())));
    QCOMPARE(shownAtOnce, all.mid(0, shownAtOnce.size()));
    // Then slice by slice, the same underlines as a check of the whole text at once.
    QTRY_COMPARE_WITH_TIMEOUT(underlined(field), all, 60'000);
}

void TestSpellField::editsWhileCheckingLeaveNoWrongUnderline() {
    ExpressionField field;
    field.resize(600, 400);
    field.setSpellChecker(englishChecker());
    SpellChecker& checker = *field.spellChecker();
    QGuiApplication::clipboard()->setText(madeUpProse(bigInputSize(200'000)));
    field.paste();
    QTextDocument& document = *field.document();
    const int lines = document.blockCount();
    QVERIFY(underlinedIn(document.lastBlock().previous()).isEmpty());
    QCoreApplication::processEvents();

    // An edit among the checked lines is underlined at once.
    QTextCursor cursor(document.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" wrogn"));
    QCOMPARE(underlinedIn(document.begin()), QStringList({"wrogn"}));
    cursor.setPosition(document.findBlockByNumber(1).position());
    cursor.insertText(QStringLiteral("agian "));
    QCOMPARE(underlinedIn(document.findBlockByNumber(1)).constFirst(), QStringLiteral("agian"));

    // One among the unchecked lines waits for the check to reach it: it shows nothing before
    // (its state depends on the unchecked lines above it).
    QTextBlock late = document.findBlockByNumber(lines - 10);
    cursor.setPosition(late.position());
    cursor.insertText(QStringLiteral("wrogn "));
    QCOMPARE(underlinedIn(late), QStringList());
    QCoreApplication::processEvents();

    // The text group closed half-way: the two-letter words after it no longer count.
    cursor.setPosition(document.findBlockByNumber(lines / 2).position());
    cursor.insertText(QStringLiteral("}"));
    QCoreApplication::processEvents();
    // Lines taken out, across checked and unchecked ones.
    cursor.setPosition(document.findBlockByNumber(lines / 3).position());
    cursor.setPosition(document.findBlockByNumber(2 * lines / 3).position(),
                       QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // An edit at the first unchecked line checks it at once, and the check goes on past it.
    QTextBlock first = document.begin();
    while (first.isValid() && !underlinedIn(first).isEmpty())
        first = first.next();
    QVERIFY(first.isValid() && first.next().isValid());
    cursor.setPosition(first.position());
    cursor.insertText(QStringLiteral("agian "));
    QCOMPARE(underlinedIn(first).constFirst(), QStringLiteral("agian"));

    QCOMPARE(field.expression(), documentText(field));
    const QStringList all = misspelledIn(field.expression(), checker);
    QTRY_COMPARE_WITH_TIMEOUT(underlined(field), all, 60'000);

    // Re-checks queued for a long text find nothing left of it after it is replaced.
    QGuiApplication::clipboard()->setText(madeUpProse(bigInputSize(200'000)));
    field.selectAll();
    field.paste();
    field.setExpression(QStringLiteral("\\text{wrogn\nagian}"));
    QTRY_COMPARE(underlined(field), QStringList({"wrogn", "agian"}));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(underlined(field), QStringList({"wrogn", "agian"}));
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
