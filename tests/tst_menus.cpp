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

struct Group {
    QStringView name;
    QStringView menu;
    QList<QStringView> texts;
};

template <std::size_t N> QList<QStringView> menuTexts(const std::array<Formula, N>& table) {
    QList<QStringView> texts;
    for (const Formula& row : table)
        texts << row.menuText;
    return texts;
}

template <std::size_t N> bool asciiFormulas(const std::array<Formula, N>& table) {
    return std::all_of(table.begin(), table.end(), [](const Formula& row) {
        return std::all_of(row.latex.begin(), row.latex.end(),
                           [](QChar c) { return c.unicode() < 0x80; });
    });
}

QList<const MenuEntry*> childrenOf(QStringView path) {
    QList<const MenuEntry*> children;
    for (const MenuEntry& entry : kMenuTree) {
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
        if (entry->text != kSeparator)
            line += u'|' + entry->text.toString();
        if (!entry->shortcut.isEmpty())
            line += u'|' + entry->shortcut.toString();
        described << line;
    }
    return described;
}

} // namespace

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
    void everyItemReachesItsHandler();
    void formulaTexts();
    void formulaAtAnIndexWithoutRowIsEmpty();
    void internetAddresses();
    void cannotOpenMessageShowsTheAddress();
};

void TestMenus::topLevelMenus() {
    QCOMPARE(describeChildren(u""),
             QStringList({"FileMenu|&File", "EditMenu|&Edit", "FormulasMenu|Formulas",
                          "InternetMenu|Internet", "HelpMenu|&Help"}));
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
    QString emailItem = kSupportEmail.toString();
    emailItem[0] = emailItem.at(0).toUpper();
    QCOMPARE(describeChildren(u"InternetMenu"),
             QStringList({"InternetEmailSupport|E-mail " + emailItem, "UntitledSeparator0",
                          "InternetGototheQuorbitwebsite|Go to the Quorbit website"}));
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
    for (const MenuEntry& entry : kMenuTree) {
        if (entry.parent.startsWith(u"FormulasMenu"))
            QVERIFY(entry.shortcut.isEmpty());
    }
}

