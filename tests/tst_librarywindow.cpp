// The library window in the real main window: a copy is kept and found again, search as the
// user types, the star filter, Enter putting a formula back as one history entry, star, delete
// and undo, copy again, the keep setting, rows named in words for screen readers, and a long
// formula listed by its start and length yet handed over whole.
#include "layout/statuslabel.h"
#include "library/formulalibrary.h"
#include "library/librarymodel.h"
#include "library/librarywindow.h"
#include "library/pending.h"
#include "library/thumbnails.h"
#include "libraryholder.h"
#include "preview/previewclient.h"
#include "preview/previewpanel.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using namespace formulox;
using library::FormulaLibrary;
using library::LibraryWindow;

// QVERIFY for a function that returns a value.
#define QVERIFY_RETURN(statement, value)                                                           \
    do {                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__))     \
            return value;                                                                          \
    } while (false)

namespace {

constexpr int kPatienceMs = 20000;

QStringList shownRows(const LibraryWindow& window) {
    QStringList rows;
    const QAbstractItemModel* model = window.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// What the list's rows are named for screen readers.
QStringList rowNames(const LibraryWindow& window) {
    QStringList names;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.list());
    QVERIFY_RETURN(list, names);
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->role() == QAccessible::ListItem)
            names << list->child(i)->text(QAccessible::Name);
    }
    return names;
}

// Keeps `formulas`, the last the newest, and opens the library window with Ctrl+Shift+L, the
// newest shown first.
LibraryWindow* openLibrary(MainWindow& window, const QStringList& formulas) {
    FormulaLibrary::setStarredFirst(false);
    FormulaLibrary* library = window.formulaLibrary();
    for (const QString& formula : formulas) {
        // Distinct times, so that the order is the order kept.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QDeadlineTimer deadline(kPatienceMs);
        while (QDateTime::currentMSecsSinceEpoch() <= before && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        library->record(formula, library::Departure::LaTeX);
        QVERIFY_RETURN(library->flush(kPatienceMs), nullptr);
    }
    QTest::keyClick(window.Outputfield(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    auto* libraryWindow = window.libraryWindow();
    if (!libraryWindow || !QTest::qWaitForWindowActive(libraryWindow, kPatienceMs))
        QTest::qFail("the library window did not open", __FILE__, __LINE__);
    return libraryWindow;
}

// Gives the keyboard focus to the list, in the active library window.
void focusList(LibraryWindow& libraryWindow) {
    libraryWindow.activateWindow();
    QTRY_VERIFY(libraryWindow.isActiveWindow());
    libraryWindow.list()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), libraryWindow.list());
}

} // namespace

class TestLibraryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void commandSitsInTheContextMenu();
    void copyIsKeptAndFound();
    void searchAsYouType_data();
    void searchAsYouType();
    void enterPutsTheFormulaBack();
    void starAndFilter();
    void deleteAndUndo();
    void copyAgain();
    void keepSettingOff();
    void rowsAreNamedInWords();
    void rowsShowPictures();
    void longFormulaIsListedByItsStartAndHandedOverWhole();
    void withoutTheHelperRowsShowTheirLatex();
    void aStoppedHelperIsNotStartedForEveryRow();
    void quittingWhileTheLibraryIsLocked_data();
    void quittingWhileTheLibraryIsLocked();
    void quittingWithTheLibraryFree();
};

void TestLibraryWindow::init() {
    testing::useOwnSettings();
    FormulaLibrary::setKeeping(true);
    // Each test starts with an empty library.
    FormulaLibrary library;
    library.clear();
    QVERIFY(library.flush(kPatienceMs));
}

