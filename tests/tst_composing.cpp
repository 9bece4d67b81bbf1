// Composing with the palette in the real main window: Shift with a press leaves the caret in the
// inserted piece, F4 right after a press fills the piece just inserted, and the Preferences
// setting that turns the two kinds of press over, remembered.
#include "layout/statuslabel.h"
#include "library/formulalibrary.h"
#include "preferences/editingpreferences.h"
#include "preferences/preferenceswindow.h"
#include "preview/previewpanel.h"
#include "preview/previewwidget.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>

using namespace formulox;
using formulox::testing::openWindow;
using formulox::testing::typeText;

namespace {

const QString kFraction = QString::fromUtf16(u"\\frac{ \u20DE}{ \u20DE}");
const QString kRoot = QString::fromUtf16(u"\\sqrt{ \u20DE}");

QAbstractButton* button(const MainWindow& window, const char* name) {
    auto* found = window.control<QAbstractButton>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(name, __FILE__, __LINE__);
    return found;
}

// Clicks a palette button as a user does, with `modifiers` held.
void press(MainWindow& window, const char* name, Qt::KeyboardModifiers modifiers = {}) {
    QAbstractButton* key = button(window, name);
    // Buttons of a page show only on it.
    if (!key->isVisible()) {
        for (int page = 0; page < window.TabPanel1()->count(); ++page) {
            if (window.TabPanel1()->widget(page)->isAncestorOf(key))
                window.TabPanel1()->setCurrentIndex(page);
        }
    }
    QTest::mouseClick(key, Qt::LeftButton, modifiers, key->rect().center());
}

QString selected(const editor::ExpressionField& field) {
    return field.expression().mid(field.selectionStart(), field.selectionLength());
}

} // namespace

class TestComposing : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { preferences::setCaretInPiece(false); }
    void shiftClickLeavesTheCaretInThePiece_data();
    void shiftClickLeavesTheCaretInThePiece();
    void shiftSpaceOnAFocusedButton();
    void quadraticFormulaFromShiftClicks();
    void nextBlankFillsThePieceJustInserted();
    void previousBlankFromThePieceJustInserted();
    void aMovedCaretMovesFromTheCaret();
    void preferenceTurnsPressesOverAndIsRemembered();
    void preferencesHoldTheOtherSettings();
    void copyingAFormulaWithAnErrorSaysWhat();
};

void TestComposing::shiftClickLeavesTheCaretInThePiece_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");

    QTest::newRow("first blank selected") << QStringLiteral("x = ") << 4 << QByteArray("Button1")
                                          << QStringLiteral("x = ") + kFraction << 10 << 2;
    QTest::newRow("in the middle of the text")
        << QStringLiteral("a + b") << 1 << QByteArray("Button14")
        << QStringLiteral("a") + kRoot + QStringLiteral(" + b") << 7 << 2;
    QTest::newRow("no blank: just after the piece")
        << QStringLiteral("a + b") << 1 << QByteArray("Button83") << QStringLiteral("a\\pm + b")
        << 4 << 0;
}

void TestComposing::shiftClickLeavesTheCaretInThePiece() {
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QByteArray, key);
    QFETCH(QString, after);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    typeText(field, before);
    field->setSelection(caret, 0);
    const qsizetype entries = window->LastExpression().size();

    press(*window, key.constData(), Qt::ShiftModifier);
    QCOMPARE(field->expression(), after);
    QCOMPARE(field->selectionStart(), selectionStart);
    QCOMPARE(field->selectionLength(), selectionLength);
    QVERIFY(field->hasFocus());
    // One history entry, which Undo takes back.
    QCOMPARE(window->LastExpression().size(), entries + 1);
    window->UndoButton_Pressed();
    QCOMPARE(field->expression(), before);

    // A plain click, the control: the caret at the end of the text.
    field->setSelection(caret, 0);
    press(*window, key.constData());
    QCOMPARE(field->expression(), after);
    QCOMPARE(field->selectionStart(), after.size());
    QCOMPARE(field->selectionLength(), 0);
}

void TestComposing::shiftSpaceOnAFocusedButton() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    QAbstractButton* root = button(*window, "Button14");
    root->setFocus(Qt::TabFocusReason);
    QTest::keyClick(root, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(field->expression(), kRoot);
    QCOMPARE(selected(*field), QString::fromUtf16(u" \u20DE"));
    QCOMPARE(field->selectionStart(), 6);

    // Space alone, the control: the caret at the end.
    field->setSelection(0, 0);
    QTest::keyClick(root, Qt::Key_Space);
    QCOMPARE(field->expression(), kRoot + kRoot);
    QCOMPARE(field->selectionStart(), 2 * kRoot.size());
    QCOMPARE(field->selectionLength(), 0);
}

void TestComposing::quadraticFormulaFromShiftClicks() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    typeText(field, QStringLiteral("x = "));
    press(*window, "Button1", Qt::ShiftModifier);
    typeText(field, QStringLiteral("-b"));
    press(*window, "Button83", Qt::ShiftModifier);
    press(*window, "Button14", Qt::ShiftModifier);
    typeText(field, QStringLiteral("b^2-4ac"));
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("2a"));
    QCOMPARE(field->expression(), QStringLiteral("x = \\frac{-b\\pm\\sqrt{b^2-4ac}}{2a}"));
}

void TestComposing::nextBlankFillsThePieceJustInserted() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    press(*window, "Button1");
    typeText(field, QStringLiteral(" + "));
    press(*window, "Button14");
    QCOMPARE(field->selectionStart(), field->expression().size());
    QTest::keyClick(field, Qt::Key_F4);
    typeText(field, QStringLiteral("x"));
    QCOMPARE(field->expression(), kFraction + QStringLiteral(" + \\sqrt{x}"));

    // Once the piece is filled, F4 goes on from the caret as always: the first blank, around
    // the end of the text.
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(field->selectionStart(), 6);
}