void TestMenus::everyParentIsAnEarlierMenu() {
    QSet<QString> menus;
    for (const MenuEntry& entry : kMenuTree) {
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
    for (const MenuEntry& entry : kMenuTree) {
        if (entry.index != kNoIndex)
            continue;
        const QString name = entry.name.toString().toCaseFolded();
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
}

void TestMenus::groupsAreIndexedInMenuOrder() {
    const QList<Group> groups = {{u"KinVec", kKinVecMenu, menuTexts(kKinVec)},
                                 {u"KinNonVec", kKinNonVecMenu, menuTexts(kKinNonVec)},
                                 {u"ForceVec", kForceVecMenu, menuTexts(kForceVec)},
                                 {u"ForceNonVec", kForceNonVecMenu, menuTexts(kForceNonVec)}};
    int members = 0;
    for (const Group& group : groups) {
        const QList<const MenuEntry*> items = childrenOf(group.menu);
        QCOMPARE(items.size(), group.texts.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items.at(i)->index, i);
            QCOMPARE(items.at(i)->text, group.texts.at(i));
            QVERIFY(items.at(i)->name.compare(group.name, Qt::CaseInsensitive) == 0);
            ++members;
        }
    }
    QCOMPARE(members, 22);
    // The fourth Kinematics items are spelt with a lower-case first letter.
    QCOMPARE(childrenOf(kKinVecMenu).at(3)->name, u"kinVec");
    QCOMPARE(childrenOf(kKinNonVecMenu).at(3)->name, u"kinNonVec");
    // Items outside the groups carry no index.
    for (const MenuEntry& entry : kMenuTree) {
        if (!entry.parent.startsWith(u"FormulasMenu/Formulas") || entry.kind == EntryKind::Menu)
            QCOMPARE(entry.index, kNoIndex);
    }
}

void TestMenus::routingIgnoresLetterCase() {
    CommandRouter router;
    QList<int> indices;
    int abouts = 0;
    router.bindGroup(u"KinVec", [&](int index) {
        indices << index;
        return true;
    });
    router.bindCommand(u"FileAbout", [&] {
        ++abouts;
        return true;
    });
    QVERIFY(router.route(u"kinVec", 3));
    QVERIFY(router.route(u"KINVEC", 0));
    QVERIFY(router.route(u"KinVec", 5));
    QCOMPARE(indices, QList<int>({3, 0, 5}));
    QVERIFY(router.route(u"fileabout", kNoIndex));
    QCOMPARE(abouts, 1);
    // Nothing bound: not handled.
    QVERIFY(!router.route(u"FileQuit", kNoIndex));
    QVERIFY(!router.route(u"KinVe", 3));
    // A command's own result is the routing result.
    router.bindCommand(u"EditCut", [] { return false; });
    QVERIFY(!router.route(u"editcut", kNoIndex));
}

void TestMenus::everyItemReachesItsHandler() {
    // Bound as the main window binds them: the program's handlers, then the text area's own
    // editing commands.
    const QStringList commands = {"EditCopyLatexExpressointoClipboard",
                                  "RevertMenuItem",
                                  "InternetEmailSupport",
                                  "FileAbout",
                                  "EditUndoRevert",
                                  "InternetGototheQuorbitwebsite",
                                  "EditClearExpression",
                                  "EditUndo",
                                  "EditCut",
                                  "EditCopy",
                                  "EditPaste",
                                  "EditClear",
                                  "EditSelectAll"};
    const QStringList groups = {"KinVec", "ForceVec", "KinNonVec", "ForceNonVec"};
    CommandRouter router;
    QString reached;
    int reachedIndex = 0;
    for (const QString& name : commands) {
        router.bindCommand(name, [&, name] {
            reached = name;
            reachedIndex = kNoIndex;
            return true;
        });
    }
    for (const QString& name : groups) {
        router.bindGroup(name, [&, name](int index) {
            reached = name;
            reachedIndex = index;
            return true;
        });
    }
    int routed = 0;
    for (const MenuEntry& entry : kMenuTree) {
        if (entry.kind != EntryKind::Item || entry.text == kSeparator)
            continue;
        reached.clear();
        QVERIFY2(router.route(entry.name, entry.index), qPrintable(entry.name.toString()));
        QVERIFY(QString::compare(reached, entry.name, Qt::CaseInsensitive) == 0);
        QCOMPARE(reachedIndex, entry.index);
        ++routed;
    }
    QCOMPARE(routed, commands.size() + 22);
    router.route(u"kinVec", 3);
    QCOMPARE(reached, QStringLiteral("KinVec"));
    QCOMPARE(reachedIndex, 3);
    router.route(u"kinNonVec", 3);
    QCOMPARE(reached, QStringLiteral("KinNonVec"));
    QCOMPARE(reachedIndex, 3);
}

void TestMenus::formulaTexts() {
    // Exact texts, blanks included.
    QCOMPARE(kKinNonVec[0].latex, u"v=v_{o}+at");
    QCOMPARE(kForceNonVec[0].latex, u"\\Sigma F = ma");
    QCOMPARE(kForceVec[4].latex, u"\\vec{v} = \\vec{v_{o}}*e^{-kt}");
    QCOMPARE(kForceNonVec[3].latex, u"F_{fs} \\leq \\mu_{s}*N");
    QCOMPARE(kKinVec[5].latex, u"\\vec{v}^{2}=\\vec{v^{2}_{o}}+2\\vec{a}\\Delta\\vec{x}");
    // The rows that read as their menu text and their physics.
    QCOMPARE(kKinVec[2].latex, u"s=\\frac{d}{t}");
    QCOMPARE(kKinVec[3].menuText, u"x = xo + vt");
    QCOMPARE(kKinVec[3].latex, u"\\vec{x}=\\vec{x_{o}}+\\vec{v_{o}}t");
    QCOMPARE(kKinNonVec[3].menuText, u"x = xo + vt");
    QCOMPARE(kKinNonVec[3].latex, u"x=x_{o}+vt");
    QCOMPARE(kKinNonVec[4].latex, u"x=x_{o}+v_{o}t+\\frac{1}{2}at^{2}");
    QCOMPARE(kForceVec[3].latex, u"\\vec{F_{fs}} \\leq \\mu_{s}\\vec{N}");
    // Menu texts use the increment sign, capital sigma, small mu, less-or-equal, one half and
    // superscript two, and are the same in both notations of a topic.
    QCOMPARE(kKinVec[1].menuText, QStringView(u"a = \u2206v/\u2206t"));
    QCOMPARE(kKinVec[4].menuText, QStringView(u"x = xo + vot + \u00BDat\u00B2"));
    QCOMPARE(kForceVec[3].menuText, QStringView(u"Ffs \u2264 \u03BCN"));
    QCOMPARE(menuTexts(kKinVec), menuTexts(kKinNonVec));
    QCOMPARE(menuTexts(kForceVec), menuTexts(kForceNonVec));
    // The formulas are plain ASCII.
    QVERIFY(asciiFormulas(kKinVec));
    QVERIFY(asciiFormulas(kKinNonVec));
    QVERIFY(asciiFormulas(kForceVec));
    QVERIFY(asciiFormulas(kForceNonVec));
}

void TestMenus::formulaAtAnIndexWithoutRowIsEmpty() {
    QCOMPARE(formulaAt(kKinVec, 0), kKinVec[0].latex);
    QCOMPARE(formulaAt(kForceNonVec, 4), kForceNonVec[4].latex);
    QVERIFY(formulaAt(kForceNonVec, 5).isEmpty());
    QVERIFY(formulaAt(kKinVec, 6).isEmpty());
    QVERIFY(formulaAt(kKinVec, -1).isEmpty());
}

void TestMenus::internetAddresses() {
    const QString address = kSupportEmail.toString();
    const QString host = kWebHost.toString();
    QVERIFY(address.contains(u'@'));
    QCOMPARE(supportMailUrl().toString(), "mailto:" + address);
    QCOMPARE(supportMailUrl().scheme(), QStringLiteral("mailto"));
    QVERIFY(!supportMailUrl().hasQuery());
    QCOMPARE(websiteUrl().toString(), "http://" + host + "/physics/");
    QCOMPARE(websiteUrl().scheme(), QStringLiteral("http"));
    QCOMPARE(websiteUrl().path(), QStringLiteral("/physics/"));
    QString shown = address;
    shown[0] = shown.at(0).toUpper();
    QCOMPARE(kSupportEmailItemText, QString("E-mail " + shown));
}

void TestMenus::cannotOpenMessageShowsTheAddress() {
    // The address stands alone on the last line, so that it can be copied as it is.
    const QString mail = cannotOpenMessage(supportMailUrl());
    QVERIFY(mail.startsWith(u"The e-mail address could not be opened"));
    QVERIFY(mail.endsWith("\n\n" + kSupportEmail.toString()));
    QVERIFY(!mail.contains(u"mailto:"));
    const QString web = cannotOpenMessage(websiteUrl());
    QVERIFY(web.startsWith(u"The web page could not be opened"));
    QVERIFY(web.endsWith("\n\nhttp://" + kWebHost.toString() + "/physics/"));
}

QTEST_APPLESS_MAIN(TestMenus)
#include "tst_menus.moc"
