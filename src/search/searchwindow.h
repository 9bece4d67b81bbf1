// The window of the symbol search: a box for the name and the list of the palette buttons and
// formulas that match it, best first (search/symbolindex.h). Up and Down move in the list while
// the focus stays in the box; Enter, or a double-click on an entry, chooses the entry and
// closes the window; Escape closes it with nothing chosen. When nothing matches, the list says
// so.
//
// For screen readers: the box and the list have names of their own, each entry reads its
// spoken name, never its caption or LaTeX, and a status announces how many entries match after
// each change of the text and which entry Up and Down moved to.
#pragma once

#include "search/symbolindex.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace formulox::layout {
class StatusLabel;
}

namespace formulox::search {

class SearchWindow : public QDialog {
    Q_OBJECT
public:
    // Searches the palette, the formulas and `commands` (none when null).
    explicit SearchWindow(QWidget* parent, const editor::CommandList* commands = nullptr);

    QLineEdit* box() const { return box_; }
    QListWidget* list() const { return list_; }
    layout::StatusLabel* status() const { return status_; }

    // Empties the box and lists every entry, in table order, announcing nothing.
    void restart();

signals:
    // Enter or a double-click chose `symbol`; the window has closed.
    void chosen(const search::Symbol& symbol);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the entries that match the box's text, the best one current.
    void listMatches();
    void announceMatches();
    void announceCurrent(int row);
    void choose();

    const SymbolIndex index_;
    QLineEdit* box_ = nullptr;
    QListWidget* list_ = nullptr;
    layout::StatusLabel* status_ = nullptr;
};

} // namespace formulox::search
