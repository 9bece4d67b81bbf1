// The menu bar of the real main window on the offscreen platform: the built tree, shortcuts
// typed while the focus is in the expression field, the formula, Edit, Internet and About
// commands.
#include "about/aboutwindow.h"
#include "menus/formulas.h"
#include "menus/internet.h"
#include "menus/mainmenubar.h"
#include "menus/menutree.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace formulox;
using formulox::testing::click;
using formulox::testing::openWindow;

namespace {

menus::MainMenuBar* barOf(const MainWindow& window) {
    return qobject_cast<menus::MainMenuBar*>(window.menuBar());
}

QAction* item(const MainWindow& window, QStringView name, int member = 0) {
    const QList<QAction*> items = barOf(window)->items(name);
    return member < items.size() ? items.at(member) : nullptr;
}

bool enabled(const MainWindow& window, QStringView name) {
    return item(window, name)->isEnabled();
}

// One line per menu, item and separator, depth first, as "parent path/name|text|shortcut".
void describe(const QWidget* menu, const QString& path, QStringList& lines) {
    for (const QAction* action : menu->actions()) {
        QString line = path + action->objectName();
        if (!action->isSeparator())
            line += u'|' + action->text() + u'|' + action->shortcut().toString();
        if (action->menuRole() == QAction::QuitRole)
            line += QStringLiteral("|quit");
        lines << line;
        if (const QMenu* submenu = action->menu())
            describe(submenu, path + action->objectName() + u'/', lines);
    }
}

QList<about::AboutWindow*> openAboutWindows() {
    QList<about::AboutWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<about::AboutWindow*>(widget);
        if (window && window->isVisible())
            open << window;
    }
    return open;
}

void closeAboutWindows() {
    for (about::AboutWindow* window : openAboutWindows()) {
        QPointer<about::AboutWindow> closing(window);
        window->close();
        QTRY_VERIFY(closing.isNull());
    }
}

// Takes the place of the desktop's "mailto" and "http" handlers while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }

private:
    static QStringList schemes() { return {QStringLiteral("mailto"), QStringLiteral("http")}; }
};

// Only an empty folder on PATH while it lives: no xdg-open or xdg-email to run.
class WithoutOpeners {
public:
    WithoutOpeners() { qputenv("PATH", QFile::encodeName(empty_.path())); }
    ~WithoutOpeners() { qputenv("PATH", path_); }
    WithoutOpeners(const WithoutOpeners&) = delete;
    WithoutOpeners& operator=(const WithoutOpeners&) = delete;

private:
    const QTemporaryDir empty_;
    const QByteArray path_ = qgetenv("PATH");
};

} // namespace

class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    void barIsBuiltFromTheTree();
    void everyItemHasACommand();
    void shortcutsWorkFromTheField();
    void formulaReplacesTheTextAndCopiesIt();
    void everyFormulaItemSetsItsRow();
    void editItemsActOnTheField();
    void internetItemsOpenTheirUrls();
    void internetItemsExplainWhenNothingOpensTheUrl();
    void internetItemsExplainWhenTheOpenerFails_data();
    void internetItemsExplainWhenTheOpenerFails();
    void aboutIsOneNonModalWindow();
};

