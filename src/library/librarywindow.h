// The library window (Ctrl+Shift+L): the formulas kept, starred first, then the newest, found
// as the user types a piece of their LaTeX, or only the starred ones.
//
// Enter or a double-click puts the current formula into the expression field (through
// `chosen`); Ctrl+D stars or unstars it; Ctrl+C copies it again; Delete deletes it and Ctrl+Z
// (Undo Delete) brings it back. "Keep formulas I copy" is the user's setting, and Empty
// Library deletes every formula after asking. Down in the search field goes to the list. Each
// command is announced through the window's notice; each row is named in words. Each row
// shows the formula's picture, drawn when the row is first shown (library/thumbnails.h),
// beside its LaTeX; a long formula shows its start and length, and is read whole only when
// it is inserted or copied.
#pragma once

#include "library/formulastore.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace formulox {
namespace layout {
class StatusLabel;
}
namespace preview {
class PreviewClient;
}
namespace library {

class FormulaLibrary;
class LibraryModel;
class Thumbnails;

class LibraryWindow : public QWidget {
    Q_OBJECT
public:
    // The pictures are typeset by `client`'s helper (the preview's).
    LibraryWindow(FormulaLibrary* library, preview::PreviewClient* client,
                  QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    QCheckBox* starredOnly() const { return starredOnly_; }
    QCheckBox* starredFirst() const { return starredFirst_; }
    QCheckBox* keepFormulas() const { return keep_; }
    QListView* list() const { return list_; }
    LibraryModel* model() const { return model_; }
    layout::StatusLabel* announcer() const { return announcer_; }
    Thumbnails* thumbnails() const { return thumbnails_; }
    // Reads the library again, keeping the current formula current where it is still shown.
    void refresh();
    // A search asked for as the user typed (or the library changed) is not answered yet.
    bool searching() const { return searching_ != 0; }

signals:
    // The user chose `latex` to go into the expression field.
    void chosen(const QString& latex);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Filter filter() const;
    Order order() const;
    // Asks for the rows off the GUI thread; they are shown when found.
    void searchAgain();
    // Shows `entries`, keeping the current formula current where it is still shown.
    void showEntries(const QList<Entry>& entries);
    // The formula the user acts on: the current one of the rows the search text asks for, read
    // at once should their search still be under way.
    std::optional<Entry> settledCurrent();
    std::optional<Entry> current() const;
    // The LaTeX of `entry`, read whole where the row holds its start alone; nullopt when the
    // formula is no longer there.
    std::optional<QString> wholeLatex(const Entry& entry);
    void insertCurrent();
    void starCurrent();
    void copyCurrent();
    void deleteCurrent();
    void undoDelete();
    void emptyLibrary();

    FormulaLibrary* library_;
    LibraryModel* model_;
    QLineEdit* search_;
    QCheckBox* starredOnly_;
    QCheckBox* starredFirst_;
    QCheckBox* keep_;
    QListView* list_;
    QPushButton* undoButton_ = nullptr;
    layout::StatusLabel* announcer_;
    Thumbnails* thumbnails_;
    std::optional<Entry> deleted_;
    quint64 searching_ = 0; // the ticket of the search whose rows are awaited, or 0
};

} // namespace library
} // namespace formulox
