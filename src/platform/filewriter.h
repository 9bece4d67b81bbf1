// Writes a whole file so that a failure never destroys what was there: the bytes go to a new
// file beside the target, are flushed, checked and synced to the disk, and only then does that
// file take the target's name in one step. On any failure the target is left as it was and
// the temporary file is removed.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace formulox::platform {

// The system calls whose order makes a write survive a power cut; a test replaces them to
// record that order.
struct FileCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The system's own.
extern const FileCalls kSystemFileCalls;

// Writes `data` to `path`; returns why it could not, in words (empty when it could).
QString writeFileSafely(const QString& path, const QByteArray& data,
                        const FileCalls& calls = kSystemFileCalls);

} // namespace formulox::platform