void TestMenuBar::barIsBuiltFromTheTree() {
    auto window = openWindow();
    QVERIFY(barOf(*window));
    QStringList built;
    describe(barOf(*window), QString(), built);

    QStringList expected;
    for (const menus::MenuEntry& entry : menus::menuItems()) {
        QString line = entry.parent.isEmpty() ? QString() : entry.parent.toString() + u'/';
        line += entry.name.toString();
        if (entry.text != menus::kSeparator)
            line += u'|' + entry.text.toString() + u'|' + entry.shortcut.toString();
        if (entry.kind == menus::EntryKind::QuitItem)
            line += QStringLiteral("|quit");
        expected << line;
    }
    QCOMPARE(built, expected);
    // Spot checks of the built items, independent of the table.
    QCOMPARE(item(*window, u"FileQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(item(*window, u"RevertMenuItem")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    QCOMPARE(item(*window, u"EditUndoRevert")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    QCOMPARE(item(*window, u"EditCopyLatexExpressointoClipboard")->text(),
             QStringLiteral("Copy Latex Expressoin to Clipboard"));
    QVERIFY(item(*window, u"EditClear")->shortcut().isEmpty());
    QCOMPARE(item(*window, u"FileAbout")->menuRole(), QAction::NoRole);
    QVERIFY(item(*window, u"HelpMenu")->menu()->actions().isEmpty());
    QCOMPARE(barOf(*window)->items(u"KinVec").size(), 6);
    QCOMPARE(item(*window, u"KinVec", 3)->objectName(), QStringLiteral("kinVec"));
    // The bar sits in the window above the content area, whose size is still the design size.
    QCOMPARE(window->menuBar(), barOf(*window));
    QCOMPARE(window->centralWidget()->size(), QSize(681, 512));
}

void TestMenuBar::everyItemHasACommand() {
    UrlCatcher catcher;
    auto window = openWindow();
    int routed = 0;
    for (const menus::MenuEntry& entry : menus::menuItems()) {
        if (entry.kind != menus::EntryKind::Item || entry.text == menus::kSeparator)
            continue;
        QVERIFY2(window->RunMenuCommand(entry.name, entry.index),
                 qPrintable(entry.name.toString()));
        ++routed;
    }
    QVERIFY(routed > 0);
    closeAboutWindows();
}

void TestMenuBar::shortcutsWorkFromTheField() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    QClipboard* clipboard = QGuiApplication::clipboard();
    field->setFocus();
    QTest::keyClicks(field, "abc");

    // Ctrl+S: the copy command, with its confirmation.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("abc"));
    QVERIFY(window->CopiedLabel()->isVisible());

    // Ctrl+[ keeps stepping back, whatever key releases reach the field; Ctrl+] steps forward.
    for (const char* expected : {"ab", "a"}) {
        QTest::keyClick(field, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTest::keyRelease(field, Qt::Key_Control);
        QCOMPARE(field->expression(), QString::fromLatin1(expected));
    }
    QTest::keyClick(field, Qt::Key_BracketRight, Qt::ControlModifier);
    QTest::keyRelease(field, Qt::Key_Control);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    QCOMPARE(window->LastExpression(), (QList<QString>{"", "a", "ab", "abc"}));
    QCOMPARE(window->mainInc(), 2);

    // Ctrl+D: Clear, which records nothing.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    QTest::keyRelease(field, Qt::Key_Control);
    QCOMPARE(field->expression(), QString());
    QCOMPARE(window->LastExpression().size(), 4);

    // The text area's own commands: Ctrl+Z undoes the field's last edit, the clear.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectionLength(), 2);
    clipboard->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->expression(), QString());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("abab"));

    // Ctrl+Q reaches the quit item (which quits only a running event loop).
    QSignalSpy quit(item(*window, u"FileQuit"), &QAction::triggered);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestMenuBar::formulaReplacesTheTextAndCopiesIt() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    QClipboard* clipboard = QGuiApplication::clipboard();
    field->setFocus();
    QTest::keyClicks(field, "abc");
    field->setSelection(1, 1);
    click(window->Button32());
    QVERIFY(window->CopiedLabel()->isVisible());
    const QList<QString> history = window->LastExpression();
    const qint64 index = window->mainInc();

    item(*window, u"KinNonVec", 0)->trigger();
    QCOMPARE(field->expression(), QStringLiteral("v=v_{o}+at"));
    QCOMPARE(clipboard->text(), QStringLiteral("v=v_{o}+at"));
    QVERIFY(!window->CopiedLabel()->isVisible());
    QCOMPARE(window->LastExpression(), history);
    QCOMPARE(window->mainInc(), index);
    // A key release that changes nothing after it records nothing either.
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(window->LastExpression(), history);
    // The replacement is one undoable edit of the field.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->expression(), QStringLiteral("abc"));

    // Choosing an item twice gives what choosing it once gives, and the confirmation of an
    // earlier copy goes even when the text stays the same.
    item(*window, u"ForceNonVec", 0)->trigger();
    click(window->Button32());
    QVERIFY(window->CopiedLabel()->isVisible());
    clipboard->setText(QStringLiteral("other"));
    item(*window, u"ForceNonVec", 0)->trigger();
    QCOMPARE(field->expression(), QStringLiteral("\\Sigma F = ma"));
    QCOMPARE(clipboard->text(), QStringLiteral("\\Sigma F = ma"));
    QVERIFY(!window->CopiedLabel()->isVisible());
}

