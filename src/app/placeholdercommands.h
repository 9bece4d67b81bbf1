// Next Blank (F4) and Previous Blank (Shift+F4): select the placeholder mark after or before the
// field's selection, going around the end of the text, from anywhere in the window, so a palette
// button's blanks can be filled in one after the other from the keyboard. The focus goes to the
// field with the mark selected. A move changes the selection only, never the text, so it makes
// no edit and no history entry. Both commands sit in the field's context menu; each says where
// it went ("Blank 1 of 2") or that there is no mark ("No blank left"). The caret moved to just
// before a blank, by a key or a click, says which blank it reached the same way.
//
// Right after a palette button inserted a piece, with no edit or caret move since, the moves
// start from that piece rather than from the caret: F4 selects the piece's first blank, Shift+F4
// its last, so a piece built in the middle of the text is filled where it stands.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace formulox {
namespace editor {
class ExpressionField;
}

class PlaceholderCommands : public QObject {
public:
    using Announce = std::function<void(const QString&)>;

    // Installs the shortcuts on `window`; the commands live as long as the window.
    PlaceholderCommands(editor::ExpressionField* field, QWidget* window, Announce announce);

    QAction* nextAction() const { return next_; }
    QAction* previousAction() const { return previous_; }

    // A piece of `length` units was just inserted at `start`; the next move starts from it.
    void pieceInserted(qsizetype start, qsizetype length);

private:
    void move(bool forward);
    void caretMoved();

    editor::ExpressionField* field_;
    Announce announce_;
    QAction* next_;
    QAction* previous_;
    int revision_ = -1; // the field's document's, at the last caret move
    // The piece inserted last, while nothing has moved the caret or changed the text since.
    struct Piece {
        qsizetype start;
        qsizetype length;
    };
    std::optional<Piece> piece_;
};

} // namespace formulox
