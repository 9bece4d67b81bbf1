// The formula library as the rest of Formulox uses it, on the GUI thread.
//
// The library opens when first needed (the first formula kept, or the first look at it), never
// at start-up, and on a writer thread with a connection of its own, which every write then goes
// to: keeping a formula, the first one too, only posts it there; the writer waits a moment for a
// busy database (another Formulox) and tries again, a few times. Reads run on the GUI thread's
// own connection with a short busy time-out: in WAL mode a reader never waits for a writer. A
// look at a library still being opened waits for it only briefly, and is answered again once it
// is open (changed()). Searches as the user types run on a third thread with a connection of its
// own, so that no keystroke waits for a scan of the library.
//
// A formula the database cannot take (another program holds it locked past the writer's
// patience, or it could not be used at all) waits beside it (library/pending.h) and joins it
// the next time it opens, or as soon as a later write goes in. Quitting need not wait for a
// locked library: stopWaiting() sends what is not yet written there at once.
//
// Whether formulas are kept is the user's setting "library/keep" (on unless turned off);
// turning it off keeps nothing more and leaves what is kept. Nothing ever leaves the machine.
#pragma once

#include "library/formulastore.h"

#include <QMutex>
#include <QObject>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>

namespace formulox::library {

class FormulaLibrary : public QObject {
    Q_OBJECT
public:
    // library.sqlite in the application's data folder.
    static QString defaultPath();
    // The user's setting, and its change.
    static bool keeping();
    static void setKeeping(bool keep);
    // Whether the user asked for the starred formulas first ("library/starredFirst", off).
    static bool starredFirst();
    static void setStarredFirst(bool first);

    explicit FormulaLibrary(QString path = defaultPath(), QObject* parent = nullptr);
    // Finishes the writes posted so far, then stops the writer.
    ~FormulaLibrary() override;

    // Opens the library for reading on the GUI thread unless it is open, waiting for the writer
    // thread to open the file; false when not even a library in memory could be.
    bool open();
    // The library was opened, or is being opened, by a first write or read.
    bool isOpen() const { return writer_ != nullptr; }
    // What opening made of the file, once it is done.
    const Opened& opened();

    // Keeps `latex`, which left Formulox as `how` now, unless the user turned keeping off or
    // the text is blank.
    void record(const QString& latex, Departure how);
    void setStarred(qint64 id, bool starred);
    void remove(qint64 id);
    void restore(const Entry& entry);
    void clear();
    void storeThumbnail(const QString& latex, const QByteArray& png);

    QList<Entry> find(QStringView query, Filter filter = Filter::All, int limit = 200,
                      Order order = Order::Newest);
    // Looks for `query` as find() does, on a thread of its own, and answers with found() and the
    // ticket returned. A search not yet begun when a newer one is asked for is skipped: only
    // the newest is sure to be answered.
    quint64 search(const QString& query, Filter filter = Filter::All, int limit = 200,
                   Order order = Order::Newest);
    QByteArray thumbnail(const QString& latex);
    // The formula with `id`, its LaTeX whole; nullopt when it is not there.
    std::optional<Entry> entry(qint64 id);
    qint64 count();

    // Waits up to `timeoutMs` for every write posted so far; false on the time-out.
    bool flush(int timeoutMs);
    // How many formulas kept are neither in the library nor waiting beside it yet.
    int unsaved() const { return unsaved_; }
    // Formulas not yet written, and those kept from now on, wait beside the library instead
    // of waiting for it.
    void stopWaiting();

signals:
    // Something the user must hear about the library, told once per session.
    void problem(const QString& words);
    // A write went into the library: what is shown of it may have changed.
    void changed();
    // `latex` was kept (each record() that reached the database).
    void recorded(const QString& latex);
    // A formula was deleted, as it was before: what an undo puts back.
    void removed(const library::Entry& entry);
    // What the search with `ticket` found.
    void found(quint64 ticket, const QList<library::Entry>& entries);
    // unsaved() came down to 0.
    void saved();

private:
    class Writer;
    class Searcher;
    // Runs `write` on the writer thread with the writer's store; a failed write is told.
    // Whether a write changes the rows a search lists (changed() is emitted after it).
    enum class Listing { Changed, Unchanged };
    template <typename Write> void post(Write write, Listing listing = Listing::Changed);
    void tell(const QString& words);
    // Starts the writer thread, which opens the library first of all, unless it runs.
    void start();
    // Opens the library for reading on the GUI thread, waiting up to `waitMs` for the writer
    // thread to open the file.
    bool openWithin(int waitMs);
    // On the writer thread: keeps `kept` in `store`, or beside it.
    void keep(FormulaStore& store, const Kept& kept);
    // Sends `kept` beside the library; false when even that failed.
    bool putAside(const Kept& kept);
    // On the writer thread: brings the formulas waiting beside the library into it; whether
    // there were any, and they went in.
    bool takeWaiting(FormulaStore& store);
    void settled();

    QString path_;
    std::shared_future<Opened> opening_;
    std::unique_ptr<FormulaStore> reader_;
    QThread thread_;
    Writer* writer_ = nullptr;
    QThread searchThread_;
    Searcher* searcher_ = nullptr;
    std::atomic<quint64> latestSearch_{0};
    std::atomic<bool> told_{false};
    // Formulas kept and not yet taken up by the writer, by ticket; guarded by queueLock_.
    QMutex queueLock_;
    QList<std::pair<quint64, Kept>> queue_;
    quint64 lastTicket_ = 0;
    std::atomic<int> unsaved_{0};
    std::atomic<bool> stopWaiting_{false};
    // Formulas went beside the library this session: a write that goes in takes them in too.
    std::atomic<bool> waiting_{false};
    // A look at the library found it still opening.
    std::atomic<bool> turnedAway_{false};
};

} // namespace formulox::library
