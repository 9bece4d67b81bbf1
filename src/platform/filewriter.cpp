#include "platform/filewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace formulox::platform {

const FileCalls kSystemFileCalls = {::write, ::fsync, ::rename};

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Syncs the folder, so that the new name is on the disk too; a folder that cannot be synced
// changes nothing about the file written.
void syncFolder(const QString& folder, const FileCalls& calls) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        calls.fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString writeFileSafely(const QString& path, const QByteArray& data, const FileCalls& calls) {
    const QFileInfo target(path);
    if (target.isDir())
        return QObject::tr("%1 is a folder").arg(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QObject::tr("the folder %1 does not exist").arg(folder);
    QTemporaryFile temporary(
        QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return temporary.errorString();
    // Written past Qt's buffer, so that each failure comes with the system's reason.
    const int fd = temporary.handle();
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written =
            calls.write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? systemError(errno) : QObject::tr("the disk took no more bytes");
        done += written;
    }
    if (temporary.size() != data.size())
        return QObject::tr("only %1 of %2 bytes were written")
            .arg(temporary.size())
            .arg(data.size());
    if (calls.fsync(fd) != 0)
        return systemError(errno);
    // The new file gets the old one's permissions, or those of a new document.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile(path).permissions()
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    temporary.setPermissions(permissions);
    if (calls.rename(QFile::encodeName(temporary.fileName()).constData(),
                     QFile::encodeName(path).constData()) != 0)
        return systemError(errno);
    temporary.setAutoRemove(false); // it is the target now
    syncFolder(folder, calls);
    return {};
}

} // namespace formulox::platform
