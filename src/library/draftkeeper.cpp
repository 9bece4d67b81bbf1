#include "library/draftkeeper.h"

#include "platform/filewriter.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace formulox::library {
namespace {

// Slots tried for the session's own draft: as many Formulox as anyone runs at once.
constexpr int kMostSlots = 1000;

} // namespace

QString DraftKeeper::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("draft.tex"));
}

DraftKeeper::DraftKeeper(QString path, int restMs, int longestMs, QObject* parent)
    : QObject(parent) {
    takeSlots(path);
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

void DraftKeeper::takeSlots(const QString& first) {
    const QFileInfo info(first);
    const QDir folder = info.absoluteDir();
    folder.mkpath(QStringLiteral("."));
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const auto slotPath = [&](int slot) {
        return slot == 1
                   ? info.absoluteFilePath()
                   : folder.filePath(QStringLiteral("%1-%2%3").arg(base).arg(slot).arg(suffix));
    };
    // The slots other sessions may have used, those with a draft or a lock file, and the first.
    std::set<int> candidates{1};
    const QRegularExpression numbered(
        QStringLiteral("^%1-([0-9]{1,4})%2(\\.lock)?$")
            .arg(QRegularExpression::escape(base), QRegularExpression::escape(suffix)));
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden)) {
        if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
            candidates.insert(match.captured(1).toInt());
    }
    // Takes a slot whose session is gone: its formula as a left-over, or as the session's own.
    const auto take = [this](const QString& path) {
        const QByteArray lockName = QFile::encodeName(path + QStringLiteral(".lock"));
        const int lock =
            ::open(lockName.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        if (lock < 0)
            return;
        // Held by a running Formulox: not touched.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            return;
        }
        const platform::UserFile file(path, kMaximumDraftBytes);
        const std::optional<QByteArray> bytes = file.readAll();
        const QString text = bytes ? QString::fromUtf8(*bytes) : QString();
        if (!text.trimmed().isEmpty()) {
            leftOvers_.append({int(heldLeftOvers_.size()), text});
            heldLeftOvers_.append({path, lock});
        } else if (lock_ < 0 && file.status() != platform::UserFile::Status::TooLarge) {
            path_ = path;
            lock_ = lock;
        } else {
            // Left alone: another slot is the session's, or a draft too large to read is kept.
            ::close(lock);
        }
    };
    // In order; until the session has a slot, each slot after the one tried is tried too.
    for (const int slot : candidates) {
        take(slotPath(slot));
        if (lock_ < 0 && slot < kMostSlots)
            candidates.insert(slot + 1);
    }
}

QList<DraftKeeper::LeftOver> DraftKeeper::takeLeftOvers() {
    return std::exchange(leftOvers_, {});
}

void DraftKeeper::settle(const LeftOver& leftOver) {
    if (leftOver.slot < 0 || leftOver.slot >= heldLeftOvers_.size() ||
        heldLeftOvers_[leftOver.slot].lock < 0)
        return;
    const Held held = std::exchange(heldLeftOvers_[leftOver.slot], Held{});
    // The text the field holds is written first: a restored formula is never only in memory.
    if (ownsDraft() && !finished_ && (rest_.isActive() || longest_.isActive()))
        write();
    writer_.start([held] {
        QFile::remove(held.path);
        ::close(held.lock); // and so unlocked
    });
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

void DraftKeeper::finish() {
    if (finished_)
        return;
    finished_ = true;
    rest_.stop();
    longest_.stop();
    writer_.waitForDone();
    if (lock_ >= 0) {
        QFile::remove(path_);
        ::close(lock_); // and so unlocked
        lock_ = -1;
    }
    // Left-overs not answered stay as they are, for the next session to offer.
    for (Held& held : heldLeftOvers_) {
        if (held.lock >= 0)
            ::close(std::exchange(held.lock, -1));
    }
    leftOvers_.clear();
}

bool DraftKeeper::waitForWrites(int timeoutMs) {
    return writer_.waitForDone(timeoutMs);
}

} // namespace formulox::library