void TestMenuBar::everyFormulaItemSetsItsRow() {
    auto window = openWindow();
    auto* field = window->Outputfield();
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        const QList<QAction*> items = barOf(*window)->items(group.name);
        QCOMPARE(std::size_t(items.size()), group.count);
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->text(), group.rows[i].menuText);
            items.at(i)->trigger();
            QCOMPARE(field->expression(), group.rows[i].latex);
            QCOMPARE(QGuiApplication::clipboard()->text(), group.rows[i].latex);
        }
    }
    QCOMPARE(window->LastExpression(), QList<QString>{QString()});
}

void TestMenuBar::editItemsActOnTheField() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto window = openWindow();
    auto* field = window->Outputfield();
    // Nothing to undo, select, cut, copy, delete or paste.
    for (QStringView name :
         {u"EditUndo", u"EditCut", u"EditCopy", u"EditPaste", u"EditClear", u"EditSelectAll"})
        QVERIFY2(!enabled(*window, name), qPrintable(name.toString()));
    // The program's own commands can always act.
    for (QStringView name : {u"FileAbout", u"EditClearExpression", u"RevertMenuItem",
                             u"EditUndoRevert", u"EditCopyLatexExpressointoClipboard",
                             u"InternetEmailSupport", u"InternetGototheQuorbitwebsite"})
        QVERIFY2(enabled(*window, name), qPrintable(name.toString()));

    field->setFocus();
    QTest::keyClicks(field, "abc");
    QVERIFY(enabled(*window, u"EditUndo"));
    QVERIFY(enabled(*window, u"EditSelectAll"));
    QVERIFY(!enabled(*window, u"EditCut"));

    item(*window, u"EditSelectAll")->trigger();
    QCOMPARE(field->selectionLength(), 3);
    for (QStringView name : {u"EditCut", u"EditCopy", u"EditClear"})
        QVERIFY2(enabled(*window, name), qPrintable(name.toString()));

    item(*window, u"EditCopy")->trigger();
    QCOMPARE(clipboard->text(), QStringLiteral("abc"));
    QVERIFY(enabled(*window, u"EditPaste"));

    item(*window, u"EditClear")->trigger();
    QCOMPARE(field->expression(), QString());
    for (QStringView name : {u"EditCut", u"EditCopy", u"EditClear", u"EditSelectAll"})
        QVERIFY2(!enabled(*window, name), qPrintable(name.toString()));

    item(*window, u"EditUndo")->trigger();
    QCOMPARE(field->expression(), QStringLiteral("abc"));

    field->setSelection(1, 1);
    item(*window, u"EditCut")->trigger();
    QCOMPARE(field->expression(), QStringLiteral("ac"));
    QCOMPARE(clipboard->text(), QStringLiteral("b"));
    item(*window, u"EditPaste")->trigger();
    QCOMPARE(field->expression(), QStringLiteral("abc"));

    // Content without text cannot be pasted.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard->setMimeData(picture);
    QVERIFY(!enabled(*window, u"EditPaste"));
    clipboard->clear();
    QVERIFY(!enabled(*window, u"EditPaste"));

    // The Edit items act on the field even while a palette button has the focus.
    window->control(QStringLiteral("Button1"))->setFocus(Qt::TabFocusReason);
    item(*window, u"EditSelectAll")->trigger();
    item(*window, u"EditClear")->trigger();
    QCOMPARE(field->expression(), QString());
}

// Whatever the machine has installed, the URLs go to the desktop's handlers, caught here.
void TestMenuBar::internetItemsOpenTheirUrls() {
    const WithoutOpeners withoutOpeners;
    UrlCatcher catcher;
    auto window = openWindow();
    auto* field = window->Outputfield();
    field->setFocus();
    QTest::keyClicks(field, "abc");
    field->setSelection(1, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    testing::ModalWatchdog watchdog;
    item(*window, u"InternetEmailSupport")->trigger();
    item(*window, u"InternetGototheQuorbitwebsite")->trigger();
    item(*window, u"InternetGototheQuorbitwebsite")->trigger();
    QCOMPARE(catcher.urls,
             QList<QUrl>({menus::supportMailUrl(), menus::websiteUrl(), menus::websiteUrl()}));
    // An opened URL needs no message.
    QCOMPARE(watchdog.texts, QStringList());
    QVERIFY(catcher.urls.first().toString().startsWith(u"mailto:"));
    QVERIFY(catcher.urls.last().toString().startsWith(u"http://"));
    QVERIFY(catcher.urls.last().toString().endsWith(u"/physics/"));
    QVERIFY(item(*window, u"InternetEmailSupport")->text().startsWith(u"E-mail "));
    // Neither changes the text, the selection or the clipboard.
    QCOMPARE(field->expression(), QStringLiteral("abc"));
    QCOMPARE(field->selectionStart(), 1);
    QCOMPARE(field->selectionLength(), 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// The offscreen platform has no URL opener at all, like a desktop without a web browser or an
// e-mail program: each command then tells the user in a message box whose address can be
// selected and copied.
void TestMenuBar::internetItemsExplainWhenNothingOpensTheUrl() {
    const WithoutOpeners withoutOpeners;
    auto window = openWindow();
    QStringList texts;
    QList<Qt::TextInteractionFlags> interactions;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            interactions << box->textInteractionFlags();
            box->accept();
        }
    });
    closer.start();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl")));
    item(*window, u"InternetEmailSupport")->trigger();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("openUrl")));
    item(*window, u"InternetGototheQuorbitwebsite")->trigger();
    QCOMPARE(texts, QStringList({menus::cannotOpenMessage(menus::supportMailUrl()),
                                 menus::cannotOpenMessage(menus::websiteUrl())}));
    for (Qt::TextInteractionFlags flags : interactions)
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
}

