// The menu tree, the formula tables, command routing and the Internet addresses, without a
// window.
#include "formulox_endpoints.h"
#include "menus/commandrouter.h"
#include "menus/formulas.h"
#include "menus/internet.h"
#include "menus/menutree.h"

#include <QSet>
#include <QTest>
#include <algorithm>

using namespace formulox;
using namespace formulox::menus;

namespace {

// Also true for an empty view, because std::all_of over no characters holds; formulaRows checks
// for emptiness separately.
bool isAscii(QStringView text) {
    // Compares UTF-16 code units, so any unit at 0x80 or above fails the test; an accented "é"
    // (U+00E9) or either half of a surrogate pair gives false.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Takes the menu texts of the first `count` rows of a group, in row order, so that two groups can
// be compared as whole lists.
QList<QStringView> menuTextsOf(const FormulaGroup& group) {
    QList<QStringView> texts;
    for (std::size_t i = 0; i < group.count; ++i)
        texts << group.rows[i].menuText;
    return texts;
}

// Scans the flat menuItems() list and keeps, in table order, the entries whose parent equals
// `path` exactly. An empty path gives the top-level menus, and a nested menu is named by its
// slash-joined path, such as "FormulasMenu/FormulasKinematics".
QList<const MenuEntry*> childrenOf(QStringView path) {
    QList<const MenuEntry*> children;
    for (const MenuEntry& entry : menuItems()) {
        if (entry.parent == path)
            children << &entry;
    }
    return children;
}

// "name text shortcut" of each child of `path`, separators as "-".
QStringList describeChildren(QStringView path) {
    QStringList described;
    for (const MenuEntry* entry : childrenOf(path)) {
        QString line = entry->name.toString();
        // A separator adds only its name, so "EditSeparator1" stands alone in the expected lists.
        // The item FileQuit, with text "&Quit" and shortcut "Ctrl+Q", becomes
        // "FileQuit|&Quit|Ctrl+Q".
        if (entry->text != kSeparator)
            line += u'|' + entry->text.toString();
        if (!entry->shortcut.isEmpty())
            line += u'|' + entry->shortcut.toString();
        described << line;
    }
    return described;
}

} // namespace

// Each slot checks one property of the static menu tables, the command router or the URL helpers.
// The main macro at the end runs the slots without a QApplication, so no slot may create a widget.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void topLevelMenus();
    void fileEditInternetAndHelp();
    void formulaSubmenus();
    void everyParentIsAnEarlierMenu();
    void namesAreUniqueOutsideGroups();
    void groupsAreIndexedInMenuOrder();
    void routingIgnoresLetterCase();
    void formulaRows();
    void internetAddresses();
    void cannotOpenMessageShowsTheAddress();
};

void TestMenus::topLevelMenus() {
    QCOMPARE(describeChildren(u""),
             QStringList({"FileMenu|&File", "EditMenu|&Edit", "FormulasMenu|Formulas",
                          "InternetMenu|Internet", "HelpMenu|&Help"}));
    // Besides its text, every top-level child must be a Menu entry, not a plain item.
    for (const MenuEntry* entry : childrenOf(u""))
        QCOMPARE(entry->kind, EntryKind::Menu);
}

void TestMenus::fileEditInternetAndHelp() {
    QCOMPARE(describeChildren(u"FileMenu"),
             QStringList({"FileAbout|About", "FileQuit|&Quit|Ctrl+Q"}));
    for (const MenuEntry* entry : childrenOf(u"FileMenu"))
        QCOMPARE(entry->kind, entry->name == u"FileQuit" ? EntryKind::QuitItem : EntryKind::Item);
    QCOMPARE(describeChildren(u"EditMenu"),
             QStringList({"EditUndo|&Undo|Ctrl+Z", "EditSeparator1", "EditCut|Cu&t|Ctrl+X",
                          "EditCopy|&Copy|Ctrl+C", "EditPaste|&Paste|Ctrl+V", "EditClear|&Delete",
                          "UntitledSeparator", "EditClearExpression|Clear Expression|Ctrl+D",
                          "UntitledSeparator1", "RevertMenuItem|Revert to Last Expression|Ctrl+[",
                          "EditUndoRevert|Redo to Last Expression|Ctrl+]",
                          "EditCopyLatexExpressointoClipboard|Copy Latex Expressoin to "
                          "Clipboard|Ctrl+S",
                          "EditSeparator2", "EditSelectAll|Select &All|Ctrl+A"}));
    // The expected item text is the support address with its first character upper-cased, the same
    // rule that internetAddresses checks against kSupportEmailItemText.
    QString emailItem = kSupportEmail.toString();
    emailItem[0] = emailItem.at(0).toUpper();
    QCOMPARE(describeChildren(u"InternetMenu"),
             QStringList({"InternetEmailSupport|E-mail " + emailItem, "UntitledSeparator0",
                          "InternetGototheQuorbitwebsite|Go to the Quorbit website"}));
    // Help is a top-level menu, but the table gives it no children.
    QVERIFY(childrenOf(u"HelpMenu").isEmpty());
}