void TestLibraryWindow::commandSitsInTheContextMenu() {
    const auto window = testing::openWindow();
    const auto menu = window->Outputfield()->contextMenuAt({5, 5});
    QVERIFY(menu->actions().contains(window->libraryAction()));
    QCOMPARE(window->libraryAction()->text(), QStringLiteral("Formula &Library…"));
    QCOMPARE(window->libraryAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    QVERIFY(!window->libraryWindow());
    window->libraryAction()->trigger();
    QTRY_VERIFY(window->libraryWindow() && window->libraryWindow()->isVisible());
}

void TestLibraryWindow::copyIsKeptAndFound() {
    const auto window = testing::openWindow();
    // Nothing is opened before the library is needed.
    QVERIFY(!window->formulaLibrary()->isOpen());
    testing::typeText(window->Outputfield(), QStringLiteral("a+b"));
    testing::click(window->Button32());
    QVERIFY(window->formulaLibrary()->flush(kPatienceMs));
    testing::typeText(window->Outputfield(), QStringLiteral("=c"));
    testing::click(window->Button32());
    testing::click(window->Button32());
    LibraryWindow* libraryWindow = openLibrary(*window, {});
    QTRY_COMPARE(shownRows(*libraryWindow), (QStringList{"a+b=c", "a+b"}));
    QCOMPARE(libraryWindow->model()->entries().value(0).uses, 2);
    QCOMPARE(libraryWindow->model()->entries().value(1).how, library::Departure::LaTeX);
    // The field's text is never touched.
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("a+b=c"));
}

void TestLibraryWindow::searchAsYouType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("nothing") << QString()
                             << QStringList{"\\sqrt{2}", "\\dfrac{1}{2}", "\\frac{a}{b}"};
    QTest::newRow("a backslash") << QStringLiteral("\\")
                                 << QStringList{"\\sqrt{2}", "\\dfrac{1}{2}", "\\frac{a}{b}"};
    QTest::newRow("\\f") << QStringLiteral("\\f") << QStringList{"\\frac{a}{b}"};
    QTest::newRow("\\fra") << QStringLiteral("\\fra") << QStringList{"\\frac{a}{b}"};
    QTest::newRow("frac") << QStringLiteral("frac") << QStringList{"\\dfrac{1}{2}", "\\frac{a}{b}"};
    QTest::newRow("{2}") << QStringLiteral("{2}") << QStringList{"\\sqrt{2}", "\\dfrac{1}{2}"};
    QTest::newRow("none") << QStringLiteral("\\sum") << QStringList{};
}

void TestLibraryWindow::searchAsYouType() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("\\frac{a}{b}"), QStringLiteral("\\dfrac{1}{2}"),
                              QStringLiteral("\\sqrt{2}")});
    QTRY_COMPARE(QApplication::focusWidget(), libraryWindow->searchField());
    QTest::keyClicks(libraryWindow->searchField(), typed);
    // Searched off the GUI thread: the rows come when found.
    QTRY_VERIFY(!libraryWindow->searching());
    QCOMPARE(shownRows(*libraryWindow), rows);
}

void TestLibraryWindow::enterPutsTheFormulaBack() {
    const auto window = testing::openWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("x"));
    const qsizetype entries = window->LastExpression().size();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("E = mc^2"), QStringLiteral("F = ma")});
    QTest::keyClicks(libraryWindow->searchField(), QStringLiteral("mc"));
    QTest::keyClick(libraryWindow->searchField(), Qt::Key_Return);
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("E = mc^2"));
    QCOMPARE(window->Announcer()->spoken(), QStringLiteral("Inserted E = mc squared"));
    QCOMPARE(window->LastExpression().size(), entries + 1);
    QTRY_VERIFY(window->isActiveWindow());
    // Undo gives back what the field held.
    window->UndoButton_Pressed();
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("x"));
    // From the list, with Enter and with a double-click.
    window->libraryAction()->trigger();
    QTRY_VERIFY(libraryWindow->isActiveWindow());
    libraryWindow->searchField()->clear();
    QTRY_VERIFY(!libraryWindow->searching());
    QCOMPARE(shownRows(*libraryWindow), (QStringList{"F = ma", "E = mc^2"}));
    // The formula found stays current.
    focusList(*libraryWindow);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Return);
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("E = mc^2"));
    QListView* list = libraryWindow->list();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // A double-click, as the platform sends it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("F = ma"));
    QCOMPARE(window->LastExpression().size(), entries + 3);
}

