#include "preview/previewclient.h"

#include "preview/previewprotocol.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace formulox::preview {
namespace {

// The decoding buffer keeps at most this much room between answers.
constexpr qsizetype kKeptBufferBytes = qsizetype(1) << 20;
// The helper's error output kept to explain a failure, and the longest line quoted from it.
constexpr qsizetype kKeptErrorBytes = 8192;
constexpr qsizetype kQuotedErrorLength = 160;

QString seconds(int ms) {
    return QLocale().toString(ms / 1000.0, 'g', 3);
}

} // namespace

PreviewClient::PreviewClient(HelperLocation location, QObject* parent)
    : PreviewClient(std::move(location), Options{}, parent) {}

PreviewClient::PreviewClient(HelperLocation location, Options options, QObject* parent)
    : QObject(parent), location_(std::move(location)), answerTimeoutMs_(options.answerTimeoutMs),
      startTimeoutMs_(options.startTimeoutMs), maxLineBytes_(options.maxLineBytes),
      scheduler_(options.rules), decoder_(new QObject) {
    // The thread starts with the helper.
    decoder_->moveToThread(&decodeThread_);
    decodeThread_.setObjectName(QStringLiteral("preview decoding"));
    answerTimer_.setSingleShot(true);
    startTimer_.setSingleShot(true);
    restartTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        stopHelper(tr("it did not start within %1 s").arg(seconds(startTimeoutMs_)));
    });
    connect(&answerTimer_, &QTimer::timeout, this,
            [this] { stopHelper(tr("it took longer than %1 s").arg(seconds(answerTimeoutMs_))); });
    connect(&restartTimer_, &QTimer::timeout, this, [this] { carryOut(scheduler_.restartDue()); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, &PreviewClient::readAnswers);
    connect(&process_, &QProcess::readyReadStandardError, this, &PreviewClient::readErrors);
    connect(&process_, &QProcess::finished, this, &PreviewClient::helperStopped);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            giveUp(missingNodeProblem());
    });
    // Its own environment: no NODE_OPTIONS or other settings of the user's shell.
    process_.setProcessEnvironment(QProcessEnvironment());
    // Its error output is passed on to this process's and its start kept, to say why it failed.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // The helper ends with this process, even one that is killed or a helper that ignores its
    // closed input.
    process_.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1); // the parent ended before the line above
    });
    if (!location_.problem.isEmpty()) {
        scheduler_.stop();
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
    carryOut(scheduler_.wake());
}

void PreviewClient::launch() {
    ++starts_;
    lineBytes_ = 0;
    killedFor_.clear();
    errors_.clear();
    startTimer_.start(startTimeoutMs_);
    decodeThread_.start(); // unless it runs
    startClock_.start();
    // A small heap, and one thread for V8's background work rather than one per core: each
    // thread's arenas add to the helper's resident memory.
    process_.start(location_.node, {QStringLiteral("--max-old-space-size=48"),
                                    QStringLiteral("--max-semi-space-size=1"),
                                    QStringLiteral("--v8-pool-size=1"), location_.script});
}

void PreviewClient::request(const QString& expression) {
    if (scheduler_.stopped())
        return; // the state keeps saying why
    if (expression.size() > kMaxPreviewLength) {
        scheduler_.dropPending();
        setState(tr("The expression is longer than %1 characters: no preview")
                     .arg(QLocale().toString(kMaxPreviewLength)));
        return;
    }
    setState(QString());
    if (const qsizetype at = unreadableCharacter(expression); at >= 0) {
        // Not sent: MathJax only says "Cannot read properties of null". An answer for an older
        // text would hide the message.
        scheduler_.clear();
        renderedId_ = -1;
        answeredText_ = expression;
        emit texError(unreadableMessage(expression[at]));
        return;
    }
    if (expression.isEmpty()) {
        // Nothing to typeset. An answer still on its way is for an older text: it is awaited,
        // so only one request is ever in flight, but not shown.
        scheduler_.clear();
        renderedId_ = -1;
        answeredText_.clear();
        emit rendered(QString(), QString());
        return;
    }
    carryOut(scheduler_.submit(expression));
}

void PreviewClient::requestExport(const QString& expression) {
    if (scheduler_.stopped()) {
        emit exportFailed(expression, state_);
        return;
    }
    if (const qsizetype at = unreadableCharacter(expression); at >= 0) {
        emit exportFailed(expression, unreadableMessage(expression[at]));
        return;
    }
    carryOut(scheduler_.submitExport(expression));
}

QString PreviewClient::unreadableMessage(QChar c) {
    const QString code = QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return tr("The formula holds a character MathJax cannot read: U+%1").arg(code);
}

void PreviewClient::carryOut(const RequestScheduler::Actions& actions) {
    if (actions.skipped && actions.skippedExport) {
        emit exportFailed(
            *actions.skipped,
            tr("This formula could not be typeset for the export (%1)").arg(lastStopReason_));
    } else if (actions.skipped) {
        emit texError(tr("This formula could not be typeset: the preview gave up on it (%1)")
                          .arg(lastStopReason_));
    }
    if (actions.suspended) {
        answerTimer_.stop();
        restartTimer_.stop();
        const int failures = scheduler_.failuresInARow();
        setState(tr("The preview stopped: its MathJax helper failed %1 times in a row (%2). It "
                    "tries again when the formula changes.")
                     .arg(failures)
                     .arg(lastStopReason_));
        for (const QString& text : actions.exportsDropped) {
            emit exportFailed(text, tr("The export stopped: its MathJax helper failed %1 times "
                                       "in a row (%2). It tries again with the next export.")
                                        .arg(failures)
                                        .arg(lastStopReason_));
        }
        return;
    }
    if (actions.startHelper)
        launch();
    if (actions.send) {
        inFlightText_ = actions.send->text;
        process_.write(encodeRequest(actions.send->id, withVisibleSlots(actions.send->text),
                                     speechWanted_ && !actions.send->exported));
        answerTimer_.start(answerTimeoutMs_);
    }
    if (actions.restartInMs >= 0)
        restartTimer_.start(actions.restartInMs);
}

