// The preview's link to its typesetting helper: one Node.js process running MathJax, started
// on first need and spoken to like a language server, one JSON message per line.
//
// At most one request is in flight; while it is, newer texts replace each other and only the
// newest is sent next. An answer to any other request is dropped. A request that takes too
// long, or a helper that dies, gets the helper restarted after a growing pause, a bounded
// number of times in a row; the newest text is then sent again. Nothing here ever waits, and
// the GUI thread only reacts to the process's signals: the helper's output is split into lines
// and decoded on a thread of the client's own, in order, since a long formula's answer is
// megabytes of JSON.
#pragma once

#include "preview/helperlocation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <optional>

namespace formulox::preview {

struct HelperMessage;

class PreviewClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        int answerTimeoutMs = 4000;
        int maxRestarts = 4;    // in a row; then the preview stops
        int firstPauseMs = 200; // before the first restart, doubled for each further one
    };

    explicit PreviewClient(HelperLocation location, QObject* parent = nullptr);
    PreviewClient(HelperLocation location, Options options, QObject* parent = nullptr);
    ~PreviewClient() override;

    // Starts the helper unless it runs or cannot run.
    void start();
    // Asks for `expression` to be typeset; the newest request wins.
    void request(const QString& expression);

    // One line for the user: what is missing, what went wrong, or why nothing is shown; empty
    // while all is well.
    QString state() const { return state_; }
    // The running helper's process id, 0 when none runs.
    qint64 helperPid() const { return process_.processId(); }
    // Time from starting the helper to its ready message, for the last start.
    qint64 lastStartMs() const { return lastStartMs_; }

signals:
    // A typeset formula; both texts are empty for an empty expression.
    void rendered(const QString& svg, const QString& mathml);
    // The newest text does not parse; `message` is MathJax's.
    void texError(const QString& message);
    void stateChanged(const QString& line);
    void ready();

private:
    void readAnswers();
    // On the decoding thread: `bytes` of output from the helper's start number `start`.
    void decodeLines(int start, const QByteArray& bytes);
    void handle(const HelperMessage& message);
    void sendNext();
    void helperStopped();
    void setState(const QString& line);
    void giveUp(const QString& line);

    HelperLocation location_;
    Options options_;
    QProcess process_;
    QThread decodeThread_;
    QObject* decoder_; // lives in decodeThread_
    QTimer answerTimer_;
    QTimer restartTimer_;
    QElapsedTimer startClock_;
    std::optional<QString> pending_;
    QString inFlightText_;
    // The text that was in flight when the helper last stopped: sent once more after the
    // restart, but not again if the helper stops on it a second time.
    std::optional<QString> lostOnce_;
    qint64 inFlight_ = -1;
    bool showInFlight_ = true; // false once the field is emptied while a text is in flight
    qint64 nextId_ = 0;
    qint64 lastStartMs_ = -1;
    int failures_ = 0;
    bool ready_ = false;
    bool stopped_ = false; // for good: something is missing or it failed too often
    QString state_;
    int starts_ = 0;
    // Used only on the decoding thread: an incomplete last line, and the start it came from.
    QByteArray received_;
    int receivedStart_ = 0;
};

} // namespace formulox::preview
