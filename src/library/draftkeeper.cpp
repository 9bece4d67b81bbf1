#include "library/draftkeeper.h"

#include "platform/filewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace formulox::library {

QString DraftKeeper::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("draft.tex"));
}

DraftKeeper::DraftKeeper(QString path, int restMs, int longestMs, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QByteArray lockName = QFile::encodeName(path_ + QStringLiteral(".lock"));
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        lock_ = fd;
    else if (fd >= 0)
        ::close(fd);
    rest_.setSingleShot(true);
    rest_.setInterval(restMs);
    connect(&rest_, &QTimer::timeout, this, &DraftKeeper::write);
    longest_.setSingleShot(true);
    longest_.setInterval(longestMs);
    connect(&longest_, &QTimer::timeout, this, &DraftKeeper::write);
    // One write after the other, in the order of the changes.
    writer_.setMaxThreadCount(1);
}

DraftKeeper::~DraftKeeper() {
    finish();
}

std::optional<QString> DraftKeeper::takeLeftOver() {
    if (lock_ < 0 || finished_)
        return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void DraftKeeper::noteText(const QString& text) {
    if (lock_ < 0 || finished_)
        return;
    text_ = text;
    rest_.start();
    if (!longest_.isActive())
        longest_.start();
}

void DraftKeeper::write() {
    rest_.stop();
    longest_.stop();
    const QString path = path_;
    const QString text = text_;
    writer_.start([this, path, text] {
        if (text.trimmed().isEmpty()) {
            QFile::remove(path);
            return;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString problem = platform::writeFileSafely(path, text.toUtf8());
        if (!problem.isEmpty() && !told_.exchange(true))
            emit writeFailed(problem);
    });
}

void DraftKeeper::finish(const std::optional<QString>& keep) {
    if (finished_)
        return;
    finished_ = true;
    rest_.stop();
    longest_.stop();
    writer_.waitForDone();
    if (lock_ >= 0) {
        if (keep && !keep->trimmed().isEmpty())
            platform::writeFileSafely(path_, keep->toUtf8());
        else
            QFile::remove(path_);
        ::close(lock_); // and so unlocked
        lock_ = -1;
    }
}

bool DraftKeeper::waitForWrites(int timeoutMs) {
    return writer_.waitForDone(timeoutMs);
}

} // namespace formulox::library
