#include "editor/expressionfield.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

QString normalisedLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return withNewlines(std::move(text));
}

} // namespace

QString visibleTextOf(const QMimeData& source) {
    if (source.hasHtml()) {
        InertDocument scratch;
        scratch.setHtml(source.html());
        QString raw = scratch.toRawText();
        // Embedded objects (images) are not text; frame (table) boundaries break lines.
        raw.remove(QChar::ObjectReplacementCharacter);
        raw.replace(QChar(0xFDD0), u'\n');
        raw.replace(QChar(0xFDD1), u'\n');
        return normalisedLineBreaks(std::move(raw));
    }
    return normalisedLineBreaks(source.text());
}

ExpressionField::ExpressionField(QWidget* parent) : QTextEdit(parent) {
    setDocument(new InertDocument(this));
}

QString ExpressionField::expression() const {
    return withNewlines(document()->toRawText());
}

void ExpressionField::setExpression(const QString& text) {
    if (text == expression())
        return;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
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

void ExpressionField::keyReleaseEvent(QKeyEvent* event) {
    QTextEdit::keyReleaseEvent(event);
    emit keyReleased(event->text());
}

bool ExpressionField::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasHtml();
}

void ExpressionField::insertFromMimeData(const QMimeData* source) {
    QTextCursor cursor = textCursor();
    cursor.insertText(visibleTextOf(*source));
    setTextCursor(cursor);
}

QMimeData* ExpressionField::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(withNewlines(textCursor().selectedText()));
    return data;
}

} // namespace formulox::editor