void TestLibraryWindow::starAndFilter() {
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTest::keyClick(libraryWindow->searchField(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), libraryWindow->list());
    QTest::keyClick(libraryWindow->list(), Qt::Key_Down); // b
    QTest::keyClick(libraryWindow->list(), Qt::Key_D, Qt::ControlModifier);
    // The newest first, starred or not.
    QTRY_COMPARE(shownRows(*libraryWindow), (QStringList{"c", "\u2605 b", "a"}));
    QCOMPARE(libraryWindow->announcer()->spoken(), QStringLiteral("Starred: b"));
    // The starred first when asked, and so in the next session; the starred formula stays
    // current where it moved.
    QVERIFY(!libraryWindow->starredFirst()->isChecked());
    QTest::keyClick(libraryWindow->list(), Qt::Key_F, Qt::AltModifier);
    // A mnemonic clicks its box after a moment, as it shows the click.
    QTRY_VERIFY(libraryWindow->starredFirst()->isChecked());
    QVERIFY(FormulaLibrary::starredFirst());
    QTRY_VERIFY(!libraryWindow->searching());
    QCOMPARE(shownRows(*libraryWindow), (QStringList{"\u2605 b", "c", "a"}));
    QCOMPARE(libraryWindow->list()->currentIndex().row(), 0);
    focusList(*libraryWindow);
    libraryWindow->starredOnly()->click();
    QTRY_VERIFY(!libraryWindow->searching());
    QCOMPARE(shownRows(*libraryWindow), QStringList{"\u2605 b"});
    QTest::keyClick(libraryWindow->list(), Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(shownRows(*libraryWindow), QStringList{});
    libraryWindow->starredOnly()->click();
    QTRY_VERIFY(!libraryWindow->searching());
    QCOMPARE(shownRows(*libraryWindow), (QStringList{"c", "b", "a"}));
    libraryWindow->starredFirst()->click();
    QVERIFY(!FormulaLibrary::starredFirst());
}

void TestLibraryWindow::deleteAndUndo() {
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("\\alpha"), QStringLiteral("\\beta")});
    focusList(*libraryWindow);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Delete);
    QTRY_COMPARE(shownRows(*libraryWindow), QStringList{"\\alpha"});
    QCOMPARE(libraryWindow->announcer()->spoken(),
             QStringLiteral("Deleted: beta. Ctrl+Z brings it back"));
    QTest::keyClick(libraryWindow->list(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(shownRows(*libraryWindow), (QStringList{"\\beta", "\\alpha"}));
    QCOMPARE(libraryWindow->announcer()->spoken(), QStringLiteral("Brought back: beta"));
    // Nothing more to bring back.
    QVERIFY(!libraryWindow->findChild<QPushButton*>(QStringLiteral("libraryUndo"))->isEnabled());
}

void TestLibraryWindow::copyAgain() {
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("\\pi r^2"), QStringLiteral("2\\pi r")});
    focusList(*libraryWindow);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Down); // \pi r^2
    QTest::keyClick(libraryWindow->list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\\pi r^2"));
    QCOMPARE(libraryWindow->announcer()->spoken(), QStringLiteral("LaTeX copied"));
    // Copied again, it is the newest and used twice.
    QTRY_COMPARE(shownRows(*libraryWindow), (QStringList{"\\pi r^2", "2\\pi r"}));
    QCOMPARE(libraryWindow->model()->entries().value(0).uses, 2);
}

