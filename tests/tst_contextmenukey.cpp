// The context menus opened from the keyboard in the real main window on the offscreen platform:
// Shift+F10 and the Menu key on the field, on the preview reached with Tab, and on a control
// that has no menu.
#include "preview/previewpanel.h"
#include "preview/previewwidget.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>

using namespace formulox;

class TestContextMenuKey : public QObject {
    Q_OBJECT
private slots:
    void keysOpenTheFocusedControlsMenu_data();
    void keysOpenTheFocusedControlsMenu();
};

namespace {

enum class Target { Field, Preview, Button };

// The texts of the menu that opens while `open` runs, which closes it; empty when none opens.
QStringList menuOpenedBy(const std::function<void()>& open) {
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    poll.start();
    open(); // a menu runs its own event loop until it closes
    return texts;
}

} // namespace

void TestContextMenuKey::keysOpenTheFocusedControlsMenu_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("offered"); // among the menu's items; empty: no menu

    const QStringList field{QStringLiteral("Next Blank"), QStringLiteral("Save Image…")};
    const QStringList preview{QStringLiteral("Copy as MathML"), QStringLiteral("Save Image…"),
                              QStringLiteral("Hide Preview")};
    QTest::newRow("Shift+F10 in the field")
        << int(Target::Field) << int(Qt::Key_F10) << int(Qt::ShiftModifier) << field;
    QTest::newRow("Menu in the field")
        << int(Target::Field) << int(Qt::Key_Menu) << int(Qt::NoModifier) << field;
    QTest::newRow("Shift+F10 on the preview")
        << int(Target::Preview) << int(Qt::Key_F10) << int(Qt::ShiftModifier) << preview;
    QTest::newRow("Menu on the preview")
        << int(Target::Preview) << int(Qt::Key_Menu) << int(Qt::NoModifier) << preview;
    QTest::newRow("Shift+F10 on a button")
        << int(Target::Button) << int(Qt::Key_F10) << int(Qt::ShiftModifier) << QStringList();
}

void TestContextMenuKey::keysOpenTheFocusedControlsMenu() {
    QFETCH(int, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, offered);

    auto window = testing::openWindow();
    preview::PreviewPanel* panel = window->preview();
    QWidget* focused = window->Outputfield();
    focused->setFocus();
    if (Target(target) == Target::Preview) {
        panel->setShown(true);
        QTRY_VERIFY(panel->view()->isVisible());
        // Tab goes from the field to the preview.
        QTest::keyClick(focused, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), panel->view());
        focused = panel->view();
    } else if (Target(target) == Target::Button) {
        focused = window->control(QStringLiteral("Button16"));
        focused->setFocus(Qt::TabFocusReason);
    }

    const QStringList texts = menuOpenedBy(
        [&] { QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
    // The focus is back where the menu was opened, once the window is active again after the
    // menu (on a busy machine, a moment after the menu closed).
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    panel->setShown(false);
    for (const QString& text : offered)
        QVERIFY2(texts.contains(text),
                 qPrintable(texts.join(u'|') + QStringLiteral(" lacks ") + text));
    if (offered.isEmpty())
        QCOMPARE(texts, QStringList());
}

QTEST_MAIN(TestContextMenuKey)
#include "tst_contextmenukey.moc"
