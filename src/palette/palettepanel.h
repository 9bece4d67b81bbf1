// The symbol palette of the main window: the keypad, always visible, and the tab panel with its
// five pages, built from the table of palette/palettetable.h by one loop. A button press emits
// the button's snippet and whether Shift was held (a Shift+click, or Shift+Space on a focused
// button), and does nothing else: what the snippet does is the window's business.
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

    // What a press of the button of `key` (a row of kPaletteKeys) does, with Shift held or not.
    void press(const PaletteKey& key, bool shifted = false);

signals:
    // A palette button was pressed; `snippet` lives as long as the program.
    void snippetChosen(QStringView snippet, bool shifted);
    // Follows snippetChosen() once the snippet is in; `spoken` is the button's spoken name.
    void keyInserted(QStringView spoken);

protected:
    // Notes the modifiers of the mouse or key release that clicks a button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* tabPanel_ = nullptr;
    // The modifiers of the release that is clicking a button, until its click is handled.
    Qt::KeyboardModifiers releasedWith_;
    QList<QWidget*> keys_;
};

} // namespace formulox::palette
