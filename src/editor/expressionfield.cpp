#include "editor/expressionfield.h"

#include "editor/expression.h"
#include "editor/expressionhighlighter.h"
#include "editor/fieldaccessible.h"
#include "editor/pastedcontent.h"
#include "editor/slotlayer.h"
#include "editor/spellchecker.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace formulox::editor {
namespace {

// A document that never resolves a resource: images named in pasted HTML stay unloaded, so
// nothing is read from disk or the network.
class InertDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Maps the document's separators to "\n", keeping every other character as it is.
QString withNewlines(QString raw) {
    for (QChar& c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return raw;
}

// The characters that markup shows: embedded objects (images) dropped, frame (table)
// boundaries as line breaks.
QString visibleTextOfHtml(const QString& html) {
    InertDocument scratch;
    scratch.setHtml(html);
    QString raw = scratch.toRawText();
    raw.remove(QChar::ObjectReplacementCharacter);
    raw.replace(QChar(0xFDD0), u'\n');
    raw.replace(QChar(0xFDD1), u'\n');
    return withUnixLineBreaks(std::move(raw));
}

// On X11 another program's clipboard names its formats only when asked, and asking waits for
// its answer, up to seconds when it is busy or hung.
bool formatsNeedAskingAnotherProgram(const QMimeData& source) {
    if (QGuiApplication::platformName() != u"xcb")
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    return (&source == clipboard->mimeData(QClipboard::Clipboard) && !clipboard->ownsClipboard()) ||
           (&source == clipboard->mimeData(QClipboard::Selection) && !clipboard->ownsSelection());
}

} // namespace

Pasted pastedTextOf(const QMimeData& source, qsizetype room, const PictureReader& pictures) {
    const auto fitting = [room](QString text) -> Pasted {
        if (text.size() > room)
            return {QString(), tooLongMessage(characterCount(text.size()))};
        return {std::move(text), QString()};
    };
    // One question for the formats: each one may wait on the program that offers them.
    const QStringList formats = source.formats();
    for (const QString& format :
         {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (!formats.contains(format))
            continue;
        const QByteArray bytes = source.data(format);
        if (certainlyLongerThan(bytes.size(), room))
            return {QString(), tooLongMessage(byteCount(bytes.size()))};
        return fitting(withUnixLineBreaks(QString::fromUtf8(bytes)));
    }
    // A picture of a formula gives back the formula's LaTeX.
    const PastedPicture picture = pictures.read ? pictures.read(source) : PastedPicture{};
    if (!picture.refusal.isEmpty())
        return {QString(), picture.refusal};
    if (picture.latex)
        return fitting(withUnixLineBreaks(*picture.latex));
    const QString noFormula =
        ExpressionField::tr("The picture holds no formula from Formulox: nothing was pasted");
    const QString html = QStringLiteral("text/html");
    if (!formats.contains(html))
        return picture.picture ? Pasted{QString(), noFormula} : Pasted{};
    const QByteArray bytes = source.data(html);
    if (bytes.size() > kMaximumHtmlBytes)
        return {QString(), tooComplexMessage()};
    QStringDecoder decoder(
        QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    const QString markup = decoder.decode(bytes);
    if (nestsDeeperThan(markup, kMaximumHtmlDepth))
        return {QString(), tooComplexMessage()};
    QString text = visibleTextOfHtml(markup);
    if (text.isEmpty() && picture.picture)
        return {QString(), noFormula};
    return fitting(std::move(text));
}

ExpressionField::ExpressionField(QWidget* parent)
    : QTextEdit(parent), clipboardOwner_(new ClipboardOwnerProbe(this)) {
    // Read by screen readers with its blanks in words.
    installFieldAccessible();
    setDocument(new InertDocument(this));
    // Made first, so that it has read an edit's brackets when the field reports it.
    highlighter_ = new ExpressionHighlighter(document(), this);
    QEvent fontChange(QEvent::FontChange);
    changeEvent(&fontChange);
    marks_ = new SlotLayer(this);
    // Highlighting marks the document dirty (textChanged) without changing any character, and
    // an edit may put back the very characters it took away: only a different text counts.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                if ((removed == 0 && added == 0) || !takeChange(from, removed, added))
                    return;
                fitLayoutToLength(shown_.size());
                emit expressionChanged();
                if (keysPressed_ == 0 && !mirroring_)
                    emit editedWithoutKeys();
            });
    // The pair at the caret follows the caret, the text and its colours.
    connect(this, &QTextEdit::cursorPositionChanged, this, &ExpressionField::markCaretPair);
    connect(document(), &QTextDocument::contentsChanged, this, &ExpressionField::markCaretPair);
}

void ExpressionField::fitLayoutToLength(qsizetype length) {
    const bool longText = length > kBreakAnywhereLength;
    if (longText == std::exchange(longText_, longText))
        return;
    setWordWrapMode(longText ? QTextOption::WrapAnywhere
                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
    fitFontToLength();
}

void ExpressionField::fitFontToLength() {
    QFont textFont = font();
    if (longText_)
        textFont.setStyleStrategy(QFont::PreferNoShaping);
    document()->setDefaultFont(textFont);
}

void ExpressionField::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // The field's font becomes the document's.
    if (event->type() == QEvent::FontChange)
        fitFontToLength();
}

void ExpressionField::markCaretPair() {
    QList<ExtraSelection> marks = highlighter_->caretPairMarks(textCursor().position());
    if (errorMark_.hasSelection()) {
        marks.append({errorMark_, highlighter_->errorMarkFormat()});
    }
    setExtraSelections(marks);
}

void ExpressionField::markError(qsizetype start, qsizetype length) {
    errorMark_ = QTextCursor();
    if (length > 0) {
        errorMark_ = QTextCursor(document());
        errorMark_.setPosition(int(start));
        errorMark_.setPosition(int(start + length), QTextCursor::KeepAnchor);
    }
    markCaretPair();
}

std::pair<qsizetype, qsizetype> ExpressionField::errorMark() const {
    if (!errorMark_.hasSelection())
        return {0, 0};
    return {errorMark_.selectionStart(), errorMark_.selectionEnd() - errorMark_.selectionStart()};
}

bool ExpressionField::takeChange(int from, int removed, int added) {
    const qsizetype length = document()->characterCount() - 1;
    // Re-underlining a paragraph reports it as removed and added again with the same
    // characters: only that span is compared, and spliced in when it did change, so that
    // checking a long text paragraph by paragraph never copies the whole text.
    if (removed == added && length == shown_.size()) {
        const qsizetype start = std::min<qsizetype>(from, length);
        const qsizetype end = std::min<qsizetype>(qsizetype(from) + added, length);
        QTextCursor span(document());
        span.setPosition(int(start));
        span.setPosition(int(end), QTextCursor::KeepAnchor);
        const QString now = withNewlines(span.selectedText());
        if (QStringView(shown_).sliced(start, end - start) == now)
            return false;
        shown_.replace(start, end - start, now);
        return true;
    }
    QString now = withNewlines(document()->toRawText());
    if (now == shown_)
        return false;
    shown_ = std::move(now);
    return true;
}

ExpressionField::~ExpressionField() = default;

void ExpressionField::enableSystemSpellChecking() {
    dictionaryPending_ = true;
    update();
}

void ExpressionField::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    marks_->paint(painter);
    // The dictionary loads once the window has shown its first frame, so start-up never waits
    // for it; until then nothing is underlined.
    if (std::exchange(dictionaryPending_, false)) {
        QTimer::singleShot(0, this, [this] {
            setSpellChecker(
                SpellChecker::load(SpellChecker::systemDictionaryDirs(), QLocale::system()));
        });
    }
}

