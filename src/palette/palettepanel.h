// The symbol palette of the main window: the keypad, always visible, and the tab panel with its
// five pages, built from the table of palette/palettetable.h by one loop. A button press emits
// the button's snippet and does nothing else: what the snippet does is the window's business.
//
// The panel is no widget of its own: the keypad buttons sit directly on the window's content
// area and the tab panel is one of its controls, each at its design box and anchored as the
// tables say.
#pragma once

#include <QList>
#include <QObject>
#include <QStringView>

class QTabWidget;
class QWidget;

namespace formulox::layout {
class Anchors;
}

namespace formulox::palette {

struct PaletteKey;

class PalettePanel : public QObject {
    Q_OBJECT
public:
    // Builds the keypad and the tab panel on `content`, placed and anchored by `anchors`.
    PalettePanel(QWidget* content, layout::Anchors& anchors);

    QTabWidget* tabPanel() const { return tabPanel_; }
    // The 128 palette buttons, in table order.
    const QList<QWidget*>& keys() const { return keys_; }

    // Chains the keyboard focus through the controls of `content` in the window's focus order:
    // keypad buttons, the expression field and the strip, the tab bar and the pages' buttons.
    void setFocusOrder(QWidget* content) const;

    // What a press of the button of `key` (a row of kPaletteKeys) does.
    void press(const PaletteKey& key);

signals:
    // A palette button was pressed; `snippet` lives as long as the program.
    void snippetChosen(QStringView snippet);
    // Follows snippetChosen() once the snippet is in; `spoken` is the button's spoken name.
    void keyInserted(QStringView spoken);

private:
    QTabWidget* tabPanel_ = nullptr;
    QList<QWidget*> keys_;
};

} // namespace formulox::palette
