// The floor for start-up: what Qt itself costs for a window with the same controls as
// Formulox's main window, and no logic. A text edit, the same 128 palette tool buttons and 4
// strip push buttons with the same captions, fonts and boxes, a five-page tab widget and a menu
// bar with five menus.
#include "firstframe.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using namespace formulox::palette;

// Roughly where a tab page begins inside the panel, below the tab bar. The floor places its
// page buttons without following the tab bar; near enough costs the same to draw.
constexpr QPoint kPageOffsetInPanel{0, 30};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* bar = new QMenuBar;
    for (const char* title : {"&File", "&Edit", "Formulas", "Internet", "&Help"}) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 6; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    window.setMenuBar(bar);
    auto* content = new QWidget;
    window.setCentralWidget(content);
    auto* field = new QTextEdit(content);
    field->setGeometry(kOutputfield.box);
    auto* strip = new QWidget(content);
    strip->setGeometry(kStrip.box);
    for (const StripButton& button : kStripButtons) {
        auto* push = new QPushButton(button.text.toString(), strip);
        push->setGeometry(button.control.box.translated(0, -kStrip.box.y()));
    }
    auto* copied = new QLabel(kCopiedText.toString(), strip);
    copied->setGeometry(kCopiedLabel.box.translated(0, -kStrip.box.y()));
    auto* tabs = new QTabWidget(content);
    tabs->setGeometry(kTabPanel.box);
    QList<QWidget*> pages;
    for (QStringView caption : kTabCaptions.split(u'\r')) {
        pages.append(new QWidget);
        tabs->addTab(pages.constLast(), caption.toString());
    }
    for (const PaletteKey& key : kPaletteKeys) {
        auto* button = new QToolButton(key.page == 0 ? content : pages.at(key.page - 1));
        button->setText(key.caption.toString());
        QFont font = button->font();
        font.setPointSize(key.pointSize);
        button->setFont(font);
        button->setGeometry(
            key.page == 0 ? key.box
                          : key.box.translated(-kTabPanel.box.topLeft() - kPageOffsetInPanel));
    }
    window.resize(kDesignSize + QSize(0, bar->sizeHint().height()));
    new formulox::bench::FirstFrame(&window);
    window.show();
    return app.exec();
}