void TestComposing::previousBlankFromThePieceJustInserted() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    press(*window, "Button14");
    field->setSelection(0, 0);
    press(*window, "Button1");
    QCOMPARE(field->expression(), kFraction + kRoot);
    // The fraction's last blank, not the root's after it, before the caret at the end.
    QTest::keyClick(field, Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(field->selectionStart(), 10);
    QCOMPARE(selected(*field), QString::fromUtf16(u" \u20DE"));
}

void TestComposing::aMovedCaretMovesFromTheCaret() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    press(*window, "Button1");
    typeText(field, QStringLiteral(" + "));
    press(*window, "Button14");
    // The caret put back after the fraction: F4 goes on from there, to the root's blank.
    field->setSelection(13, 0);
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(field->selectionStart(), 13 + 3 + 6);
    // Right after a press at the start: the piece's blank, not the next after the caret.
    field->setSelection(0, 0);
    press(*window, "Button14");
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(field->selectionStart(), 6);
    // An edit since the press: F4 from the caret, around the end of the text.
    field->setSelection(9, 0);
    press(*window, "Button14");
    typeText(field, QStringLiteral("y"));
    QVERIFY(field->expression().endsWith(QStringLiteral("}y")));
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(field->selectionStart(), 6);
}

void TestComposing::preferenceTurnsPressesOverAndIsRemembered() {
    {
        auto window = openWindow();
        editor::ExpressionField* field = window->Outputfield();
        QTest::keyClick(field, Qt::Key_Comma, Qt::ControlModifier);
        preferences::PreferencesWindow* preferences = window->preferencesWindow();
        QVERIFY(preferences && preferences->isVisible());
        QCheckBox* box = preferences->caretInPieceBox();
        QCOMPARE(box->text(),
                 QStringLiteral("Palette &buttons leave the caret in the inserted piece"));
        QVERIFY(!box->isChecked());
        box->click();
        preferences->close();
        QApplication::setActiveWindow(window.get());

        press(*window, "Button1");
        QCOMPARE(field->selectionStart(), 6);
        QCOMPARE(field->selectionLength(), 2);
        // Shift does the classic.
        field->setSelection(0, 0);
        press(*window, "Button14", Qt::ShiftModifier);
        QCOMPARE(field->expression(), kRoot + kFraction);
        QCOMPARE(field->selectionStart(), kRoot.size() + kFraction.size());
    }
    // Written to the file in the background.
    QTRY_COMPARE(QSettings(testing::settingsFile(), QSettings::IniFormat)
                     .value(QStringLiteral("editing/caretInPiece")),
                 QVariant(true));
    auto window = openWindow();
    press(*window, "Button14");
    QCOMPARE(window->Outputfield()->selectionStart(), 6);
    QCOMPARE(window->Outputfield()->selectionLength(), 2);
}

void TestComposing::preferencesHoldTheOtherSettings() {
    auto window = openWindow();
    window->preferencesAction()->trigger();
    preferences::PreferencesWindow* preferences = window->preferencesWindow();
    QVERIFY(preferences);

    // The preview's zoom, both ways.
    QCOMPARE(preferences->zoomBox()->value(), 100);
    preferences->zoomBox()->setValue(150);
    QCOMPARE(window->preview()->view()->zoom(), 1.5);
    window->preview()->setZoom(2.0);
    QCOMPARE(preferences->zoomBox()->value(), 200);

    // The library's options, as the library reads them.
    QVERIFY(preferences->keepBox()->isChecked());
    preferences->keepBox()->click();
    QVERIFY(!library::FormulaLibrary::keeping());
    preferences->keepBox()->click();
    QVERIFY(library::FormulaLibrary::keeping());
    QVERIFY(!preferences->starredFirstBox()->isChecked());
    preferences->starredFirstBox()->click();
    QVERIFY(library::FormulaLibrary::starredFirst());
    preferences->starredFirstBox()->click();

    // Picture Settings opens from here.
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->metaObject()->className();
            modal->close();
        }
    });
    preferences->pictureSettingsButton()->click();
    QCOMPARE(opened, QStringLiteral("formulox::exporting::PictureSettingsDialog"));

    // Escape closes the window.
    preferences->activateWindow();
    QTest::keyClick(preferences, Qt::Key_Escape);
    QVERIFY(!preferences->isVisible());
}

void TestComposing::copyingAFormulaWithAnErrorSaysWhat() {
    auto window = openWindow();
    editor::ExpressionField* field = window->Outputfield();
    // A sound formula, the control: the plain confirmation.
    typeText(field, QStringLiteral("F = ma"));
    window->Button32()->click();
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("LaTeX copied"));
    QCOMPARE(window->CopiedLabel()->toolTip(), QString());

    field->clear();
    typeText(field, QStringLiteral("F = \\frac{1}{2"));
    window->Button32()->click();
    // Copied all the same, and told what is wrong: shown beside the confirmation and spoken.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("F = \\frac{1}{2"));
    QVERIFY(window->CopiedLabel()->isVisible());
    const QString told =
        QString::fromUtf16(u"Copied \u2014 the formula has an error: Missing close brace");
    QCOMPARE(window->Announcer()->spoken(), told);
    QCOMPARE(window->CopiedLabel()->toolTip(), told);
    QTRY_COMPARE(QToolTip::text(), told);
    // The next change takes it away with the confirmation.
    typeText(field, QStringLiteral("}"));
    QVERIFY(!window->CopiedLabel()->isVisible());
    QCOMPARE(window->CopiedLabel()->toolTip(), QString());
}

QTEST_MAIN(TestComposing)
#include "tst_composing.moc"
