// The expression field: a multi-line text area whose text is exactly what the user sees.
//
// expression() returns the document's raw characters (non-breaking spaces and every other
// character kept) with each line break as "\n"; its positions are the same UTF-16 units as
// QTextCursor's, so a selection taken from the field splits expression() exactly.
// setExpression() replaces the whole text as one edit of the field's own undo stack.
// Pasted or dropped content arrives as its visible text only: no embedded images, tables or
// other objects that would take up positions without being text, and nothing is ever loaded
// from a file or the network on the content's behalf.
#pragma once

#include <QTextEdit>

namespace formulox::editor {

class ExpressionField : public QTextEdit {
    Q_OBJECT
public:
    explicit ExpressionField(QWidget* parent = nullptr);

    QString expression() const;
    // Replaces the whole text as one undoable edit, leaving the caret at the end. Setting the
    // text it already holds changes nothing (no edit, no text-changed signal).
    void setExpression(const QString& text);

    qsizetype selectionStart() const;
    qsizetype selectionLength() const;
    // Selects `length` units from `start` (0 for a caret at `start`).
    void setSelection(qsizetype start, qsizetype length);

signals:
    // A key was released while the field had the focus; `text` is the key's text.
    void keyReleased(const QString& text);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};

// The visible text of clipboard content: HTML is reduced to its characters (objects such as
// images dropped, non-breaking spaces kept); line breaks of any convention become "\n".
QString visibleTextOf(const QMimeData& source);

} // namespace formulox::editor