void TestMenus::formulaSubmenus() {
    QCOMPARE(describeChildren(u"FormulasMenu"),
             QStringList({"FormulasKinematics|Kinematics", "FormulasDynamics|Dynamics"}));
    QCOMPARE(describeChildren(u"FormulasMenu/FormulasKinematics"),
             QStringList({"KinematicsVectorNotation|Vector Notation",
                          "KinematicsVectorNotation0|Non-Vector Notation"}));
    QCOMPARE(describeChildren(u"FormulasMenu/FormulasDynamics"),
             QStringList({"DynamicsVectorNotation|Vector Notation",
                          "DynamicsVectorNotation0|Non-Vector Notation"}));
    // No item of the Formulas menu has a shortcut.
    for (const MenuEntry& entry : menuItems()) {
        // startsWith also covers the submenu items, because their parent paths begin with
        // "FormulasMenu/".
        if (entry.parent.startsWith(u"FormulasMenu"))
            QVERIFY(entry.shortcut.isEmpty());
    }
}

// The table is walked once, so a parent must already be registered by an earlier Menu entry, and a
// child listed before its menu fails. Menus are recorded by full path: FormulasKinematics under
// FormulasMenu is stored as "FormulasMenu/FormulasKinematics", which is the form its children use
// as their parent.
void TestMenus::everyParentIsAnEarlierMenu() {
    QSet<QString> menus;
    for (const MenuEntry& entry : menuItems()) {
        QVERIFY2(entry.parent.isEmpty() || menus.contains(entry.parent.toString()),
                 qPrintable(entry.name.toString()));
        if (entry.kind == EntryKind::Menu) {
            menus.insert(entry.parent.isEmpty()
                             ? entry.name.toString()
                             : entry.parent.toString() + u'/' + entry.name.toString());
        }
    }
}

void TestMenus::namesAreUniqueOutsideGroups() {
    QSet<QString> names;
    for (const MenuEntry& entry : menuItems()) {
        // Group items share their group's name and are told apart by index, so they are left out
        // of the uniqueness check.
        if (entry.index != kNoIndex)
            continue;
        // Case folding makes "KinVec" and "kinvec" collide, which matches the router's
        // case-insensitive lookup.
        const QString name = entry.name.toString().toCaseFolded();
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
}

void TestMenus::groupsAreIndexedInMenuOrder() {
    for (const FormulaGroup& group : kFormulaGroups) {
        const QList<const MenuEntry*> items = childrenOf(group.menu);
        // The menu must hold exactly one item per formula row. The i-th item must carry index i
        // and that row's menu text.
        QCOMPARE(std::size_t(items.size()), group.count);
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->index, i);
            QCOMPARE(items.at(i)->text, group.rows[i].menuText);
            // Item names only have to match the group name without regard to case, as the next two
            // checks rely on.
            QVERIFY(items.at(i)->name.compare(group.name, Qt::CaseInsensitive) == 0);
        }
    }
    // The fourth Kinematics items are spelt with a lower-case first letter.
    QCOMPARE(childrenOf(kFormulaGroups[0].menu).at(3)->name, u"kinVec");
    QCOMPARE(childrenOf(kFormulaGroups[1].menu).at(3)->name, u"kinNonVec");
    // Items outside the groups carry no index, and no Group entry is left unexpanded.
    for (const MenuEntry& entry : menuItems()) {
        QVERIFY(entry.kind != EntryKind::Group);
        // The submenus have the parent "FormulasMenu", which lacks this prefix, so they too must
        // carry kNoIndex. Only the items under a "FormulasMenu/Formulas..." path are exempt.
        if (!entry.parent.startsWith(u"FormulasMenu/Formulas") || entry.kind == EntryKind::Menu)
            QCOMPARE(entry.index, kNoIndex);
    }
}

