// The preview's request rules, as a plain class with no process, thread or timer: it is told
// what happened (a new text, the helper ready, an answer, the helper stopped, a pause over) and
// answers what to do next. PreviewClient carries the decisions out with its QProcess and timers.
//
// - The newest text wins: while a request is in flight, newer texts replace each other and only
//   the newest is sent next.
// - At most one request is in flight; an answer counts only when it carries that request's id.
// - When the field is emptied, the answer in flight is still awaited but not shown.
// - A helper that stops (it crashed, or was killed for taking too long) is started again after a
//   pause that doubles with each failure in a row, up to 16 times the first; an accepted answer
//   ends the row.
// - Failures are counted per text: the text in flight when the helper stopped is sent once more
//   after the restart; if the helper stops on it a second time, that text is given up on. It
//   takes nothing from the texts after it.
// - A helper that stops with no text in flight (it cannot even start) is restarted
//   `maxRestarts` times in a row; the next such failure suspends the preview until a new text
//   comes, which starts over.
// - Something the helper needs that is missing stops the preview for good.
// - Exports (Copy as MathML or Image, Save Image, the library's pictures) share the helper:
//   their texts go in turn, each before any preview text; no later text replaces them, and the
//   field being emptied does not hide their answers. One the helper stops on is sent again
//   once, first, like a preview text, even when a newer preview text waits.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace formulox::preview {

class RequestScheduler {
public:
    struct Rules {
        int maxRestarts = 4;    // in a row without a text; the failure after them suspends
        int firstPauseMs = 200; // before the first restart, doubled for each further one
    };
    struct Request {
        qint64 id = -1;
        QString text;
        bool exported = false; // for an export rather than the preview
    };
    // What an answer means for the view.
    enum class Verdict {
        None,   // not an answer
        Show,   // the answer to the request in flight: show it
        Hide,   // the answer in flight, for a text the user has since emptied: do not show it
        Stale,  // for no request in flight: drop it
        Export, // the answer to the export in flight: hand it to the export
    };
    // What to do after an event, in this order.
    struct Actions {
        Verdict verdict = Verdict::None;
        std::optional<QString> skipped; // the helper stopped twice on this text: it is given up
        bool skippedExport = false;     // and it was an export's
        bool suspended = false;         // the helper failed too often: wait for a new text
        QStringList exportsDropped;     // and these exports waited for it
        bool startHelper = false;       // start the helper process now
        std::optional<Request> send;    // write this request and time its answer
        int restartInMs = -1;           // start the helper again after this pause
    };

    RequestScheduler();
    explicit RequestScheduler(Rules rules) : rules_(rules) {}

    // A text to typeset (never empty). A suspended preview starts over.
    Actions submit(const QString& text);
    // A text to typeset for an export (never empty), after the exports already waiting.
    Actions submitExport(const QString& text);
    // The field was emptied: nothing is pending and the answer in flight is not shown.
    void clear();
    // The newest text is not to be typeset (it is too long): nothing is pending.
    void dropPending();
    // Starts the helper ahead of the first text, unless it runs or a restart is waited for.
    Actions wake();
    Actions helperReady();
    Actions answered(qint64 id);
    // The helper process ended, whatever the reason.
    Actions helperStopped();
    // The pause before a restart is over.
    Actions restartDue();
    // Stops for good: something the helper needs is missing.
    void stop();

    bool stopped() const { return helper_ == Helper::Stopped; }
    // The exports waiting to be sent or for their answer, in turn.
    QStringList exportsWaiting() const;
    bool suspended() const { return helper_ == Helper::Suspended; }
    // Helper stops in a row with no text in flight.
    int failuresInARow() const { return startFailures_; }

private:
    enum class Helper { Down, Starting, Ready, Pausing, Suspended, Stopped };
    void sendNext(Actions& actions);
    // A suspended helper starts over with a new text.
    void wakeSuspended();

    Rules rules_;
    Helper helper_ = Helper::Down;
    std::optional<QString> pending_;
    std::deque<QString> exports_;
    std::optional<Request> inFlight_;
    bool showInFlight_ = true;
    // The text that was in flight when the helper last stopped.
    std::optional<QString> lostOnce_;
    qint64 lastId_ = 0;
    int failures_ = 0;      // helper stops in a row, of any kind: the pause grows with them
    int startFailures_ = 0; // helper stops in a row with no text in flight
};

} // namespace formulox::preview