void TestLibraryWindow::keepSettingOff() {
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow = openLibrary(*window, {QStringLiteral("kept")});
    QVERIFY(libraryWindow->keepFormulas()->isChecked());
    libraryWindow->keepFormulas()->click();
    QVERIFY(!FormulaLibrary::keeping());
    QCOMPARE(libraryWindow->announcer()->spoken(),
             QStringLiteral("Formulas you copy are no longer kept"));
    window->activateWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("secret"));
    window->Button32_Pressed();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
    QVERIFY(window->formulaLibrary()->flush(kPatienceMs));
    libraryWindow->refresh();
    QCOMPARE(shownRows(*libraryWindow), QStringList{"kept"});
    libraryWindow->keepFormulas()->click();
    QVERIFY(FormulaLibrary::keeping());
}

void TestLibraryWindow::rowsAreNamedInWords() {
    const auto window = testing::openWindow();
    LibraryWindow* libraryWindow =
        openLibrary(*window, {QStringLiteral("x^{2}"), QStringLiteral("\\frac{a}{b}"),
                              QStringLiteral("\\frac{a}{b}")});
    focusList(*libraryWindow);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Down);
    QTest::keyClick(libraryWindow->list(), Qt::Key_D, Qt::ControlModifier);
    QTRY_VERIFY(libraryWindow->model()->entries().value(1).starred);
    const QStringList names = rowNames(*libraryWindow);
    QCOMPARE(names, (QStringList{"a over b, used 2 times", "x squared, starred"}));
}

void TestLibraryWindow::rowsShowPictures() {
    const auto window = testing::openWindow();
    const QString good = QStringLiteral("\\frac{a}{b}");
    const QString bad = QStringLiteral("\\frac{");
    LibraryWindow* libraryWindow = openLibrary(*window, {bad, good});
    QCOMPARE(shownRows(*libraryWindow), (QStringList{good, bad}));
    // Drawn as the rows are shown, and kept in the library. The condition reads only what is
    // committed, so it stays true once true (a waiting macro evaluates it more than once).
    FormulaLibrary* library = window->formulaLibrary();
    QTRY_VERIFY_WITH_TIMEOUT(!library->thumbnail(good).isEmpty(), 30000);
    const QImage picture = QImage::fromData(library->thumbnail(good), "PNG");
    QVERIFY(!picture.isNull());
    QVERIFY2(picture.height() > 10 && picture.height() <= 80,
             qPrintable(QString::number(picture.height())));
    QVERIFY(!libraryWindow->thumbnails()->picture(good).isNull());
    // A formula that does not typeset has none; its row keeps its LaTeX.
    QTRY_COMPARE_WITH_TIMEOUT(libraryWindow->thumbnails()->waiting(), 0, 30000);
    QVERIFY(library->flush(kPatienceMs));
    QCOMPARE(library->thumbnail(bad), QByteArray());
    QVERIFY(libraryWindow->thumbnails()->picture(bad).isNull());
    QCOMPARE(shownRows(*libraryWindow), (QStringList{good, bad}));
    // Typeset once: the next session's pictures come from the library, without the helper.
    preview::PreviewClient noHelper(preview::HelperLocation{});
    library::Thumbnails again(library, &noHelper);
    QVERIFY(!again.picture(good).isNull());
    QCOMPARE(again.waiting(), 0);
}