void TestMenus::routingIgnoresLetterCase() {
    CommandRouter router;
    QList<int> indices;
    int abouts = 0;
    // A group handler receives the item's index, while a command handler takes none. Both return
    // whether the command was handled.
    router.bindGroup(u"KinVec", [&](int index) {
        indices << index;
        return true;
    });
    router.bindCommand(u"FileAbout", [&] {
        ++abouts;
        return true;
    });
    // "kinVec", "KINVEC" and "KinVec" all reach the one handler, which records 3, 0 and 5 in the
    // order of the calls.
    QVERIFY(router.route(u"kinVec", 3));
    QVERIFY(router.route(u"KINVEC", 0));
    QVERIFY(router.route(u"KinVec", 5));
    QCOMPARE(indices, QList<int>({3, 0, 5}));
    // Commands outside a group are routed with kNoIndex as their index.
    QVERIFY(router.route(u"fileabout", kNoIndex));
    QCOMPARE(abouts, 1);
    // Nothing bound: not handled.
    QVERIFY(!router.route(u"FileQuit", kNoIndex));
    // Names are matched whole, so the prefix "KinVe" finds no binding.
    QVERIFY(!router.route(u"KinVe", 3));
    // A command's own result is the routing result.
    router.bindCommand(u"EditCut", [] { return false; });
    QVERIFY(!router.route(u"editcut", kNoIndex));
}

void TestMenus::formulaRows() {
    for (const FormulaGroup& group : kFormulaGroups) {
        for (std::size_t i = 0; i < group.count; ++i) {
            // The formulas are plain ASCII, with no blank at either end.
            const QStringView latex = group.rows[i].latex;
            QVERIFY2(isAscii(latex) && !latex.isEmpty() && latex.trimmed() == latex,
                     qPrintable(latex.toString()));
            // For an index in [0, count), formulaAt returns that row's latex.
            QCOMPARE(group.formulaAt(int(i)), latex);
        }
        // An index without a row gives the empty text.
        QVERIFY(group.formulaAt(int(group.count)).isEmpty());
        // An index out of range on either side, such as count or -1, yields the empty text rather
        // than an error.
        QVERIFY(group.formulaAt(-1).isEmpty());
    }
    // Both notations of a topic show the same menu texts.
    QCOMPARE(menuTextsOf(kFormulaGroups[0]), menuTextsOf(kFormulaGroups[1]));
    QCOMPARE(menuTextsOf(kFormulaGroups[2]), menuTextsOf(kFormulaGroups[3]));
}

void TestMenus::internetAddresses() {
    const QString address = kSupportEmail.toString();
    const QString host = kWebHost.toString();
    QVERIFY(address.contains(u'@'));
    // The mailto URL holds the bare address and carries no query, such as a subject.
    QCOMPARE(supportMailUrl().toString(), "mailto:" + address);
    QCOMPARE(supportMailUrl().scheme(), QStringLiteral("mailto"));
    QVERIFY(!supportMailUrl().hasQuery());
    // The website URL uses plain http on kWebHost, with the path "/physics/" including its
    // trailing slash.
    QCOMPARE(websiteUrl().toString(), "http://" + host + "/physics/");
    QCOMPARE(websiteUrl().scheme(), QStringLiteral("http"));
    QCOMPARE(websiteUrl().path(), QStringLiteral("/physics/"));
    QString shown = address;
    // Applies the same first-letter capitalisation as the Internet menu expectation in
    // fileEditInternetAndHelp.
    shown[0] = shown.at(0).toUpper();
    QCOMPARE(kSupportEmailItemText, QString("E-mail " + shown));
}

void TestMenus::cannotOpenMessageShowsTheAddress() {
    // The address stands alone on the last line, so that it can be copied as it is.
    const QString mail = cannotOpenMessage(supportMailUrl());
    // The opening wording depends on the URL: a mailto URL gets the e-mail sentence, and an http
    // URL gets the web page sentence.
    QVERIFY(mail.startsWith(u"The e-mail address could not be opened"));
    QVERIFY(mail.endsWith("\n\n" + kSupportEmail.toString()));
    QVERIFY(!mail.contains(u"mailto:"));
    const QString web = cannotOpenMessage(websiteUrl());
    QVERIFY(web.startsWith(u"The web page could not be opened"));
    QVERIFY(web.endsWith("\n\nhttp://" + kWebHost.toString() + "/physics/"));
}

QTEST_APPLESS_MAIN(TestMenus)
#include "tst_menus.moc"
