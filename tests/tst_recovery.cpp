// The real main window after a session that did not end normally: the formula it left is
// offered beside the window, Restore puts it back as one history entry that Undo takes back,
// Discard leaves the field empty; after a normal quit nothing is offered.
#include "layout/statuslabel.h"
#include "library/draftkeeper.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

using namespace formulox;
using formulox::library::DraftKeeper;

namespace {

// Timeout in milliseconds for every QTRY wait; each wait returns as soon as its condition holds.
constexpr int kPatienceMs = 20000;

// The draft a session that died left: its text, and no lock held.
void leaveDraft(const QByteArray& text, const QString& path = DraftKeeper::defaultPath()) {
    // mkpath creates the draft's folder if it is absent; the file is closed when it goes out of
    // scope, with the text written.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The window is built only after the test's own settings are in place; show() lets the window put
// up any offer.
std::unique_ptr<MainWindow> startWindow() {
    testing::useOwnSettings();
    auto window = std::make_unique<MainWindow>(new menus::MainMenuBar);
    window->show();
    return window;
}

// Path of the draft-2.tex file, kept in the same folder as the default draft.
QString secondDraft() {
    return QFileInfo(DraftKeeper::defaultPath()).dir().filePath(QStringLiteral("draft-2.tex"));
}

// The offer is found by its object name and is null once it has been answered, which is how the
// tests see that an answer closed it.
QMessageBox* offer(const MainWindow& window) {
    return window.findChild<QMessageBox*>(QStringLiteral("RecoveryOffer"));
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void answers_data();
    void answers();
    void normalQuitOffersNothing();
    void unansweredOfferIsMadeAgain();
    void typingKeepsADraft();
    void longFormulaIsOfferedByItsStart();
    void draftsOfTwoSessionsAreOfferedInTurn();
};

// Every test starts with its own settings and with neither draft file present, so no offer carries
// over from an earlier test.
void TestRecovery::init() {
    testing::useOwnSettings();
    QFile::remove(DraftKeeper::defaultPath());
    QFile::remove(secondDraft());
}

void TestRecovery::answers_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("announced");
    QTest::newRow("Enter restores")
        << QByteArray("\\frac{a}{b}") << int(Qt::Key_Return) << false << "\\frac{a}{b}"
        << "Restored: a over b";
    QTest::newRow("Alt+R restores")
        << QByteArray("E = mc^2") << int(Qt::Key_R) << true << "E = mc^2"
        << "Restored: E = mc squared";
    QTest::newRow("Escape discards")
        << QByteArray("x^2") << int(Qt::Key_Escape) << false << ""
        << "Formula from your last session: x squared. Restore or discard?";
    QTest::newRow("Alt+D discards")
        << QByteArray("x^2") << int(Qt::Key_D) << true << ""
        << "Formula from your last session: x squared. Restore or discard?";
}

void TestRecovery::answers() {
    QFETCH(QByteArray, left);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QString, shown);
    QFETCH(QString, announced);
    leaveDraft(left);
    const auto window = startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible(), kPatienceMs);
    QMessageBox* box = offer(*window);
    // Beside the window, not in its way.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(box->text(), QStringLiteral("Restore the formula from your last session?"));
    QCOMPARE(box->informativeText(), QString::fromUtf8(left));
    // Until an answer is given, the field stays empty, and the announcement names the formula and
    // asks whether to restore or discard it.
    QCOMPARE(window->Outputfield()->expression(), QString());
    QVERIFY2(window->Announcer()->spoken().startsWith(u"Formula from your last session: "),
             qPrintable(window->Announcer()->spoken()));
    QVERIFY(window->Announcer()->spoken().endsWith(u". Restore or discard?"));
    for (auto* button : box->findChildren<QPushButton*>())
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(box, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!offer(*window), kPatienceMs);
    QCOMPARE(window->Outputfield()->expression(), shown);
    QCOMPARE(window->Announcer()->spoken(), announced);
    // After a discard, the announcement stays as the offer spoke it, and no new message follows.
    if (shown.isEmpty()) {
        // History holds only the empty start, so there is nothing to undo.
        QCOMPARE(window->LastExpression(), QList<QString>{QString()});
        // Discarded, it is not offered again, even should this session die.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(DraftKeeper::defaultPath()), kPatienceMs);
        return;
    }
    // One history entry: Undo empties the field, Redo brings the formula back.
    QCOMPARE(window->LastExpression(), (QList<QString>{QString(), shown}));
    window->UndoButton_Pressed();
    QCOMPARE(window->Outputfield()->expression(), QString());
    window->ReDoButton_Pressed();
    QCOMPARE(window->Outputfield()->expression(), shown);
}

