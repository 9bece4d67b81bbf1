/*
 * Describes ExpressionField to assistive technology as an editable multi-line text. Once
 * installFieldAccessible has registered the factory, Qt gets a FieldAccessible for each widget
 * whose class name is ExpressionField's. Text and the character count come from the field's
 * expression, the caret and the selection from its text cursor, and screen geometry from caret
 * rectangles in its viewport. Pieces read at an offset pass through marksInWords. Every edit goes
 * through replaceText, which does nothing while the field is read-only.
 */
#include "editor/fieldaccessible.h"

#include "editor/expressionfield.h"
#include "editor/spoken.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace formulox::editor {
namespace {

class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(ExpressionField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    // The static_cast matters: with several bases, each interface sits at its own address inside
    // this object, so returning `this` unconverted would give Qt the wrong subobject.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // editable and readOnly are always opposite, and both are read from the field each time Qt
    // asks.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return field()->expression();
        return QAccessibleWidget::text(t);
    }

    // Text: the expression's own characters.
    QString text(int startOffset, int endOffset) const override {
        // A negative end means the end of the text, and an end before the start gives an empty
        // string. With the expression "abc", text(1, -1) is "bc" and text(2, 1) is "".
        const QString all = field()->expression();
        const int start = std::clamp(startOffset, 0, int(all.size()));
        const int end =
            endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(field()->expression().size()); }

    // A piece read out: its marks as words, its bounds in the expression's offsets.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        // The base implementation finds the piece and its bounds in this interface's text. Only
        // the returned string is reworded, so *start and *end stay offsets into the expression.
        return marksInWords(QAccessibleTextInterface::textBeforeOffset(offset, type, start, end));
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return marksInWords(QAccessibleTextInterface::textAfterOffset(offset, type, start, end));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return marksInWords(QAccessibleTextInterface::textAtOffset(offset, type, start, end));
    }

    int cursorPosition() const override { return field()->textCursor().position(); }
    // Positions are clamped to the expression's length, so an out-of-range request lands at 0 or
    // at the end instead of failing.
    void setCursorPosition(int position) override {
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(clamped(position));
        field()->setTextCursor(cursor);
    }

    int selectionCount() const override { return field()->textCursor().hasSelection() ? 1 : 0; }
    // There is only ever one selection. Any other index, or no selection at all, reports the empty
    // range 0 to 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = field()->textCursor();
        const bool has = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = has ? cursor.selectionStart() : 0;
        *endOffset = has ? cursor.selectionEnd() : 0;
    }
    // Adding a selection replaces the one there is.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = field()->textCursor();
        cursor.clearSelection();
        field()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = field()->textCursor();
        // The anchor goes to the start and the caret to the end. An end before the start therefore
        // gives a selection running backwards, with the caret at the lower offset.
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        field()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override {
        QTextCursor cursor(field()->document());
        cursor.setPosition(clamped(offset));
        const QRect before = field()->cursorRect(cursor);
        cursor.setPosition(clamped(offset + 1));
        const QRect after = field()->cursorRect(cursor);
        // The box runs from the caret before the character to the caret after it. The width falls
        // back to 1 when the next position is on another line, or at the last offset, where
        // clamping keeps the caret in place. The box is in viewport coordinates and is mapped to
        // the screen.
        const int width =
            after.top() == before.top() ? std::max(after.left() - before.left(), 1) : 1;
        const QRect box(before.left(), before.top(), width, before.height());
        return QRect(field()->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    // The point arrives in screen coordinates. A point outside the visible viewport has no offset
    // and gets -1.
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->viewport()->mapFromGlobal(point);
        if (!field()->viewport()->rect().contains(local))
            return -1;
        return field()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        QTextCursor cursor(field()->document());
        cursor.setPosition(clamped(endIndex));
        const QRect end = field()->cursorRect(cursor);
        cursor.setPosition(clamped(startIndex));
        const QRect start = field()->cursorRect(cursor);
        QScrollBar* bar = field()->verticalScrollBar();
        const int height = field()->viewport()->height();
        // Caret rectangles are in viewport coordinates, so a negative top is above the visible
        // area and a bottom past the height is below it. In either case the scroll brings the
        // start's line to the top. Nothing moves if both ends are already visible.
        if (start.top() < 0 || end.bottom() > height)
            bar->setValue(bar->value() + start.top());
    }
    // No text attributes are reported: an empty string over the empty range at the offset.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

    // Editing, each change one step on the field's undo stack.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // A fresh cursor on the document changes the text without moving the field's caret first. An
    // empty text just deletes the range.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (field()->isReadOnly())
            return;
        QTextCursor cursor(field()->document());
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    ExpressionField* field() const { return static_cast<ExpressionField*>(widget()); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// Qt asks each installed factory with an object's class name. Any other class gets null, which
// leaves it to other factories or to the default description.
QAccessibleInterface* fieldFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ExpressionField::staticMetaObject.className()))
        return new FieldAccessible(static_cast<ExpressionField*>(object));
    return nullptr;
}

} // namespace

void installFieldAccessible() {
    // A function-local static is initialized only once, so only the first call registers the
    // factory. The comma expression runs the installation inside that initializer.
    static const bool installed = (QAccessible::installFactory(fieldFactory), true);
    Q_UNUSED(installed);
}

} // namespace formulox::editor
