/*
 * Builds the symbol search dialog and wires its box, its list and a hidden status label together.
 * Each edit of the box rebuilds the list from the index with the list's signals blocked, then
 * announces the count once; after that, only moves of the current row are announced. Enter, caught
 * by the event filter on both the box and the list, and a double-click both go through choose,
 * which ignores the placeholder row shown when nothing matches. Each item keeps its symbol's
 * position in the index under kSymbolRole, so a chosen row maps straight back to index_.symbols().
 */
#include "search/searchwindow.h"

#include "layout/statuslabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace formulox::search {
namespace {

// The position of an entry's symbol in the index.
constexpr int kSymbolRole = Qt::UserRole;

// Return and the keypad's Enter both count; the keypad modifier is masked out because Qt sets it
// on keypad keys, while any other modifier, as in Shift+Enter, makes the key not an Enter.
bool isEnter(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

SearchWindow::SearchWindow(QWidget* parent, const editor::CommandList* commands)
    : QDialog(parent), index_(commands), box_(new QLineEdit(this)), list_(new QListWidget(this)),
      status_(new layout::StatusLabel(this, layout::StatusLabel::Kind::Notice)) {
    setObjectName(QStringLiteral("SymbolSearch"));
    setWindowTitle(tr("Find Symbol"));
    auto* label = new QLabel(tr("&Name of a symbol or formula:"), this);
    label->setBuddy(box_);
    box_->setObjectName(QStringLiteral("SymbolSearchBox"));
    box_->setAccessibleName(tr("Name of a symbol or formula"));
    box_->setClearButtonEnabled(false);
    list_->setObjectName(QStringLiteral("SymbolSearchList"));
    list_->setAccessibleName(tr("Matching symbols and formulas"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    status_->setObjectName(QStringLiteral("SymbolSearchStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box_);
    layout->addWidget(list_);
    // Heard, not seen.
    status_->setGeometry(0, 0, 0, 0);
    resize(480, 360);

    // The filter sees the keys of both widgets before they do, so Enter chooses from either one,
    // and arrows typed in the box can be passed on to the list.
    box_->installEventFilter(this);
    list_->installEventFilter(this);
    // textEdited fires only for the user's edits, not for the clear() in restart, so restart lists
    // the entries without announcing them.
    connect(box_, &QLineEdit::textEdited, this, [this] {
        listMatches();
        announceMatches();
    });
    // Blocked while listMatches fills the list, so its setCurrentRow(0) announces nothing; only
    // later moves are heard.
    connect(list_, &QListWidget::currentRowChanged, this, &SearchWindow::announceCurrent);
    connect(list_, &QListWidget::itemDoubleClicked, this, &SearchWindow::choose);
    restart();
}

void SearchWindow::restart() {
    box_->clear();
    listMatches();
    box_->setFocus(Qt::OtherFocusReason);
}

void SearchWindow::listMatches() {
    // Filled silently: the matches are announced as one message.
    const QSignalBlocker quiet(list_);
    list_->clear();
    const QList<qsizetype> found = index_.find(box_->text());
    if (found.isEmpty()) {
        auto* none = new QListWidgetItem(noMatchText(), list_);
        // With no flags the placeholder cannot be selected or chosen, and announceMatches and
        // choose tell it from a real match by exactly these flags.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    for (qsizetype position : found) {
        const Symbol& symbol = index_.symbols().at(position);
        auto* item = new QListWidgetItem(symbol.shown, list_);
        item->setData(Qt::AccessibleTextRole, symbol.spoken);
        // The position is read back with toLongLong in choose.
        item->setData(kSymbolRole, position);
    }
    list_->setCurrentRow(0);
}

void SearchWindow::announceMatches() {
    const QListWidgetItem* first = list_->item(0);
    // The placeholder row counts as zero matches, so the announcement becomes the no-match text.
    const bool any = first && first->flags() != Qt::NoItemFlags;
    status_->announce(
        announce::matches(any ? list_->count() : 0,
                          any ? first->data(Qt::AccessibleTextRole).toString() : QString()));
}

void SearchWindow::announceCurrent(int row) {
    // A row of -1, or one past the end, has no item and is not announced.
    if (const QListWidgetItem* item = list_->item(row))
        status_->announce(
            announce::current(item->data(Qt::AccessibleTextRole).toString(), row, list_->count()));
}

void SearchWindow::choose() {
    const QListWidgetItem* item = list_->currentItem();
    if (!item || item->flags() == Qt::NoItemFlags)
        return;
    const Symbol& symbol = index_.symbols().at(item->data(kSymbolRole).toLongLong());
    // Accepting first closes the window, and its finished handlers run before chosen is emitted.
    accept();
    emit chosen(symbol);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(*key)) {
        choose();
        return true;
    }
    // The box keeps the focus while the arrows move in the list.
    if (watched == box_) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The same key event goes to the list, which moves its current row; returning true
            // keeps the box from handling the key itself.
            QCoreApplication::sendEvent(list_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace formulox::search
