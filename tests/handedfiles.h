// What a user may hand Formulox where it expects a file, shared by the tests of reading such
// files: a link to a device that never ends, a FIFO that nobody writes, a folder, a large file
// that takes no room; and a way to run a read that might block for good without holding the test.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace formulox::testing {

// Puts at `path` what `kind` names: "zero" (a link to /dev/zero), "fifo" or "folder"; true
// when it did.
inline bool makeNoFile(const QString& path, const QString& kind) {
    if (kind == u"zero")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == u"fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return kind == u"folder" && QDir().mkpath(path);
}

// A file of `size` bytes that takes no room on the disk; true when made.
inline bool makeSparseFile(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const bool made = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return made;
}

// What `work()` returns, worked out on a thread of its own; nothing when it has not returned
// within a minute, so that a read that blocks for good fails the test instead of holding it
// (the thread is then left behind).
template <typename Work> auto onOwnThread(Work work) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    std::promise<Result> promise;
    std::future<Result> done = promise.get_future();
    std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
        promise.set_value(work());
    }).detach();
    if (done.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
        return std::nullopt;
    return done.get();
}

} // namespace formulox::testing