void TestLibraryWindow::longFormulaIsListedByItsStartAndHandedOverWhole() {
    const auto window = testing::openWindow();
    QString formula;
    for (int i = 0; formula.size() < 60000; ++i)
        formula += QStringLiteral("x_{%1}+").arg(i);
    formula.truncate(60000);
    const QString small = QStringLiteral("\\sqrt{2}");
    QSignalSpy typeset(window->preview()->client(), &preview::PreviewClient::exported);
    QSignalSpy untypeset(window->preview()->client(), &preview::PreviewClient::exportFailed);
    LibraryWindow* libraryWindow = openLibrary(*window, {formula, small});
    // The row holds the first 20,000 characters and the length, and shows the first 300.
    const library::Entry listed = libraryWindow->model()->entries().value(1);
    QCOMPARE(listed.latex, formula.left(20000));
    QCOMPARE(listed.length, 60000);
    QCOMPARE(shownRows(*libraryWindow),
             (QStringList{small, formula.left(300) + QStringLiteral("\u2026 (") +
                                     QLocale::system().toString(60000) +
                                     QStringLiteral(" characters)")}));
    QCOMPARE(libraryWindow->model()->index(1).data(Qt::ToolTipRole).toString(),
             shownRows(*libraryWindow).value(1));
    // Its name in words reads its start, then its length.
    const QStringList names = rowNames(*libraryWindow);
    QCOMPARE(names.size(), 2);
    QCOMPARE(names[0], QStringLiteral("square root of 2"));
    QVERIFY2(names[1].startsWith(QStringLiteral("x sub 0")) &&
                 names[1].endsWith(QStringLiteral(" and more, ") +
                                   QLocale::system().toString(60000) +
                                   QStringLiteral(" characters")) &&
                 names[1].size() < 1000,
             qPrintable(names[1].left(1000)));
    // The small formula's picture is drawn; the long one is not sent to be typeset, whole or
    // in part.
    QTRY_VERIFY_WITH_TIMEOUT(!window->formulaLibrary()->thumbnail(small).isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(libraryWindow->thumbnails()->waiting(), 0, 30000);
    QStringList sent;
    for (const QSignalSpy* answers : {&typeset, &untypeset}) {
        for (const QList<QVariant>& answer : *answers)
            sent << answer.value(0).toString();
    }
    QVERIFY(sent.contains(small));
    QVERIFY(std::none_of(sent.cbegin(), sent.cend(),
                         [&](const QString& text) { return text.startsWith(u"x_{0}+"); }));
    // Enter, Ctrl+C, Delete and Ctrl+Z hand over the whole formula, exactly.
    focusList(*libraryWindow);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Down);
    QCOMPARE(libraryWindow->list()->currentIndex().row(), 1);
    QTest::keyClick(libraryWindow->list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), formula);
    // Copied again, it is the newest.
    QTRY_COMPARE(libraryWindow->model()->entries().value(0).uses, 2);
    QCOMPARE(libraryWindow->list()->currentIndex().row(), 0);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Delete);
    QTRY_COMPARE(libraryWindow->model()->rowCount(), 1);
    QTest::keyClick(libraryWindow->list(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(libraryWindow->model()->rowCount(), 2);
    QVERIFY(window->formulaLibrary()->flush(kPatienceMs));
    const QList<library::Entry> kept = window->formulaLibrary()->find(u"x_{5000}+");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(window->formulaLibrary()->entry(kept[0].id)->latex, formula);
    libraryWindow->refresh();
    QCOMPARE(libraryWindow->model()->entries().value(0).length, 60000);
    libraryWindow->list()->setCurrentIndex(libraryWindow->model()->index(0));
    QTest::keyClick(libraryWindow->list(), Qt::Key_Return);
    QCOMPARE(window->Outputfield()->expression(), formula);
}

void TestLibraryWindow::withoutTheHelperRowsShowTheirLatex() {
    const auto window = testing::openWindow();
    FormulaLibrary* library = window->formulaLibrary();
    library->record(QStringLiteral("x^{3}"), library::Departure::LaTeX);
    QVERIFY(library->flush(kPatienceMs));
    preview::PreviewClient noHelper(preview::HelperLocation{});
    library::Thumbnails thumbnails(library, &noHelper);
    QVERIFY(thumbnails.picture(QStringLiteral("x^{3}")).isNull());
    QCOMPARE(thumbnails.waiting(), 0);
    QVERIFY(library->flush(kPatienceMs));
    QCOMPARE(library->thumbnail(QStringLiteral("x^{3}")), QByteArray());
}

void TestLibraryWindow::aStoppedHelperIsNotStartedForEveryRow() {
    // A helper that fails as it starts, counting its starts.
    QTemporaryDir dir;
    const QString starts = dir.filePath(QStringLiteral("starts"));
    QFile script(dir.filePath(QStringLiteral("helper.js")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(
        QStringLiteral("require('fs').appendFileSync(%1, 'x');\n"
                       "throw new Error('broken');\n")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{starts}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1))
            .toUtf8());
    script.close();
    const auto window = testing::openWindow();
    preview::PreviewClient broken(
        {preview::PreviewPanel::defaultLocation().node, script.fileName(), {}});
    library::Thumbnails thumbnails(window->formulaLibrary(), &broken);
    for (const QString& latex : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        QVERIFY(thumbnails.picture(latex).isNull());
    QTRY_COMPARE_WITH_TIMEOUT(thumbnails.waiting(), 0, kPatienceMs);
    // One round of starts, as for one export, not one for each row.
    QFile counted(starts);
    QVERIFY(counted.open(QIODevice::ReadOnly));
    const qsizetype launched = counted.readAll().size();
    QVERIFY2(launched >= 1 && launched <= 5, qPrintable(QString::number(launched)));
    // Rows shown meanwhile ask nothing of it.
    QVERIFY(thumbnails.picture(QStringLiteral("d")).isNull());
    QCOMPARE(thumbnails.waiting(), 0);
}

void TestLibraryWindow::quittingWhileTheLibraryIsLocked_data() {
    QTest::addColumn<bool>("quitNow");
    QTest::newRow("quit now") << true;
    QTest::newRow("wait") << false;
}

void TestLibraryWindow::quittingWhileTheLibraryIsLocked() {
    QFETCH(bool, quitNow);
    const QString path = FormulaLibrary::defaultPath();
    auto holder = std::make_unique<testing::LibraryHolder>(path, testing::LibraryHolder::Writing);
    QVERIFY(holder->held());
    const auto window = testing::openWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("F=ma"));
    testing::click(window->Button32());
    QCOMPARE(window->formulaLibrary()->unsaved(), 1);
    // The window stays, and asks (Ctrl+Q closes it the same way: end-to-end).
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QMessageBox* box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (box = window->findChild<QMessageBox*>(QStringLiteral("QuitWhileSaving"))) &&
            box->isVisible(),
        kPatienceMs);
    if (quitNow) {
        testing::click(box->findChild<QPushButton*>(QStringLiteral("quitNowButton")));
        QTRY_VERIFY(!window->isVisible());
        // Closed with the lock still held: the formula waits beside the library (at once, or
        // once the writer's try under way gives up).
        QTRY_VERIFY_WITH_TIMEOUT(window->formulaLibrary()->unsaved() == 0, kPatienceMs);
        QVERIFY(QFile::exists(library::pendingPath(path)));
        holder.reset();
    } else {
        testing::click(box->findChild<QPushButton*>(QStringLiteral("waitButton")));
        QVERIFY(window->isVisible());
        // The window closes by itself once the formula is saved, beside the library here.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kPatienceMs);
        holder.reset();
    }
    FormulaLibrary library;
    QVERIFY(library.open());
    QVERIFY(library.flush(kPatienceMs));
    const QList<library::Entry> kept = library.find(u"");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].latex, QStringLiteral("F=ma"));
}

void TestLibraryWindow::quittingWithTheLibraryFree() {
    const auto window = testing::openWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("W=Fd"));
    testing::click(window->Button32());
    // Closes as soon as the copy is in the library, without asking.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kPatienceMs);
    QVERIFY(!window->findChild<QMessageBox*>(QStringLiteral("QuitWhileSaving")));
    QCOMPARE(window->formulaLibrary()->unsaved(), 0);
    QVERIFY(!QFile::exists(library::pendingPath(FormulaLibrary::defaultPath())));
    const QList<library::Entry> kept = window->formulaLibrary()->find(u"");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].latex, QStringLiteral("W=Fd"));
}

QTEST_MAIN(TestLibraryWindow)
#include "tst_librarywindow.moc"
