// Command completion in the expression field: after a backslash and a letter typed in the field,
// a list under the command offers the commands that complete it (editor/completion.h), best first.
// The field keeps the keyboard focus throughout: the list is driven by the field's keys.
//
// While the list shows, Up and Down (and Page Up, Page Down) move in it, Enter or Tab inserts
// the current command in place of the typed one, as one history entry, and selects its first
// blank; Escape closes it. Any other key goes to the field as usual: a letter narrows the list,
// a character that cannot continue a command (a space, a brace, a digit) closes it; so do
// moving the caret, a click, and the focus leaving the field. Without the list, no key changes
// its meaning (Tab moves the focus on, Enter breaks the line).
//
// A screen reader hears the current command ("frac, 1 of 12") each time it changes, and what a
// choice inserted, as after a palette button.
#pragma once

#include "editor/completion.h"

#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;
class QListWidget;

namespace formulox {
namespace editor {
class ExpressionField;
}

class CommandCompletion : public QObject {
    Q_OBJECT
public:
    using Announce = std::function<void(const QString&)>;
    // Carries out a choice: replaces and selects as the edit says.
    using Insert = std::function<void(const editor::CompletionEdit&)>;

    // Offers the commands of `commands`.
    CommandCompletion(editor::ExpressionField* field, const editor::CommandList& commands,
                      Announce announce, Insert insert);
    ~CommandCompletion() override;

    // The list, a window of its own that never takes the focus; hidden while nothing is offered.
    QListWidget* popup() const { return popup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Offers the commands that complete the one typed at the caret, or closes the list.
    void refresh();
    void close();
    // Makes row `row` current and says so.
    void select(int row);
    void choose();
    // Handles a key pressed in the field while the list shows; false to let the field have it.
    bool takeKey(const QKeyEvent& key);
    void placeUnderCaret();

    editor::ExpressionField* field_;
    const editor::CommandList& commands_;
    Announce announce_;
    Insert insert_;
    QListWidget* popup_;
    QList<editor::CommandCandidate> candidates_;
    // Where the command typed is, in the whole text, while the list shows.
    std::optional<editor::Selection> typed_;
    // A key that types into the field is being handled.
    bool typing_ = false;
};

} // namespace formulox
