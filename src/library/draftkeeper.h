// Keeps the expression being composed on the disk while the user works, so that a session that
// ends without quitting (a crash, a kill, a power cut) leaves it for the next one to offer.
//
// Each change restarts a short delay; when the text has rested that long it is written off the
// GUI thread, whole and atomically (platform/filewriter.h), to the session's draft file in the
// application's data folder. Text that keeps changing with no rest is written all the same once
// it has waited a longer while, so steady typing is never long unsaved. A blank text removes the
// draft. A normal end of the session, finish() or the keeper's destruction, waits for the write
// under way and removes the draft, so the next start finds nothing to offer.
//
// Each running Formulox keeps a draft of its own: draft.tex, or draft-2.tex, draft-3.tex and so
// on beside it when another Formulox holds the one before. A session holds its slot through a
// lock on a file beside the draft (flock), which the system lets go when the process ends,
// however it ends. At start, the keeper takes the lock of every slot whose session is gone and
// whose draft holds a formula: those are the left-overs, offered until answered; a slot whose
// lock a running Formulox holds is never touched. The session's own slot is the first free one
// that holds no formula.
//
// Drafts are files the user may find replaced by anything: they are read through
// platform/userfile.h, so a FIFO or a device in a draft's place is passed over, not waited on.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

namespace formulox::library {

class DraftKeeper : public QObject {
    Q_OBJECT
public:
    // How long the text rests before it is written.
    static constexpr int kRestMs = 500;
    // How long a changed text waits at most, rested or not.
    static constexpr int kLongestMs = 3000;
    // The most bytes of a draft that are read.
    static constexpr qint64 kMaximumDraftBytes = 64 << 20;
    // draft.tex in the application's data folder: the first slot.
    static QString defaultPath();

    // A formula a session that did not end normally left.
    struct LeftOver {
        int slot = 0;
        QString text;
    };

    // Keeps its drafts in `path`'s slots: `path` itself, then `path` with "-2", "-3"… before
    // its suffix.
    explicit DraftKeeper(QString path = defaultPath(), int restMs = kRestMs,
                         int longestMs = kLongestMs, QObject* parent = nullptr);
    ~DraftKeeper() override;

    // This session keeps a draft.
    bool ownsDraft() const { return lock_ >= 0; }
    // The file this session's draft is written to; empty when it keeps none.
    QString draftPath() const { return ownsDraft() ? path_ : QString(); }
    // The formulas sessions that did not end normally left, in the order of their slots; given
    // once.
    QList<LeftOver> takeLeftOvers();
    // The offer of `leftOver` was answered: it is not offered again. Its draft is removed once
    // the text the field holds now has been written.
    void settle(const LeftOver& leftOver);
    // The field now holds `text`.
    void noteText(const QString& text);
    // The session ends normally: its draft is removed; left-overs not answered stay, to be
    // offered again.
    void finish();
    // Waits up to `timeoutMs` for the writes started so far; false on the time-out.
    bool waitForWrites(int timeoutMs);

signals:
    // A draft could not be written, in words: told for the first failure of the session only.
    void writeFailed(const QString& problem);

private:
    // Finds the session's own slot and the left-overs.
    void takeSlots(const QString& first);
    void write();

    QString path_;
    int lock_ = -1; // the lock file of the own slot, open and locked while this session owns it
    struct Held {
        QString path;
        int lock = -1;
    };
    QList<Held> heldLeftOvers_; // by LeftOver::slot: the left-overs' slots, locked until settled
    QList<LeftOver> leftOvers_;
    QTimer rest_;
    QTimer longest_; // runs from the first change not yet written
    QString text_;
    bool finished_ = false;
    QThreadPool writer_;
    std::atomic<bool> told_{false};
};

} // namespace formulox::library