void TestRecovery::unansweredOfferIsMadeAgain() {
    leaveDraft("v = d/t");
    {
        const auto window = startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible(), kPatienceMs);
        // The window is closed without an answer and destroyed at the end of the block, leaving
        // the draft file on disk.
        window->close();
    }
    // Quit without an answer: the formula is not lost, the next start offers it again.
    const auto window = startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible(), kPatienceMs);
    QCOMPARE(offer(*window)->informativeText(), QStringLiteral("v = d/t"));
    QTest::keyClick(offer(*window), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!offer(*window), kPatienceMs);
}

void TestRecovery::normalQuitOffersNothing() {
    {
        const auto window = startWindow();
        // MainTextProcess sets a formula, which leads to a draft being written; the test waits for
        // that file before closing.
        window->MainTextProcess(u"\\sqrt{2}");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(DraftKeeper::defaultPath()), kPatienceMs);
        window->close();
    }
    // A normal close removes the draft file, so the next start has nothing to offer.
    QVERIFY(!QFile::exists(DraftKeeper::defaultPath()));
    const auto window = startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // processEvents gives any queued offer the chance to appear before the test checks that there
    // is none.
    QCoreApplication::processEvents();
    QCOMPARE(offer(*window), nullptr);
    QCOMPARE(window->Outputfield()->expression(), QString());
}

void TestRecovery::typingKeepsADraft() {
    const auto window = testing::openWindow();
    testing::typeText(window->Outputfield(), QStringLiteral("a+b"));
    QVERIFY(window->draftKeeper()->ownsDraft());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(DraftKeeper::defaultPath()), kPatienceMs);
    // waitForWrites returns once pending writes are done, so the file read next holds the last
    // typed text.
    QVERIFY(window->draftKeeper()->waitForWrites(kPatienceMs));
    QFile file(DraftKeeper::defaultPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a+b"));
}

void TestRecovery::longFormulaIsOfferedByItsStart() {
    QString formula;
    // Appends x_{0}+, x_{1}+ and so on until at least a million characters are reached; truncate
    // then cuts the result to exactly 1,000,000.
    for (int i = 0; formula.size() < 1'000'000; ++i)
        formula += QStringLiteral("x_{%1}+").arg(i);
    formula.truncate(1'000'000);
    leaveDraft(formula.toUtf8());
    const auto window = startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible(), kPatienceMs);
    QMessageBox* box = offer(*window);
    // Its first 300 characters, and how many there are.
    QCOMPARE(box->informativeText(),
             formula.left(300) + QStringLiteral("\u2026 (1,000,000 characters)"));
    const QString spoken = window->Announcer()->spoken();
    // The spoken text starts with the character count and the first term, read as x sub 0, and
    // stays under 2000 characters despite the formula's length.
    QVERIFY2(spoken.startsWith(u"Formula from your last session, 1,000,000 characters: x sub 0"),
             qPrintable(spoken));
    QVERIFY2(spoken.size() < 2000, qPrintable(spoken));
    QCOMPARE(box->accessibleDescription(), spoken);
    // Restored whole.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!offer(*window), kPatienceMs);
    // QVERIFY with == prints no values on failure, whereas QCOMPARE would print both
    // million-character strings.
    QVERIFY(window->Outputfield()->expression() == formula);
}

void TestRecovery::draftsOfTwoSessionsAreOfferedInTurn() {
    leaveDraft("a+b");
    leaveDraft("c-d", secondDraft());
    {
        const auto window = startWindow();
        QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible(), kPatienceMs);
        // With two drafts, the heading numbers the one shown, and the default draft comes first.
        QCOMPARE(offer(*window)->text(),
                 QStringLiteral("Restore formula 1 of 2 left by sessions that did not end "
                                "normally?"));
        QCOMPARE(offer(*window)->informativeText(), QStringLiteral("a+b"));
        QTest::keyClick(offer(*window), Qt::Key_Escape);
        // The next, once the first is answered.
        QTRY_VERIFY_WITH_TIMEOUT(offer(*window) && offer(*window)->isVisible() &&
                                     offer(*window)->informativeText() == u"c-d",
                                 kPatienceMs);
        QCOMPARE(offer(*window)->text(),
                 QStringLiteral("Restore formula 2 of 2 left by sessions that did not end "
                                "normally?"));
        QCOMPARE(window->Outputfield()->expression(), QString());
        QTest::keyClick(offer(*window), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!offer(*window), kPatienceMs);
        QCOMPARE(window->Outputfield()->expression(), QStringLiteral("c-d"));
        // Once both drafts are answered, both files are removed: the one discarded and the one
        // restored.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(DraftKeeper::defaultPath()) &&
                                     !QFile::exists(secondDraft()),
                                 kPatienceMs);
        window->close();
    }
    // Answered, neither is offered again.
    const auto window = startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    QCOMPARE(offer(*window), nullptr);
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
