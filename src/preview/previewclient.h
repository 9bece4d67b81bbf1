// The preview's link to its typesetting helper: one Node.js process running MathJax, started
// on first need and spoken to like a language server, one JSON message per line.
//
// What is sent, which answer counts and when the helper is restarted or given up are the
// rules of RequestScheduler; this class carries its decisions out: it starts and kills the
// process, writes the requests, times each answer (a request that takes too long gets the
// helper killed, which counts as a failure) and waits out the pauses. Nothing here ever waits,
// and the GUI thread only reacts to the process's signals: the helper's output is split into
// lines and decoded on a thread of the client's own, in order, since a long formula's answer is
// megabytes of JSON.
#pragma once

#include "preview/helperlocation.h"
#include "preview/requestscheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace formulox::preview {

struct HelperMessage;

class PreviewClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        int answerTimeoutMs = 4000;
        int startTimeoutMs = 15000; // from starting the helper to its ready message
        // A helper line longer than this gets the helper restarted: a few times the longest
        // real answer (about 11 MB for the longest formula that can be typeset).
        qsizetype maxLineBytes = qsizetype(48) << 20;
        RequestScheduler::Rules rules;
    };

    explicit PreviewClient(HelperLocation location, QObject* parent = nullptr);
    PreviewClient(HelperLocation location, Options options, QObject* parent = nullptr);
    ~PreviewClient() override;

    // Starts the helper unless it runs or cannot run.
    void start();
    // Asks for `expression` to be typeset; the newest request wins.
    void request(const QString& expression);
    // Asks for `expression` (not empty) to be typeset for an export, after the exports asked
    // for before and before the preview's next text; the answer comes as exported() or
    // exportFailed(), with `expression`.
    void requestExport(const QString& expression);
    // Whether the requests sent from now on ask for the words for their formula as well.
    void setSpeechWanted(bool wanted) { speechWanted_ = wanted; }

    // One line for the user: what is missing, what went wrong, or why nothing is shown; empty
    // while all is well.
    QString state() const { return state_; }
    // The running helper's process id, 0 when none runs.
    qint64 helperPid() const { return process_.processId(); }
    // The text the last answer shown (rendered() or texError()) is for; empty for an emptied
    // field.
    QString answeredText() const { return answeredText_; }
    // Time from starting the helper to its ready message, for the last start.
    qint64 lastStartMs() const { return lastStartMs_; }

signals:
    // A typeset formula; both texts are empty for an empty expression.
    void rendered(const QString& svg, const QString& mathml);
    // The newest text does not parse; `message` is MathJax's.
    void texError(const QString& message);
    // The formula `text` typeset for an export.
    void exported(const QString& text, const QString& svg, const QString& mathml);
    // `text` could not be typeset for an export, or the helper cannot run: `message` says why.
    void exportFailed(const QString& text, const QString& message);
    // The words for the formula last rendered, when the helper has them.
    void spoken(const QString& words);
    void stateChanged(const QString& line);
    void ready();

private:
    void readAnswers();
    // On the decoding thread: `bytes` of output from the helper's start number `start`.
    void decodeLines(int start, const QByteArray& bytes);
    void handle(const HelperMessage& message);
    void carryOut(const RequestScheduler::Actions& actions);
    void launch();
    // Kills the helper for `reason`, said to the user if the text in flight is given up.
    void stopHelper(const QString& reason);
    void helperStopped(int exitCode, QProcess::ExitStatus status);
    void readErrors();
    // Why the helper stopped, in words: the client's own reason, or what the helper said.
    QString stopReason(int exitCode, QProcess::ExitStatus status) const;
    void setState(const QString& line);
    void giveUp(const QString& line);
    static QString unreadableMessage(QChar c);

    HelperLocation location_;
    int answerTimeoutMs_;
    int startTimeoutMs_;
    qsizetype maxLineBytes_;
    // Bytes the running helper has written since its last line break.
    qsizetype lineBytes_ = 0;
    // Why the client stopped the running helper itself; empty while it has not.
    QString killedFor_;
    // The start of what the running helper wrote to its error output.
    QByteArray errors_;
    // Why the helper last stopped, for the messages that follow.
    QString lastStopReason_;
    RequestScheduler scheduler_;
    QProcess process_;
    QThread decodeThread_;
    QObject* decoder_; // lives in decodeThread_
    QTimer answerTimer_;
    QTimer startTimer_;
    QTimer restartTimer_;
    QElapsedTimer startClock_;
    qint64 lastStartMs_ = -1;
    // The request whose formula was rendered last, -1 after an error or an emptied field.
    qint64 renderedId_ = -1;
    bool speechWanted_ = false;
    QString inFlightText_; // the text of the request in flight
    QString answeredText_;
    QString state_;
    int starts_ = 0;
    // Used only on the decoding thread: an incomplete last line, and the start it came from.
    QByteArray received_;
    int receivedStart_ = 0;
};

} // namespace formulox::preview
