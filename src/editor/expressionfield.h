// The expression field: a multi-line text area whose text is exactly what the user sees.
//
// expression() returns the document's raw characters (non-breaking spaces and every other
// character kept) with each line break as "\n"; its positions are the same UTF-16 units as
// QTextCursor's, so a selection taken from the field splits expression() exactly.
// setExpression() replaces the whole text as one edit of the field's own undo stack.
// Pasted or dropped content arrives as its visible text only: the plain text it offers, exactly;
// the LaTeX a picture of a formula carries (read by the PictureReader handed in) when it offers no
// plain text, and a message when the picture carries none; markup only when it offers neither, and
// then only its characters (no embedded images, tables or other objects that would take up
// positions without being text, and nothing ever loaded from a file or the network on the content's
// behalf). Content that would make the expression longer than kMaximumLength, or markup too large
// or deep to read, is refused with a message, and the field stays as it was. A paste from another
// program first makes sure that program answers, without holding up the window; one that does not
// answer within a few seconds is reported and nothing is pasted.
//
// Every change of the text made otherwise than by a key (a paste or drop with the mouse, an
// Edit menu command, a spelling replacement) is reported by editedWithoutKeys().
//
// Lines break between words, or anywhere once the text is longer than kBreakAnywhereLength
// units: Qt looks for a line's break from the line's start up to the next break between words,
// so a long run without one (a pasted line of letters) costs the square of its length each time
// it is laid out. Such a long text's Latin is also laid out without shaping, a cost Qt pays for
// the whole paragraph at every key, with the same widths and caret positions; a formula of
// ordinary length keeps its full shaping (combining accents placed by the font).
//
// Commands, comments and prose are shown in quiet colours, brackets without a partner in the
// error colour, and the bracket at the caret with its partner on a tinted background. With a
// spell checker, misspelled prose is underlined as the user types and the context menu offers
// replacements. All of it is display only.
//
// Placeholder marks are drawn as tinted boxes as wide as a square, between their neighbours
// (editor/slotlayer.h). A click or a double-click with the left button on such a box selects the
// whole mark, its space and U+20DE, so typing fills it in; anywhere else a click places the caret,
// selects a word or starts a drag as usual.
#pragma once

#include "editor/clipboardowner.h"
#include "editor/editorsession.h"
#include "editor/pastedcontent.h"

#include <QTextEdit>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace formulox::editor {

class SlotLayer;
class SpellChecker;
class ExpressionHighlighter;

class ExpressionField : public QTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype kBreakAnywhereLength = 10'000;

    explicit ExpressionField(QWidget* parent = nullptr);
    ~ExpressionField() override;

    QString expression() const;
    // Replaces the whole text as one undoable edit, leaving the caret at the end of what
    // changed. Setting the text it already holds changes nothing (no edit, no text-changed
    // signal).
    void setExpression(const QString& text);
    // Mirrors a command of the editing session: the changed span is replaced as one undoable
    // edit, then the caret goes where the command put it.
    void mirror(const Shown& shown);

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
    // Reads pictures pasted or dropped from now on with `pictures`.
    void setPictureReader(PictureReader pictures) { pictures_ = std::move(pictures); }

    // Underlines `length` units from `start`, wavy, in the error colour: what the preview's
    // error is about. The mark moves with the edits around it; a length of 0 clears it.
    void markError(qsizetype start, qsizetype length);
    // Where the error mark stands now: its start and length, a length of 0 without one.
    std::pair<qsizetype, qsizetype> errorMark() const;

signals:
    // The text changed. Unlike textChanged(), re-checking the spelling does not count, nor
    // does an edit that leaves the same text.
    void expressionChanged();
    // A key was released while the field had the focus; `text` is the key's text.
    void keyReleased(const QString& text);
    // The text changed by the mouse or a menu, not by a key and not through setExpression()
    // or mirror(); follows expressionChanged().
    void editedWithoutKeys();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void replaceSpan(const TextChange& change, QStringView text);
    void replaceRange(qsizetype start, const QString& before, const QString& after);
    // Brings the shown text up to date after the document reported `removed` units replaced by
    // `added` at `from`; false when the text is the same as before.
    bool takeChange(int from, int removed, int added);
    // Tells the user why a paste or a drop inserted nothing.
    void refuse(const QString& message);
    // Inserts what `source` offers in place of the selection, or says why it does not.
    void insertPasted(const QMimeData& source);
    // Selects the placeholder mark under a plain left click; false when the click is elsewhere.
    bool selectPlaceholderClicked(const QMouseEvent& event);
    // Marks the bracket at the caret and its partner.
    void markCaretPair();
    // Breaks lines anywhere, unshaped, when a text of `length` is long; between words, shaped,
    // otherwise.
    void fitLayoutToLength(qsizetype length);
    // The document's font: the field's, without shaping for a long text.
    void fitFontToLength();

    QString shown_; // the text as of the last edit
    bool dictionaryPending_ = false;
    int keysPressed_ = 0;    // inside a key press
    bool mirroring_ = false; // inside setExpression() or mirror()
    bool longText_ = false;  // longer than kBreakAnywhereLength: laid out for speed
    std::unique_ptr<SpellChecker> checker_;
    ExpressionHighlighter* highlighter_ = nullptr;
    QTextCursor errorMark_; // selects the marked span, or nothing
    SlotLayer* marks_ = nullptr;
    QList<QAction*> contextActions_;
    // The text of a drop being handled, read once when it was checked.
    std::optional<QString> droppedText_;
    // A paste from another program waits for it to answer without holding up the window.
    ClipboardOwnerProbe* clipboardOwner_;
    PictureReader pictures_;
};

// What a paste or a drop of `source` inserts, when at most `room` units fit: its plain text,
// else the LaTeX a picture of a formula carries, else the visible text of its markup, with line
// breaks of any convention as "\n". Empty text
// and empty refusal: nothing usable was offered. A refusal says why nothing is inserted.
struct Pasted {
    QString text;
    QString refusal;
};
Pasted pastedTextOf(const QMimeData& source, qsizetype room, const PictureReader& pictures);

} // namespace formulox::editor