void ExpressionField::setSpellChecker(std::unique_ptr<SpellChecker> checker) {
    highlighter_->setSpellChecker(checker.get());
    checker_ = std::move(checker);
}

void ExpressionField::addContextAction(QAction* action) {
    contextActions_.append(action);
}

std::unique_ptr<QMenu> ExpressionField::contextMenuAt(const QPoint& pos) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(pos));
    if (!contextActions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(contextActions_);
    }
    if (!checker_)
        return menu;
    const QTextCursor at = cursorForPosition(pos);
    const QTextBlock block = at.block();
    const std::optional<WordSpan> word = highlighter_->misspelledAt(block, at.positionInBlock());
    if (!word)
        return menu;
    const QString misspelled = block.text().sliced(word->start, word->length);
    const qsizetype start = block.position() + word->start;
    QList<QAction*> entries;
    for (const QString& suggestion : checker_->suggestions(misspelled)) {
        auto* replace = new QAction(suggestion, menu.get());
        connect(replace, &QAction::triggered, this, [this, start, misspelled, suggestion] {
            replaceRange(start, misspelled, suggestion);
        });
        entries.append(replace);
    }
    if (entries.isEmpty()) {
        auto* none = new QAction(tr("No suggestions"), menu.get());
        none->setEnabled(false);
        entries.append(none);
    }
    auto* ignore = new QAction(tr("Ignore"), menu.get());
    connect(ignore, &QAction::triggered, this, [this, misspelled] {
        checker_->ignore(misspelled);
        highlighter_->rehighlight();
    });
    entries.append(ignore);
    QAction* first = menu->actions().value(0);
    menu->insertActions(first, entries);
    menu->insertSeparator(first);
    return menu;
}

