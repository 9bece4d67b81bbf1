// Keeps the expression being composed on the disk while the user works, so that a session that
// ends without quitting (a crash, a kill, a power cut) leaves it for the next one to offer.
//
// Each change restarts a short delay; when the text has rested that long it is written off the
// GUI thread, whole and atomically (platform/filewriter.h), to draft.tex in the application's
// data folder. Text that keeps changing with no rest is written all the same once it has waited
// a longer while, so steady typing is never long unsaved. A blank text removes the draft. A normal
// end of the session, finish() or the keeper's destruction, waits for the write under way and
// removes the draft, so the next start finds nothing to offer.
//
// One Formulox at a time owns the draft, through a lock held on a file beside it (flock): the
// system lets it go when the process ends, however it ends. A second Formulox running beside
// the first keeps no draft and finds nothing to offer.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <optional>

namespace formulox::library {

class DraftKeeper : public QObject {
    Q_OBJECT
public:
    // How long the text rests before it is written.
    static constexpr int kRestMs = 500;
    // How long a changed text waits at most, rested or not.
    static constexpr int kLongestMs = 3000;
    // draft.tex in the application's data folder.
    static QString defaultPath();

    explicit DraftKeeper(QString path = defaultPath(), int restMs = kRestMs,
                         int longestMs = kLongestMs, QObject* parent = nullptr);
    ~DraftKeeper() override;

    // This session keeps the draft (no other Formulox does).
    bool ownsDraft() const { return lock_ >= 0; }
    // The text a session that did not end normally left, once: nullopt when there is none, or
    // when another Formulox owns the draft.
    std::optional<QString> takeLeftOver();
    // The field now holds `text`.
    void noteText(const QString& text);
    // The session ends normally: no draft is left, or `keep` (a formula left by an earlier
    // session that this one did not answer for), to be offered again.
    void finish(const std::optional<QString>& keep = std::nullopt);
    // Waits up to `timeoutMs` for the writes started so far; false on the time-out.
    bool waitForWrites(int timeoutMs);

signals:
    // A draft could not be written, in words: told for the first failure of the session only.
    void writeFailed(const QString& problem);

private:
    void write();

    QString path_;
    int lock_ = -1; // the lock file, open and locked while this session owns the draft
    QTimer rest_;
    QTimer longest_; // runs from the first change not yet written
    QString text_;
    bool finished_ = false;
    QThreadPool writer_;
    std::atomic<bool> told_{false};
};

} // namespace formulox::library
