/*
 * CommandCompletion watches the expression field through an event filter and three signal
 * connections, and drives a tooltip-style list that never takes the focus. A key press records in
 * typing_ whether it types into the field. The edit it causes then either refreshes the list or
 * closes it. refresh() finds the command at the caret, asks the command list for completions,
 * fills and places the list and makes the first row current, which is announced. While the list
 * shows, takeKey() consumes the navigation keys, and choose() turns the current row into an edit
 * handed to insert_. typed_ holds the typed command's span and is set only while the list shows;
 * moving the caret off its end closes the list.
 */
#include "app/commandcompletion.h"

#include "editor/expressionfield.h"
#include "editor/spoken.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace formulox {
namespace {

// Rows the list shows at once; Page Up and Page Down move by as many.
constexpr int kVisibleRows = 8;

// A key that puts a character into the field, or takes one out.
bool typesIntoField(const QKeyEvent& key) {
    // Backspace and Delete count as typing, so shortening the command refreshes the list instead
    // of closing it.
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    // Arrows and other control keys carry no printable text, so the edits or moves they cause are
    // not treated as typing.
    return !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

CommandCompletion::CommandCompletion(editor::ExpressionField* field,
                                     const editor::CommandList& commands, Announce announce,
                                     Insert insert)
    : QObject(field), field_(field), commands_(commands), announce_(std::move(announce)),
      insert_(std::move(insert)), popup_(new QListWidget(field)) {
    // A tooltip-like window: shown without being activated, so the focus stays in the field.
    popup_->setWindowFlags(Qt::ToolTip);
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->setFocusPolicy(Qt::NoFocus);
    popup_->setObjectName(QStringLiteral("CommandList"));
    popup_->setAccessibleName(tr("Commands"));
    popup_->setUniformItemSizes(true);
    popup_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The clicked row is made current first, because choose() reads the current row.
    connect(popup_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        popup_->setCurrentItem(item);
        choose();
    });
    field_->installEventFilter(this);
    // Mouse presses land on the viewport rather than the field, so the viewport is watched too, to
    // close the list on a click.
    field_->viewport()->installEventFilter(this);
    connect(field_, &editor::ExpressionField::expressionChanged, this, [this] {
        // Only an edit made while a typing key is handled refreshes the list; a paste, an undo, or
        // the insertion made by insert_ closes it.
        if (typing_)
            refresh();
        else
            close();
    });
    // The list follows an edit as the field reports it, before Qt lays the edit out; it is
    // placed again once the document has been laid out.
    connect(field_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (popup_->isVisible())
            placeUnderCaret();
    });
    connect(field_, &QTextEdit::cursorPositionChanged, this, [this] {
        const QTextCursor cursor = field_->textCursor();
        // The caret must stay at the end of the typed command: with start 5 and length 4, position
        // 9 keeps the list, while 8, or any selection, closes it.
        if (typed_ &&
            (cursor.hasSelection() || cursor.position() != typed_->start + typed_->length))
            close();
    });
}

CommandCompletion::~CommandCompletion() = default;

bool CommandCompletion::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Keys reach the field itself; the viewport's key events are ignored.
        if (watched != field_)
            break;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The list's keys are its own while it shows, whatever shortcut they also make: an
        // overridden shortcut comes back as a key press, which the list then takes.
        if (popup_->isVisible() && takeKey(key)) {
            // A key the list consumed never types, so the edit-driven refresh is not triggered by
            // it.
            typing_ = false;
            event->accept();
            return true;
        }
        // A ShortcutOverride leaves typing_ alone; only the key press that follows it decides.
        if (event->type() == QEvent::KeyPress)
            typing_ = typesIntoField(key);
        break;
    }
    case QEvent::KeyRelease:
        typing_ = false;
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        close();
        break;
    default:
        break;
    }
    // Returning false means the field still gets every event the list did not take.
    return false;
}