void PreviewClient::readAnswers() {
    const QByteArray bytes = process_.readAllStandardOutput();
    if (bytes.isEmpty() || !killedFor_.isEmpty())
        return; // nothing, or from a helper being stopped
    const qsizetype lastBreak = bytes.lastIndexOf('\n');
    lineBytes_ = lastBreak >= 0 ? bytes.size() - lastBreak - 1 : lineBytes_ + bytes.size();
    if (lineBytes_ > maxLineBytes_) {
        stopHelper(tr("its answer was longer than %1 MB").arg(maxLineBytes_ >> 20));
        // The line so far is dropped at once rather than when the next helper writes.
        QMetaObject::invokeMethod(decoder_, [this] { received_ = QByteArray(); });
        return;
    }
    QMetaObject::invokeMethod(decoder_,
                              [this, start = starts_, bytes] { decodeLines(start, bytes); });
}

void PreviewClient::stopHelper(const QString& reason) {
    killedFor_ = reason;
    process_.kill();
}

void PreviewClient::readErrors() {
    const QByteArray bytes = process_.readAllStandardError();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    errors_ += bytes.first(std::min(bytes.size(), kKeptErrorBytes - errors_.size()));
}

QString PreviewClient::stopReason(int exitCode, QProcess::ExitStatus status) const {
    if (!killedFor_.isEmpty())
        return killedFor_;
    const QString said = QString::fromUtf8(errors_);
    if (said.contains(u"heap out of memory"))
        return tr("it ran out of memory");
    // Node's own explanation: the first line that starts with an error's name ("SyntaxError:
    // ...", "Error: Cannot find module ..."), else the first line.
    static const QRegularExpression errorLine(QStringLiteral("^(\\w*Error\\b|FATAL ERROR)"));
    QString quoted;
    for (const QString& line : said.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (quoted.isEmpty())
            quoted = trimmed;
        if (errorLine.match(trimmed).hasMatch()) {
            quoted = trimmed;
            break;
        }
    }
    if (!quoted.isEmpty()) {
        if (quoted.size() > kQuotedErrorLength)
            quoted = quoted.first(kQuotedErrorLength - 1) + u'\u2026';
        return tr("Node.js said: %1").arg(quoted);
    }
    if (status == QProcess::CrashExit)
        return tr("it crashed");
    return tr("it ended with status %1").arg(exitCode);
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
    // The buffer of a long answer goes back once the answer is decoded.
    if (received_.capacity() > kKeptBufferBytes && received_.size() < received_.capacity() / 4)
        received_.squeeze();
}

void PreviewClient::handle(const HelperMessage& message) {
    switch (message.kind) {
    case HelperMessage::Kind::Ready:
        startTimer_.stop();
        lastStartMs_ = startClock_.elapsed();
        emit ready();
        carryOut(scheduler_.helperReady());
        break;
    case HelperMessage::Kind::MissingNode:
        giveUp(missingNodeProblem());
        break;
    case HelperMessage::Kind::Answer: {
        const RequestScheduler::Actions actions = scheduler_.answered(message.id);
        if (actions.verdict == RequestScheduler::Verdict::Stale)
            break; // for a text that has been replaced since
        answerTimer_.stop();
        if (actions.verdict == RequestScheduler::Verdict::Export) {
            if (message.error.isEmpty())
                emit exported(inFlightText_, message.svg, message.mathml);
            else
                emit exportFailed(inFlightText_, message.error);
        } else if (actions.verdict == RequestScheduler::Verdict::Show) {
            renderedId_ = message.error.isEmpty() ? message.id : -1;
            answeredText_ = inFlightText_;
            if (message.error.isEmpty()) {
                emit rendered(message.svg, message.mathml);
            } else {
                emit texError(message.error);
            }
        } else {
            renderedId_ = -1;
        }
        carryOut(actions);
        break;
    }
    case HelperMessage::Kind::Speech:
        if (message.id == renderedId_)
            emit spoken(message.speech);
        break;
    case HelperMessage::Kind::Garbled:
        break;
    }
}

void PreviewClient::helperStopped(int exitCode, QProcess::ExitStatus status) {
    // Its last words may say what is missing; they are handled once decoded, after this.
    readAnswers();
    readErrors();
    answerTimer_.stop();
    startTimer_.stop();
    lastStopReason_ = stopReason(exitCode, status);
    carryOut(scheduler_.helperStopped());
}

void PreviewClient::giveUp(const QString& line) {
    const QStringList exports = scheduler_.exportsWaiting();
    scheduler_.stop();
    answerTimer_.stop();
    startTimer_.stop();
    restartTimer_.stop();
    setState(line);
    for (const QString& text : exports)
        emit exportFailed(text, line);
}

void PreviewClient::setState(const QString& line) {
    if (line == state_)
        return;
    state_ = line;
    emit stateChanged(state_);
}

} // namespace formulox::preview
