// The expression field: a multi-line text area whose text is exactly what the user sees.
//
// expression() returns the document's raw characters (non-breaking spaces and every other
// character kept) with each line break as "\n"; its positions are the same UTF-16 units as
// QTextCursor's, so a selection taken from the field splits expression() exactly.
// setExpression() replaces the whole text as one edit of the field's own undo stack.
// Pasted or dropped content arrives as its visible text only: no embedded images, tables or
// other objects that would take up positions without being text, and nothing is ever loaded
// from a file or the network on the content's behalf.
//
// With a spell checker, misspelled prose is underlined as the user types and the context menu
// offers replacements; the underline is display only.
#pragma once

#include "editor/editorsession.h"

#include <QTextEdit>
#include <memory>

class QAction;
class QMenu;

namespace formulox::editor {

class SpellChecker;
class SpellHighlighter;

class ExpressionField : public QTextEdit {
    Q_OBJECT
public:
    explicit ExpressionField(QWidget* parent = nullptr);
    ~ExpressionField() override;

    QString expression() const;
    // Replaces the whole text as one undoable edit, leaving the caret at the end of what
    // changed. Setting the text it already holds changes nothing (no edit, no text-changed
    // signal).
    void setExpression(const QString& text);
    // Mirrors a command of the editing session: the changed span is replaced as one undoable
    // edit, then the caret goes where the command put it.
    void show(const Shown& shown);

    qsizetype selectionStart() const;
    qsizetype selectionLength() const;
    // Selects `length` units from `start` (0 for a caret at `start`).
    void setSelection(qsizetype start, qsizetype length);

    // Loads the system dictionary (the locale's language if installed, else en-US) right after
    // the field is first painted, so start-up does not wait for it. Without a dictionary
    // nothing changes.
    void enableSystemSpellChecking();
    // Checks with `checker` from now on; null switches checking off.
    void setSpellChecker(std::unique_ptr<SpellChecker> checker);
    SpellChecker* spellChecker() const { return checker_.get(); }

    // The context menu for a click at `pos`: replacements and "Ignore" for a misspelled word
    // there, then the usual editing entries, then the added actions.
    std::unique_ptr<QMenu> contextMenuAt(const QPoint& pos);
    // Offers `action` at the end of the context menu, after a separator.
    void addContextAction(QAction* action);

signals:
    // The text changed. Unlike textChanged(), re-checking the spelling does not count, nor
    // does an edit that leaves the same text.
    void expressionChanged();
    // A key was released while the field had the focus; `text` is the key's text.
    void keyReleased(const QString& text);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void replaceSpan(const TextChange& change, QStringView text);
    void replaceRange(qsizetype start, const QString& before, const QString& after);

    QString shown_; // the text as of the last edit
    bool dictionaryPending_ = false;
    std::unique_ptr<SpellChecker> checker_;
    SpellHighlighter* highlighter_ = nullptr;
    QList<QAction*> contextActions_;
};

// The visible text of clipboard content: HTML is reduced to its characters (objects such as
// images dropped, non-breaking spaces kept); line breaks of any convention become "\n".
QString visibleTextOf(const QMimeData& source);

} // namespace formulox::editor