bool CommandCompletion::takeKey(const QKeyEvent& key) {
    // KeypadModifier is allowed so keypad arrows and keypad Enter drive the list as well.
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    if (!plain)
        return false;
    const int row = popup_->currentRow();
    const int last = popup_->count() - 1;
    switch (key.key()) {
    case Qt::Key_Up:
        // Both the ShortcutOverride and the KeyPress are claimed, so neither a shortcut nor the
        // field sees the key, but only the KeyPress moves. Rows are clamped: with 12 candidates,
        // Page Down from row 2 gives min(10, 11) = 10, and from row 6 it gives 11.
        if (key.type() == QEvent::KeyPress)
            select(std::max(row - 1, 0));
        return true;
    case Qt::Key_Down:
        if (key.type() == QEvent::KeyPress)
            select(std::min(row + 1, last));
        return true;
    case Qt::Key_PageUp:
        if (key.type() == QEvent::KeyPress)
            select(std::max(row - kVisibleRows, 0));
        return true;
    case Qt::Key_PageDown:
        if (key.type() == QEvent::KeyPress)
            select(std::min(row + kVisibleRows, last));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (key.type() == QEvent::KeyPress)
            choose();
        return true;
    case Qt::Key_Escape:
        if (key.type() == QEvent::KeyPress)
            close();
        return true;
    default:
        return false;
    }
}

void CommandCompletion::refresh() {
    const QTextCursor cursor = field_->textCursor();
    const QTextBlock block = cursor.block();
    const std::optional<editor::TypedCommand> typed =
        cursor.hasSelection() ? std::nullopt
                              : editor::typedCommandAt(block.text(), cursor.positionInBlock());
    candidates_ =
        typed ? commands_.completionsFor(typed->letters) : QList<editor::CommandCandidate>();
    if (candidates_.isEmpty()) {
        close();
        return;
    }
    // The typed start is relative to its block; adding the block's position makes it a document
    // position. For example, block 20 plus start 3 gives 23.
    typed_ = editor::Selection{block.position() + typed->start, typed->length()};
    popup_->clear();
    for (const editor::CommandCandidate& candidate : candidates_)
        popup_->addItem(editor::rowText(candidate));
    placeUnderCaret();
    popup_->show();
    // Row 0 is selected after the list is shown, so the first offer is announced.
    select(0);
}

void CommandCompletion::placeUnderCaret() {
    // The frame is counted on both sides of the list.
    const int frame = 2 * popup_->frameWidth();
    const int rows = std::min<int>(popup_->count(), kVisibleRows);
    const int scrollBar =
        popup_->count() > kVisibleRows ? popup_->verticalScrollBar()->sizeHint().width() : 0;
    // The width is at least 120, and the height covers at most kVisibleRows rows. For example, 12
    // candidates, a row height of 20 and a frame width of 1 give 8 × 20 + 2 = 162, plus a scroll
    // bar's width.
    popup_->resize(std::max(popup_->sizeHintForColumn(0) + frame + scrollBar, 120),
                   popup_->sizeHintForRow(0) * rows + frame);
    // Under the backslash, which stays put as the letters after it are typed.
    QTextCursor backslash(field_->document());
    backslash.setPosition(int(typed_->start));
    // The caret rectangle is in viewport coordinates; the list is a top-level window, so the point
    // is mapped to global coordinates.
    popup_->move(field_->viewport()->mapToGlobal(field_->cursorRect(backslash).bottomLeft()));
}

void CommandCompletion::select(int row) {
    popup_->setCurrentRow(row);
    // candidates_.at() needs row in range; every caller clamps the row or passes 0 after checking
    // that the list is non-empty.
    announce_(editor::announce::commandOffered(candidates_.at(row), row, candidates_.size()));
}

void CommandCompletion::choose() {
    const int row = popup_->currentRow();
    // The row is negative when no row is current.
    if (!typed_ || row < 0)
        return;
    const editor::CommandCandidate chosen = candidates_.at(row);
    // The edit is built from typed_ before close() resets it.
    const editor::CompletionEdit edit =
        editor::completionEdit(typed_->start, typed_->length, chosen);
    // Closing first means insert_'s own text and caret changes find no list to move, check or
    // refresh.
    close();
    insert_(edit);
    announce_(editor::announce::inserted(chosen.spoken));
}

void CommandCompletion::close() {
    // An empty typed_ is what the caret handler and choose() test for a closed list.
    typed_.reset();
    popup_->hide();
}

} // namespace formulox