void ExpressionField::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard, the menu is that of the word at the caret, and opens under it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect caret = cursorRect();
        contextMenuAt(caret.center())->exec(viewport()->mapToGlobal(caret.bottomLeft()));
        return;
    }
    contextMenuAt(event->pos())->exec(event->globalPos());
}

void ExpressionField::replaceRange(qsizetype start, const QString& before, const QString& after) {
    // The menu is modal, but make sure the word is still where it was.
    if (expression().mid(start, before.size()) != before)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + before.size()), QTextCursor::KeepAnchor);
    cursor.insertText(after);
    setTextCursor(cursor);
}

QString ExpressionField::expression() const {
    return shown_;
}

void ExpressionField::setExpression(const QString& text) {
    replaceSpan(differingSpan(shown_, text), text);
}

void ExpressionField::mirror(const Shown& shown) {
    replaceSpan(shown.change, shown.text);
    if (shown.caret)
        setSelection(*shown.caret, shown.selected);
}

void ExpressionField::replaceSpan(const TextChange& change, QStringView text) {
    // Only the span that differs is replaced: the result is the same text, while the undo
    // stack, the layout and the spell check see only what changed. The same text is no edit.
    if (change.removed == 0 && change.inserted == 0)
        return;
    fitLayoutToLength(text.size());
    const QScopedValueRollback mirroring(mirroring_, true);
    QTextCursor cursor(document());
    cursor.setPosition(int(change.start));
    cursor.setPosition(int(change.start + change.removed), QTextCursor::KeepAnchor);
    // An edit block of its own: the field's undo takes it back in one step and never merges
    // it with the user's typing around it.
    cursor.beginEditBlock();
    cursor.insertText(text.sliced(change.start, change.inserted).toString());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

qsizetype ExpressionField::selectionStart() const {
    return textCursor().selectionStart();
}

qsizetype ExpressionField::selectionLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void ExpressionField::setSelection(qsizetype start, qsizetype length) {
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool ExpressionField::selectPlaceholderClicked(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || event.modifiers() != Qt::NoModifier)
        return false;
    const std::optional<qsizetype> start = marks_->slotAt(event.position());
    if (!start)
        return false;
    setSelection(*start, kPlaceholderMark.size());
    return true;
}

void ExpressionField::mousePressEvent(QMouseEvent* event) {
    if (selectPlaceholderClicked(*event))
        event->accept();
    else
        QTextEdit::mousePressEvent(event);
}

void ExpressionField::mouseDoubleClickEvent(QMouseEvent* event) {
    if (selectPlaceholderClicked(*event))
        event->accept();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

void ExpressionField::keyPressEvent(QKeyEvent* event) {
    const QScopedValueRollback pressed(keysPressed_, keysPressed_ + 1);
    QTextEdit::keyPressEvent(event);
}

void ExpressionField::keyReleaseEvent(QKeyEvent* event) {
    QTextEdit::keyReleaseEvent(event);
    emit keyReleased(event->text());
}

bool ExpressionField::canInsertFromMimeData(const QMimeData* source) const {
    // Paste stays available rather than wait on another program; pasting nothing inserts
    // nothing.
    if (formatsNeedAskingAnotherProgram(*source))
        return true;
    // By its formats alone: this is asked on every move of a drag, and reading a picture there
    // would fetch it from the program dragging it each time. A picture without a formula is
    // refused when it arrives.
    return source->hasText() || source->hasHtml() ||
           (pictures_.mayHoldPicture && pictures_.mayHoldPicture(*source));
}

void ExpressionField::insertFromMimeData(const QMimeData* source) {
    if (droppedText_ || !formatsNeedAskingAnotherProgram(*source)) {
        insertPasted(*source);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = source == clipboard->mimeData(QClipboard::Selection)
                                      ? QClipboard::Selection
                                      : QClipboard::Clipboard;
    clipboardOwner_->ask(mode, [this, mode](bool answered) {
        if (!answered) {
            refuse(tr("The program that holds the clipboard does not answer: nothing was "
                      "pasted"));
            return;
        }
        if (const QMimeData* offered = QGuiApplication::clipboard()->mimeData(mode))
            insertPasted(*offered);
    });
}

void ExpressionField::insertPasted(const QMimeData& source) {
    const qsizetype length = document()->characterCount() - 1;
    const Pasted pasted = droppedText_
                              ? Pasted{*std::exchange(droppedText_, std::nullopt), QString()}
                              : pastedTextOf(source, roomFor(length, selectionLength()), pictures_);
    if (!pasted.refusal.isEmpty()) {
        refuse(pasted.refusal);
        return;
    }
    // Pasting nothing leaves the selection alone rather than deleting it.
    if (pasted.text.isEmpty())
        return;
    // Laid out for the text's new length from the start: a long paste is laid out once.
    fitLayoutToLength(length - selectionLength() + pasted.text.size());
    QTextCursor cursor = textCursor();
    cursor.insertText(pasted.text);
    setTextCursor(cursor);
}

void ExpressionField::dropEvent(QDropEvent* event) {
    // A drop is refused before it is accepted, so a program that offered its text for moving
    // keeps it. A move inside the field does not change the length.
    const bool moveWithin = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (!moveWithin && event->mimeData()) {
        const qsizetype length = document()->characterCount() - 1;
        const Pasted dropped = pastedTextOf(*event->mimeData(), roomFor(length, 0), pictures_);
        if (!dropped.refusal.isEmpty()) {
            event->ignore();
            refuse(dropped.refusal);
            return;
        }
        droppedText_ = dropped.text;
    }
    QTextEdit::dropEvent(event);
    droppedText_.reset(); // in case Qt did not insert it
}

void ExpressionField::refuse(const QString& message) {
    // Shown once the paste or drop has been handled, not from inside the event that asked for
    // it.
    QTimer::singleShot(0, this,
                       [this, message] { QMessageBox::warning(this, QString(), message); });
}

QMimeData* ExpressionField::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(withNewlines(textCursor().selectedText()));
    return data;
}

} // namespace formulox::editor
