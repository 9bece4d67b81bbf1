// A file Formulox reads because the user pasted a link to it, dropped it or left it behind (a
// picture's file, the draft of an earlier session): whatever stands at its path is opened
// without blocking (a FIFO without a writer would hold the window for good), read only when
// what was opened is a regular file (judged on the open file, so nothing can be put in its
// place between the check and the read), and never more than a limit of bytes, whatever the
// file claims or becomes while it is read. A symbolic link to a regular file is followed.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace formulox::platform {

class UserFile {
public:
    enum class Status {
        Open,       // a regular file of at most the limit, ready to be read
        NotAFile,   // a folder, a device, a FIFO or a socket: not read
        TooLarge,   // a regular file of more bytes than the limit: not read
        Unreadable, // missing, not permitted, or the system failed: problem() says why
    };

    // Opens `path` to read at most `maxBytes` bytes of it.
    UserFile(const QString& path, qint64 maxBytes);
    ~UserFile();
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    Status status() const { return status_; }
    // Its size when opened, in bytes; for Open and TooLarge.
    qint64 size() const { return size_; }
    // Why it could not be opened, in the system's words; for Unreadable.
    QString problem() const { return problem_; }

    // Up to `count` bytes from `offset`, fewer at the end of the file or the limit; nothing when
    // the file is not open or a read fails.
    std::optional<QByteArray> read(qint64 offset, qint64 count) const;
    // The whole file; nothing when it is not open, a read fails or it grew past the limit.
    std::optional<QByteArray> readAll() const;

private:
    // The bytes from `offset` up to `end` or the end of the file.
    std::optional<QByteArray> readUpTo(qint64 offset, qint64 end) const;

    int fd_ = -1;
    qint64 limit_;
    qint64 size_ = 0;
    Status status_ = Status::Unreadable;
    QString problem_;
};

} // namespace formulox::platform
