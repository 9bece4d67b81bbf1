/*
 * Builds the library window and wires its commands. Each command is a button and, where it has a
 * shortcut, also an action on the list. Typing and the check boxes ask FormulaLibrary for rows off
 * the GUI thread; the answer carries a ticket, and only the answer to the last request is shown.
 * Every command acts on settledCurrent(), which reads at once while an answer is still awaited, so
 * the row acted on matches the text typed. The last deleted entry is held for Undo Delete until it
 * is restored or the library is emptied.
 */
#include "library/librarywindow.h"

#include "editor/spoken.h"
#include "layout/statuslabel.h"
#include "library/formulalibrary.h"
#include "library/librarymodel.h"
#include "library/thumbnails.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace formulox::library {
namespace {

// At most this many formulas are shown; a search narrows them down.
constexpr int kShownRows = 500;

// Where a row shows its formula's picture, before the LaTeX: a picture is made smaller to fit.
constexpr QSize kPictureBox(240, Thumbnails::kMaxHeight / 2);

// Draws each row with its formula's picture, asking for the picture as the row is drawn.
class PictureDelegate : public QStyledItemDelegate {
public:
    PictureDelegate(Thumbnails* thumbnails, QObject* parent)
        : QStyledItemDelegate(parent), thumbnails_(thumbnails) {}

    // The list uses uniform item sizes, so one row's size serves for all. This minimum height, the
    // picture box plus 6 pixels, keeps a pictured row from being clipped.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index)
            .expandedTo(QSize(0, kPictureBox.height() + 6));
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The decoration space is reserved even before a picture exists, so the LaTeX stays put
        // when the picture arrives.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = kPictureBox;
        // A formula held by its start alone is too long to be pictured.
        if (!index.data(LibraryModel::WholeRole).toBool())
            return;
        // A null image means no picture yet. When Thumbnails draws one, its drawn signal repaints
        // the viewport, and this runs again to pick it up.
        const QImage picture = thumbnails_->picture(index.data(LibraryModel::LatexRole).toString());
        if (!picture.isNull())
            option->icon = QIcon(QPixmap::fromImage(picture));
    }

private:
    Thumbnails* thumbnails_;
};

} // namespace

