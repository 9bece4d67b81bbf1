/*
 * Keeps a QTextEdit's placeholder marks in the slot format and finds where their boxes go. The
 * format ranges share each block's layout with other ranges, such as a highlighter's, so
 * formatBlock replaces only the ranges that isSlotFormat recognises. An edit formats the blocks it
 * changed at once; a finished change, a scroll, a viewport resize or a font change formats the
 * blocks in view. forEachInView walks the marks on visible lines, for paint to draw their boxes
 * and for slotAt to find the mark under a point.
 */
#include "editor/slotlayer.h"

#include "editor/expression.h"
#include "editor/placeholders.h"
#include "editor/slotdrawing.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace formulox::editor {

SlotLayer::SlotLayer(QTextEdit* edit)
    : QObject(edit), edit_(edit), viewport_(edit->viewport()), format_(slotFormat(edit->font())) {
    // The paragraphs an edit changed take their formats before Qt lays them out, so an edit
    // is laid out once; the look at the paragraphs in view after it puts back what a
    // highlighter replaced since.
    connect(edit->document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) {
                const QTextDocument* document = edit_->document();
                // The arguments are the position, the units removed and the units added; the block
                // holding from + added is the last one the edit touched.
                const QTextBlock last = document->findBlock(from + added);
                for (QTextBlock block = document->findBlock(from); block.isValid();
                     block = block.next()) {
                    formatBlock(block);
                    if (block == last)
                        break;
                }
            });
    connect(edit->document(), &QTextDocument::contentsChanged, this, &SlotLayer::format);
    // Blocks scrolled into view get their format here.
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &SlotLayer::format);
    edit->installEventFilter(this);
    viewport_->installEventFilter(this);
}

bool SlotLayer::eventFilter(QObject* watched, QEvent* event) {
    // A new font changes the box width, so the format is rebuilt.
    if (watched == edit_ && event->type() == QEvent::FontChange) {
        format_ = slotFormat(edit_->font());
        format();
    } else if (watched == viewport_ && event->type() == QEvent::Resize) {
        format();
    }
    // Events are only observed, never consumed.
    return false;
}

void SlotLayer::format() {
    // cursorForPosition takes viewport coordinates, so the blocks at the top-left and bottom-right
    // corners bound what is in view.
    const QTextBlock last =
        edit_->cursorForPosition(edit_->viewport()->rect().bottomRight()).block();
    for (QTextBlock block = edit_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        formatBlock(block);
        if (block == last)
            break;
    }
}

void SlotLayer::formatBlock(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    const QList<QTextLayout::FormatRange> wanted = slotRanges(block.text(), format_);
    QList<QTextLayout::FormatRange> others;
    QList<QTextLayout::FormatRange> held;
    for (const QTextLayout::FormatRange& range : layout->formats())
        (isSlotFormat(range.format) ? held : others).append(range);
    // When the marks already carry their format, nothing is set and no relayout is asked for.
    if (held == wanted)
        return;
    layout->setFormats(others + wanted);
    // Marking the block dirty has the document lay it out again with the new spacing.
    edit_->document()->markContentsDirty(block.position(), block.length());
}

template <typename Each> void SlotLayer::forEachInView(Each each) const {
    const QPointF scrolled(edit_->horizontalScrollBar()->value(),
                           edit_->verticalScrollBar()->value());
    // The view in document coordinates: the viewport moved by the scroll offsets.
    const QRectF view = QRectF(edit_->viewport()->rect()).translated(scrolled);
    const QTextBlock last =
        edit_->cursorForPosition(edit_->viewport()->rect().bottomRight()).block();
    for (QTextBlock block = edit_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = layout->position() - scrolled;
        const QString text = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            // Lines wholly above or below the view are skipped.
            if (top + line.height() < view.top() || top > view.bottom())
                continue;
            // Only the line's own text is searched, and the unit after it, which the last mark
            // may end in: a paragraph may have thousands of lines.
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // Example: a line of units 0 to 9 whose mark's space is at 9 is searched over 11
            // units, so the U+20DE at 10 is found. On the last line, text.size() caps the length.
            const QStringView upToLineEnd =
                QStringView(text).first(std::min(lineEnd + 1, int(text.size())));
            for (const qsizetype start : placeholdersWithin(upToLineEnd, lineStart, lineEnd)) {
                const qreal before = line.cursorToX(int(start));
                const qreal after = line.cursorToX(int(start + kPlaceholderMark.size()));
                // min and max keep the cluster's edges in order in right-to-left text.
                const QRectF cluster(QPointF(std::min(before, after), line.y()),
                                     QPointF(std::max(before, after), line.y() + line.height()));
                // The callback gets the mark's document position; returning true ends the whole
                // walk.
                if (each(block.position() + start, cluster.translated(origin)))
                    return;
            }
        }
        if (block == last)
            break;
    }
}

void SlotLayer::paint(QPainter& painter) const {
    forEachInView([&](qsizetype, const QRectF& cluster) {
        drawSlotBox(painter, cluster, edit_->palette());
        // Returning false lets the walk reach every mark in view.
        return false;
    });
}

std::optional<qsizetype> SlotLayer::slotAt(const QPointF& point) const {
    std::optional<qsizetype> found;
    forEachInView([&](qsizetype start, const QRectF& cluster) {
        if (cluster.contains(point))
            found = start;
        // The first cluster holding the point ends the walk.
        return found.has_value();
    });
    return found;
}

} // namespace formulox::editor