void TestMenuBar::internetItemsExplainWhenTheOpenerFails_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("status");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("explained");
    const QString mail = QStringLiteral("InternetEmailSupport");
    const QString web = QStringLiteral("InternetGototheQuorbitwebsite");
    QTest::newRow("web page, no browser") << web << "xdg-open" << 3 << menus::websiteUrl() << true;
    QTest::newRow("web page opened") << web << "xdg-open" << 0 << menus::websiteUrl() << false;
    QTest::newRow("e-mail, no program")
        << mail << "xdg-email" << 5 << menus::supportMailUrl() << true;
    QTest::newRow("e-mail opened") << mail << "xdg-email" << 0 << menus::supportMailUrl() << false;
}

// The desktop's opener runs but no program takes the address: it ends with a non-zero status,
// and the command says so as when there is no opener at all.
void TestMenuBar::internetItemsExplainWhenTheOpenerFails() {
    QFETCH(QString, command);
    QFETCH(QString, opener);
    QFETCH(int, status);
    QFETCH(QUrl, url);
    QFETCH(bool, explained);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString log = bin.filePath(QStringLiteral("asked"));
    QFile script(bin.filePath(opener));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // It says whom it was asked to open, and its process id.
    script.write(QStringLiteral("#!/bin/sh\necho \"$$ $@\" > %1.part && mv %1.part %1\nexit %2\n")
                     .arg(log)
                     .arg(status)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    auto window = openWindow();
    testing::ModalWatchdog watchdog(explained ? QStringList{menus::cannotOpenMessage(url)}
                                              : QStringList{});
    item(*window, command)->trigger();
    // The window goes on while the opener runs.
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 30000);
    QFile asked(log);
    QVERIFY(asked.open(QIODevice::ReadOnly));
    const QStringList words = QString::fromUtf8(asked.readAll()).trimmed().split(u' ');
    QCOMPARE(words.mid(1), QStringList{url.toString()});
    if (explained) {
        QTRY_COMPARE_WITH_TIMEOUT(watchdog.texts, watchdog.expected(), 30000);
    } else {
        // Formulox reaps the opener as it takes its status, so once the process is gone its
        // end has been handled.
        const QString process = QStringLiteral("/proc/") + words.first();
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(process), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(watchdog.texts, QStringList());
    }
    // The finished opener's object goes before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMenuBar::aboutIsOneNonModalWindow() {
    auto window = openWindow();
    item(*window, u"FileAbout")->trigger();
    item(*window, u"FileAbout")->trigger();
    QCOMPARE(openAboutWindows().size(), 1);
    QPointer<about::AboutWindow> first(openAboutWindows().first());
    QVERIFY(!first->parentWidget());
    QVERIFY(!first->isModal());
    QVERIFY(!QApplication::activeModalWidget());

    // The main window stays usable and untouched.
    QTest::keyClicks(window->Outputfield(), "x");
    QCOMPARE(window->Outputfield()->expression(), QStringLiteral("x"));

    // Once closed, the window goes, and the next request makes a new one.
    first->close();
    QTRY_VERIFY(first.isNull());
    QVERIFY(openAboutWindows().isEmpty());
    item(*window, u"FileAbout")->trigger();
    QCOMPARE(openAboutWindows().size(), 1);
    closeAboutWindows();
}

QTEST_MAIN(TestMenuBar)
#include "tst_menubar.moc"
