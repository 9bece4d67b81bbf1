#include "library/pending.h"

#include "library/formulastore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formulox::library {
namespace {

// A file of formulas waiting larger than this is no file Formulox wrote; it is left alone.
constexpr qint64 kMaximumPendingBytes = 256 << 20;
// How long a take waits for an append under way.
constexpr int kLockPatienceMs = 2000;

// A file being taken: renamed first, so that appends go to a new file meanwhile.
QString takingPath(const QString& path) {
    return path + QStringLiteral(".taking");
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An open descriptor, closed (and so unlocked) when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool isRegular(int fd, struct stat& status) {
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray line(const Kept& kept) {
    const QJsonObject object{{QStringLiteral("latex"), kept.latex},
                             {QStringLiteral("how"), departureName(kept.how).toString()},
                             {QStringLiteral("at"), double(kept.atMs)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The formulas of the lines of `bytes`; a line cut short by a crash, or one no Formulox wrote,
// is skipped.
QList<Kept> parsed(const QByteArray& bytes) {
    QList<Kept> kept;
    for (const QByteArray& text : bytes.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        const QJsonValue latex = object.value(QStringLiteral("latex"));
        const std::optional<Departure> how =
            departureNamed(object.value(QStringLiteral("how")).toString());
        if (!latex.isString() || !how)
            continue;
        kept.append(
            {latex.toString(), *how, qint64(object.value(QStringLiteral("at")).toDouble())});
    }
    return kept;
}

// Takes the formulas of the file at `taking`, which no process appends to any more.
bool takeFile(const QString& taking, const std::function<bool(const QList<Kept>&)>& merge) {
    const QByteArray name = QFile::encodeName(taking);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || !isRegular(file.get(), status) || status.st_size > kMaximumPendingBytes)
        return false;
    // Waits for an append that opened the file before it was renamed, a while at most.
    const QDeadlineTimer patience(kLockPatienceMs);
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || patience.hasExpired())
            return false;
        QThread::msleep(5);
    }
    if (!isRegular(file.get(), status))
        return false;
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += read;
    }
    bytes.truncate(done);
    if (!merge(parsed(bytes)))
        return false;
    return ::unlink(name.constData()) == 0;
}

} // namespace

QString pendingPath(const QString& libraryPath) {
    return libraryPath + QStringLiteral("-pending");
}

QString appendPending(const QString& path, const QList<Kept>& kept) {
    QByteArray bytes;
    for (const Kept& one : kept)
        bytes += line(one);
    const QByteArray name = QFile::encodeName(path);
    // The file may be renamed by a take between opening and locking it: then it is opened
    // again under its name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const Descriptor file(
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat opened {};
        if (file.get() < 0)
            return systemError();
        if (!isRegular(file.get(), opened))
            return QObject::tr("%1 is not a regular file").arg(path);
        if (::flock(file.get(), LOCK_EX) != 0)
            return systemError();
        struct stat named {};
        if (::stat(name.constData(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev)
            continue;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t written =
                ::write(file.get(), bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? systemError() : QObject::tr("the disk took no more bytes");
            done += written;
        }
        if (::fsync(file.get()) != 0)
            return systemError();
        return {};
    }
    return QObject::tr("%1 kept changing while it was written").arg(path);
}

bool takePending(const QString& path, const std::function<bool(const QList<Kept>&)>& merge) {
    const QString taking = takingPath(path);
    // What an interrupted take left goes first.
    if (QFile::exists(taking) && !takeFile(taking, merge))
        return false;
    if (!QFile::exists(path))
        return true;
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(taking).constData()) != 0)
        return false;
    return takeFile(taking, merge);
}

} // namespace formulox::library
