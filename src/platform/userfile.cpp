#include "platform/userfile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formulox::platform {
namespace {

// How much more is read at a time once the file holds more than it did when opened.
constexpr qint64 kStep = 1 << 16;

} // namespace

UserFile::UserFile(const QString& path, qint64 maxBytes) : limit_(maxBytes) {
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    fd_ = fd;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        problem_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        status_ = Status::NotAFile;
        return;
    }
    size_ = qint64(info.st_size);
    status_ = size_ > limit_ ? Status::TooLarge : Status::Open;
}

UserFile::~UserFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<QByteArray> UserFile::read(qint64 offset, qint64 count) const {
    if (offset < 0 || count < 0)
        return std::nullopt;
    return readUpTo(offset, std::min(limit_, offset + std::min(count, limit_)));
}

std::optional<QByteArray> UserFile::readAll() const {
    // One byte past the limit tells a file that grew beyond it.
    std::optional<QByteArray> bytes = readUpTo(0, limit_ + 1);
    if (bytes && bytes->size() > limit_)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> UserFile::readUpTo(qint64 offset, qint64 end) const {
    if (status_ != Status::Open)
        return std::nullopt;
    // As much as the file held when opened, then more in steps as long as more is found.
    QByteArray bytes(
        qsizetype(std::clamp(size_ - offset, qint64(0), std::max(end - offset, qint64(0)))),
        Qt::Uninitialized);
    qint64 filled = 0;
    while (offset + filled < end) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min(end - offset, filled + kStep)));
        const ssize_t got = ::pread(fd_, bytes.data() + filled, size_t(bytes.size() - filled),
                                    off_t(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(qsizetype(filled));
    return bytes;
}

} // namespace formulox::platform
