#include "preview/previewclient.h"

#include "preview/previewprotocol.h"

#include <QLocale>

namespace formulox::preview {

PreviewClient::PreviewClient(HelperLocation location, QObject* parent)
    : PreviewClient(std::move(location), Options{}, parent) {}

PreviewClient::PreviewClient(HelperLocation location, Options options, QObject* parent)
    : QObject(parent), location_(std::move(location)), options_(options), decoder_(new QObject) {
    // The thread starts with the helper.
    decoder_->moveToThread(&decodeThread_);
    decodeThread_.setObjectName(QStringLiteral("preview decoding"));
    answerTimer_.setSingleShot(true);
    restartTimer_.setSingleShot(true);
    connect(&answerTimer_, &QTimer::timeout, this, [this] { process_.kill(); });
    connect(&restartTimer_, &QTimer::timeout, this, &PreviewClient::start);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &PreviewClient::readAnswers);
    connect(&process_, &QProcess::finished, this, &PreviewClient::helperStopped);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            giveUp(missingNodeProblem());
    });
    // Its own environment: no NODE_OPTIONS or other settings of the user's shell.
    process_.setProcessEnvironment(QProcessEnvironment());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!location_.problem.isEmpty()) {
        stopped_ = true;
        state_ = location_.problem;
    }
}

PreviewClient::~PreviewClient() {
    process_.disconnect(this);
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(1000);
    }
    // Messages decoded but not yet handled go with this object's posted events.
    decodeThread_.quit();
    decodeThread_.wait();
    delete decoder_; // its thread has ended, or never started
}

void PreviewClient::start() {
    if (stopped_ || process_.state() != QProcess::NotRunning)
        return;
    ready_ = false;
    ++starts_;
    decodeThread_.start(); // unless it runs
    startClock_.start();
    // A small heap, and one thread for V8's background work rather than one per core: each
    // thread's arenas add to the helper's resident memory.
    process_.start(location_.node, {QStringLiteral("--max-old-space-size=48"),
                                    QStringLiteral("--max-semi-space-size=1"),
                                    QStringLiteral("--v8-pool-size=1"), location_.script});
}

void PreviewClient::request(const QString& expression) {
    if (stopped_)
        return; // the state keeps saying why
    if (expression.size() > kMaxPreviewLength) {
        pending_.reset();
        setState(tr("The expression is longer than %1 characters: no preview")
                     .arg(QLocale().toString(kMaxPreviewLength)));
        return;
    }
    setState(QString());
    if (expression.isEmpty()) {
        // Nothing to typeset. An answer still on its way is for an older text: it is awaited,
        // so only one request is ever in flight, but not shown.
        pending_.reset();
        showInFlight_ = false;
        emit rendered(QString(), QString());
        return;
    }
    pending_ = expression;
    start();
    sendNext();
}

void PreviewClient::sendNext() {
    if (!ready_ || inFlight_ >= 0 || !pending_)
        return;
    inFlightText_ = *std::exchange(pending_, std::nullopt);
    inFlight_ = ++nextId_;
    showInFlight_ = true;
    process_.write(encodeRequest(inFlight_, withVisibleSlots(inFlightText_)));
    answerTimer_.start(options_.answerTimeoutMs);
}

void PreviewClient::readAnswers() {
    QMetaObject::invokeMethod(decoder_,
                              [this, start = starts_, bytes = process_.readAllStandardOutput()] {
                                  decodeLines(start, bytes);
                              });
}

void PreviewClient::decodeLines(int start, const QByteArray& bytes) {
    if (start != receivedStart_) {
        received_.clear(); // the rest of a line from a helper that has stopped
        receivedStart_ = start;
    }
    // A long formula's answer comes in many reads: only the new bytes are searched for its end.
    const qsizetype searched = received_.size();
    received_ += bytes;
    qsizetype from = 0;
    for (qsizetype end = received_.indexOf('\n', searched); end >= 0;
         end = received_.indexOf('\n', from)) {
        HelperMessage message = decodeMessage(QByteArrayView(received_).sliced(from, end - from));
        QMetaObject::invokeMethod(
            this, [this, message = std::move(message)] { handle(message); }, Qt::QueuedConnection);
        from = end + 1;
    }
    received_.remove(0, from);
}

void PreviewClient::handle(const HelperMessage& message) {
    switch (message.kind) {
    case HelperMessage::Kind::Ready:
        ready_ = true;
        lastStartMs_ = startClock_.elapsed();
        emit ready();
        sendNext();
        break;
    case HelperMessage::Kind::MissingNode:
        giveUp(missingNodeProblem());
        break;
    case HelperMessage::Kind::Answer:
        if (message.id != inFlight_)
            break; // for a text that has been replaced since
        answerTimer_.stop();
        inFlight_ = -1;
        failures_ = 0;
        // Not shown when the field was emptied meanwhile.
        if (showInFlight_ && message.error.isEmpty())
            emit rendered(message.svg, message.mathml);
        else if (showInFlight_)
            emit texError(message.error);
        sendNext();
        break;
    case HelperMessage::Kind::Garbled:
        break;
    }
}

void PreviewClient::helperStopped() {
    // Its last words may say what is missing; they are handled once decoded, after this.
    readAnswers();
    answerTimer_.stop();
    ready_ = false;
    if (inFlight_ >= 0 && showInFlight_ && !pending_) {
        if (lostOnce_ == inFlightText_) {
            // The helper stops on this very text: typeset the next one instead of retrying.
            lostOnce_.reset();
            emit texError(tr("This formula could not be typeset: the preview gave up on it"));
        } else {
            lostOnce_ = inFlightText_;
            pending_ = inFlightText_;
        }
    }
    inFlight_ = -1;
    if (stopped_)
        return;
    if (++failures_ > options_.maxRestarts) {
        giveUp(
            tr("The preview stopped: its MathJax helper failed %1 times in a row").arg(failures_));
        return;
    }
    restartTimer_.start(options_.firstPauseMs << (failures_ - 1));
}

void PreviewClient::giveUp(const QString& line) {
    stopped_ = true;
    pending_.reset();
    inFlight_ = -1;
    answerTimer_.stop();
    restartTimer_.stop();
    setState(line);
}

void PreviewClient::setState(const QString& line) {
    if (line == state_)
        return;
    state_ = line;
    emit stateChanged(state_);
}

} // namespace formulox::preview