LibraryWindow::LibraryWindow(FormulaLibrary* library, preview::PreviewClient* client,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library), model_(new LibraryModel(this)),
      search_(new QLineEdit), starredOnly_(new QCheckBox(tr("&Starred only"))),
      starredFirst_(new QCheckBox(tr("Starred &first"))),
      keep_(new QCheckBox(tr("&Keep formulas I copy"))), list_(new QListView),
      announcer_(new layout::StatusLabel(this, layout::StatusLabel::Kind::Notice)),
      thumbnails_(new Thumbnails(library, client, this)) {
    setObjectName(QStringLiteral("LibraryWindow"));
    setWindowTitle(tr("Formula Library"));
    resize(520, 420);

    auto* searchLabel = new QLabel(tr("Searc&h LaTeX:"));
    searchLabel->setBuddy(search_);
    search_->setObjectName(QStringLiteral("librarySearch"));
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(tr("a piece of LaTeX, such as \\frac"));
    search_->setAccessibleName(tr("Search LaTeX"));
    // Watches the search field for Down (see eventFilter).
    search_->installEventFilter(this);
    starredOnly_->setObjectName(QStringLiteral("libraryStarredOnly"));
    keep_->setObjectName(QStringLiteral("libraryKeep"));
    keep_->setChecked(FormulaLibrary::keeping());
    list_->setObjectName(QStringLiteral("libraryList"));
    list_->setModel(model_);
    list_->setAccessibleName(tr("Formulas"));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate keeps a plain pointer to thumbnails_; both it and the list belong to this
    // window.
    list_->setItemDelegate(new PictureDelegate(thumbnails_, list_));
    connect(thumbnails_, &Thumbnails::drawn, list_->viewport(), qOverload<>(&QWidget::update));
    announcer_->setObjectName(QStringLiteral("libraryAnnouncer"));
    // The announcer takes no room in the window; it is there to carry announcements, not to be
    // seen.
    announcer_->setGeometry(0, 0, 0, 0);

    // Each command needs a name, a label, an optional shortcut and the member run by both its
    // button and its action.
    struct Command {
        const char* name;
        QString text;
        QKeySequence shortcut;
        void (LibraryWindow::*run)();
    };
    const Command commands[] = {
        {"libraryInsert", tr("&Insert"), QKeySequence(Qt::Key_Return),
         &LibraryWindow::insertCurrent},
        {"libraryStar", tr("Star / &Unstar"), QKeySequence(tr("Ctrl+D")),
         &LibraryWindow::starCurrent},
        {"libraryCopy", tr("&Copy"), QKeySequence(QKeySequence::Copy), &LibraryWindow::copyCurrent},
        {"libraryDelete", tr("&Delete"), QKeySequence(QKeySequence::Delete),
         &LibraryWindow::deleteCurrent},
        {"libraryUndo", tr("Undo Delete"), QKeySequence(QKeySequence::Undo),
         &LibraryWindow::undoDelete},
        {"libraryEmpty", tr("&Empty Library…"), QKeySequence(), &LibraryWindow::emptyLibrary},
    };
    auto* buttons = new QHBoxLayout;
    for (const Command& command : commands) {
        auto* button = new QPushButton(command.text);
        button->setObjectName(QString::fromLatin1(command.name));
        // With Tab focus only, clicking a button leaves focus on the list and its current row.
        // Without auto-default, no button takes Enter for itself.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        if (!command.shortcut.isEmpty())
            button->setToolTip(command.shortcut.toString(QKeySequence::NativeText));
        connect(button, &QPushButton::clicked, this, command.run);
        buttons->addWidget(button);
        // A command without a shortcut, Empty Library, is a button alone.
        if (command.shortcut.isEmpty())
            continue;
        // On the list; the search field keeps its own Enter, Delete, Copy and Undo.
        auto* action = new QAction(command.text, list_);
        action->setShortcut(command.shortcut);
        // A widget shortcut fires only while the list has focus. So Delete or Ctrl+C in the search
        // field edit its text, not the library.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, command.run);
        list_->addAction(action);
    }
    // Ctrl+D stars from the search field too, and Enter there inserts the current formula.
    auto* starFromSearch = new QAction(this);
    starFromSearch->setShortcut(QKeySequence(tr("Ctrl+D")));
    starFromSearch->setShortcutContext(Qt::WidgetShortcut);
    connect(starFromSearch, &QAction::triggered, this, &LibraryWindow::starCurrent);
    search_->addAction(starFromSearch);
    // Enter in the search field inserts the current row, which settledCurrent() brings up to date
    // with what was typed.
    connect(search_, &QLineEdit::returnPressed, this, &LibraryWindow::insertCurrent);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(starredOnly_);
    searchRow->addWidget(starredFirst_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->addWidget(keep_);
    // Enabled while there is a deletion to undo.
    undoButton_ = findChild<QPushButton*>(QStringLiteral("libraryUndo"));
    undoButton_->setEnabled(false);

    connect(search_, &QLineEdit::textChanged, this, &LibraryWindow::searchAgain);
    connect(starredOnly_, &QCheckBox::toggled, this, &LibraryWindow::searchAgain);
    starredFirst_->setObjectName(QStringLiteral("libraryStarredFirst"));
    starredFirst_->setChecked(FormulaLibrary::starredFirst());
    connect(starredFirst_, &QCheckBox::toggled, this, [this](bool first) {
        // The setting is stored before searching, so the new search uses the new order.
        FormulaLibrary::setStarredFirst(first);
        searchAgain();
    });
    connect(library_, &FormulaLibrary::found, this,
            [this](quint64 ticket, const QList<Entry>& entries) {
                // An answer whose ticket is not the one awaited is dropped. Typing "a" then "ab"
                // asks twice, and only the second answer is shown. Once refresh() has zeroed
                // searching_, a late answer is dropped too.
                if (ticket != searching_)
                    return;
                searching_ = 0;
                showEntries(entries);
            });
    connect(keep_, &QCheckBox::toggled, this, [this](bool keep) {
        FormulaLibrary::setKeeping(keep);
        announcer_->announce(keep ? tr("Formulas you copy are kept")
                                  : tr("Formulas you copy are no longer kept"));
    });
    connect(list_, &QListView::doubleClicked, this, &LibraryWindow::insertCurrent);
    connect(library_, &FormulaLibrary::changed, this, [this] {
        // A hidden window skips the search. showEvent() reads the library again anyway.
        if (isVisible())
            searchAgain();
    });
    connect(library_, &FormulaLibrary::removed, this, [this](const Entry& entry) {
        // Only the last deletion is held, so deleting twice leaves only the second one to bring
        // back.
        deleted_ = entry;
        undoButton_->setEnabled(true);
        announcer_->announce(
            tr("Deleted: %1. Ctrl+Z brings it back").arg(LibraryModel::spokenFormula(entry)));
    });
}

void LibraryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read again on each showing, so the box matches the stored setting.
    keep_->setChecked(FormulaLibrary::keeping());
    // The rows are read at once, so they are there before the user can act on them.
    refresh();
    search_->setFocus(Qt::ActiveWindowFocusReason);
    search_->selectAll();
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Down moves to the list only when there are rows; otherwise the field handles the key as
    // usual.
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
        list_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Filter LibraryWindow::filter() const {
    return starredOnly_->isChecked() ? Filter::Starred : Filter::All;
}

Order LibraryWindow::order() const {
    return starredFirst_->isChecked() ? Order::StarredFirst : Order::Newest;
}

void LibraryWindow::refresh() {
    // Whatever is under way is older than this.
    searching_ = 0;
    showEntries(library_->find(search_->text(), filter(), kShownRows, order()));
}

void LibraryWindow::searchAgain() {
    // The returned ticket is the one the found handler waits for.
    searching_ = library_->search(search_->text(), filter(), kShownRows, order());
}

void LibraryWindow::showEntries(const QList<Entry>& entries) {
    // setEntries() resets the model and clears the current index, so the current entry must be
    // read first.
    const std::optional<Entry> was = current();
    model_->setEntries(entries);
    // The current row is kept by id, not by position. An entry that moved from row 3 to row 0
    // stays current; one no longer shown gives way to row 0.
    const int row = was ? model_->rowOf(was->id) : -1;
    if (model_->rowCount() > 0)
        list_->setCurrentIndex(model_->index(row >= 0 ? row : 0));
}

std::optional<Entry> LibraryWindow::settledCurrent() {
    // While an answer is awaited, the rows may belong to older search text. Reading at once makes
    // the command act on what the field now asks for.
    if (searching())
        refresh();
    return current();
}

std::optional<Entry> LibraryWindow::current() const {
    const QModelIndex index = list_->currentIndex();
    // This guards an index the view may still hold past the model's rows.
    if (!index.isValid() || index.row() >= model_->entries().size())
        return std::nullopt;
    return model_->entries()[index.row()];
}

std::optional<QString> LibraryWindow::wholeLatex(const Entry& entry) {
    if (entry.isWhole())
        return entry.latex;
    // A row holding only the start is read whole from the library by id. If the formula was
    // deleted meanwhile, nullopt is returned and the command does nothing.
    if (const std::optional<Entry> whole = library_->entry(entry.id))
        return whole->latex;
    return std::nullopt;
}

void LibraryWindow::insertCurrent() {
    const std::optional<Entry> entry = settledCurrent();
    if (const std::optional<QString> latex = entry ? wholeLatex(*entry) : std::nullopt)
        emit chosen(*latex);
}

void LibraryWindow::starCurrent() {
    const std::optional<Entry> entry = settledCurrent();
    if (!entry)
        return;
    // The star flips from the row's own state, and the announcement uses that state: a starred row
    // is announced as "Unstarred".
    library_->setStarred(entry->id, !entry->starred);
    announcer_->announce((entry->starred ? tr("Unstarred: %1") : tr("Starred: %1"))
                             .arg(LibraryModel::spokenFormula(*entry)));
}

void LibraryWindow::copyCurrent() {
    const std::optional<Entry> entry = settledCurrent();
    const std::optional<QString> latex = entry ? wholeLatex(*entry) : std::nullopt;
    if (!latex)
        return;
    QGuiApplication::clipboard()->setText(*latex);
    // The copied text is handed to the library as a LaTeX departure, the whole text rather than
    // the row's start.
    library_->record(*latex, Departure::LaTeX);
    announcer_->announce(editor::announce::copied(editor::announce::CopiedAs::LaTeX));
}

void LibraryWindow::deleteCurrent() {
    if (const std::optional<Entry> entry = settledCurrent())
        library_->remove(entry->id);
}

void LibraryWindow::undoDelete() {
    if (!deleted_)
        return;
    // Only one deletion is held: after restoring, Undo Delete is disabled until the next deletion.
    library_->restore(*deleted_);
    announcer_->announce(tr("Brought back: %1").arg(LibraryModel::spokenFormula(*deleted_)));
    deleted_.reset();
    undoButton_->setEnabled(false);
}

void LibraryWindow::emptyLibrary() {
    // No is the default button, so pressing Enter on the question keeps the library.
    const auto answer =
        QMessageBox::question(this, tr("Empty Library"),
                              tr("Delete every formula in the library? This cannot be undone."),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    library_->clear();
    // The held deletion goes with everything else, so Undo Delete cannot bring one formula back
    // into an emptied library.
    deleted_.reset();
    undoButton_->setEnabled(false);
    announcer_->announce(tr("The library is empty"));
}

} // namespace formulox::library
