#include "library/formulalibrary.h"

#include "platform/usersettings.h"

#include <QDateTime>
#include <QDir>
#include <QSemaphore>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>

namespace formulox::library {
namespace {

const QString kKeepKey = QStringLiteral("library/keep");
const QString kStarredFirstKey = QStringLiteral("library/starredFirst");

// The GUI thread waits no longer for another connection's lock than this.
constexpr int kReaderBusyTimeoutMs = 40;
// Each attempt of the writer waits this long for another connection's lock; a formula that
// finds the library locked through every attempt waits beside it.
constexpr int kWriterBusyTimeoutMs = 200;
// How long a look at the library waits for it to be opened; the look is answered again when
// it is.
constexpr int kOpeningWaitMs = 40;

} // namespace

// Lives on the writer thread, with the store it writes through.
class FormulaLibrary::Writer : public QObject {
public:
    std::unique_ptr<FormulaStore> store;
};

// Lives on the search thread, with the store it reads through.
class FormulaLibrary::Searcher : public QObject {
public:
    std::unique_ptr<FormulaStore> store;
};

namespace {

// Stops `thread`, once the work posted to `worker` is done, and closes the worker's store on
// its own thread.
template <typename Worker> void finish(QThread& thread, Worker*& worker) {
    if (!worker)
        return;
    QMetaObject::invokeMethod(worker, [worker] {
        worker->store.reset();
        QThread::currentThread()->quit();
    });
    thread.wait();
    delete worker;
    worker = nullptr;
}

} // namespace

QString FormulaLibrary::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("library.sqlite"));
}

bool FormulaLibrary::keeping() {
    return platform::userSettings().value(kKeepKey, true).toBool();
}

void FormulaLibrary::setKeeping(bool keep) {
    platform::userSettings().setValue(kKeepKey, keep);
}

bool FormulaLibrary::starredFirst() {
    return platform::userSettings().value(kStarredFirstKey, false).toBool();
}

void FormulaLibrary::setStarredFirst(bool first) {
    platform::userSettings().setValue(kStarredFirstKey, first);
}

FormulaLibrary::FormulaLibrary(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    thread_.setObjectName(QStringLiteral("formula library writer"));
    searchThread_.setObjectName(QStringLiteral("formula library search"));
}

FormulaLibrary::~FormulaLibrary() {
    // Searches not begun are of no use any more.
    ++latestSearch_;
    finish(searchThread_, searcher_);
    // Queued after every write posted.
    finish(thread_, writer_);
}

void FormulaLibrary::start() {
    if (writer_)
        return;
    writer_ = new Writer;
    writer_->moveToThread(&thread_);
    thread_.start();
    // Opened, brought forward or moved aside on the writer thread: the first formula kept costs
    // the GUI thread no more than any other.
    auto opening = std::make_shared<std::promise<Opened>>();
    opening_ = opening->get_future().share();
    QMetaObject::invokeMethod(writer_, [this, writer = writer_, opening, path = path_] {
        writer->store = std::make_unique<FormulaStore>(kWriterBusyTimeoutMs);
        const Opened opened = writer->store->open(path);
        if (!opened.problem.isEmpty())
            tell(opened.problem);
        opening->set_value(opened);
        const bool took =
            opened.ok && !opened.inMemory && !stopWaiting_ && takeWaiting(*writer->store);
        // Looks that found the library still opening look again, as do those that miss what
        // was waiting beside it.
        if (took || turnedAway_)
            emit changed();
    });
}

bool FormulaLibrary::open() {
    return openWithin(-1);
}

bool FormulaLibrary::openWithin(int waitMs) {
    if (reader_)
        return true;
    start();
    if (waitMs >= 0 &&
        opening_.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready) {
        turnedAway_ = true;
        return false;
    }
    const Opened& opened = opening_.get();
    if (!opened.ok)
        return false;
    reader_ = std::make_unique<FormulaStore>(kReaderBusyTimeoutMs);
    if (!reader_->attach(opened)) {
        tell(tr("The formula library could not be read: %1").arg(reader_->lastError()));
        reader_.reset();
        return false;
    }
    searcher_ = new Searcher;
    searcher_->moveToThread(&searchThread_);
    searchThread_.start();
    QMetaObject::invokeMethod(searcher_, [searcher = searcher_, opened] {
        searcher->store = std::make_unique<FormulaStore>(kReaderBusyTimeoutMs);
        searcher->store->attach(opened);
    });
    return true;
}

const Opened& FormulaLibrary::opened() {
    start();
    return opening_.get();
}

quint64 FormulaLibrary::search(const QString& query, Filter filter, int limit, Order order) {
    const quint64 ticket = ++latestSearch_;
    if (!openWithin(kOpeningWaitMs)) {
        // Answered all the same, with nothing, as a search is.
        QMetaObject::invokeMethod(
            this, [this, ticket] { emit found(ticket, {}); }, Qt::QueuedConnection);
        return ticket;
    }
    QMetaObject::invokeMethod(searcher_,
                              [this, searcher = searcher_, ticket, query, filter, limit, order] {
                                  if (ticket != latestSearch_)
                                      return;
                                  QList<Entry> entries;
                                  if (searcher->store && searcher->store->isOpen())
                                      entries = searcher->store->find(query, filter, limit, order);
                                  emit found(ticket, entries);
                              });
    return ticket;
}

void FormulaLibrary::tell(const QString& words) {
    if (!told_.exchange(true))
        emit problem(words);
}

template <typename Write> void FormulaLibrary::post(Write write, Listing listing) {
    start();
    QMetaObject::invokeMethod(writer_, [this, writer = writer_, write = std::move(write), listing] {
        if (!writer->store || !writer->store->isOpen())
            return;
        if (write(*writer->store)) {
            if (listing == Listing::Changed)
                emit changed();
            return;
        }
        tell(tr("A formula could not be written to the library: %1")
                 .arg(writer->store->lastError()));
    });
}

void FormulaLibrary::record(const QString& latex, Departure how) {
    if (latex.trimmed().isEmpty() || !keeping())
        return;
    const Kept kept{latex, how, QDateTime::currentMSecsSinceEpoch()};
    ++unsaved_;
    if (stopWaiting_) {
        putAside(kept);
        settled();
        return;
    }
    quint64 ticket = 0;
    {
        const QMutexLocker locker(&queueLock_);
        ticket = ++lastTicket_;
        queue_.append({ticket, kept});
    }
    start();
    QMetaObject::invokeMethod(writer_, [this, writer = writer_, ticket] {
        std::optional<Kept> taken;
        {
            const QMutexLocker locker(&queueLock_);
            const auto at =
                std::find_if(queue_.begin(), queue_.end(),
                             [ticket](const auto& queued) { return queued.first == ticket; });
            if (at == queue_.end())
                return; // sent beside the library by stopWaiting()
            taken = at->second;
            queue_.erase(at);
        }
        keep(*writer->store, *taken);
        settled();
    });
}

void FormulaLibrary::keep(FormulaStore& store, const Kept& kept) {
    const bool file = store.isOpen() && !opening_.get().inMemory;
    if (!stopWaiting_ && store.isOpen() && store.add(kept.latex, kept.how, kept.atMs)) {
        emit recorded(kept.latex);
        emit changed();
        if (file && waiting_)
            takeWaiting(store);
        if (file)
            return;
    } else if (!stopWaiting_ && store.isOpen() && file) {
        tell(tr("A formula could not be written to the library: %1. It is kept beside the "
                "library and added to it later.")
                 .arg(store.lastError()));
    }
    // A library that could not be used at all lives in memory: what it keeps waits beside
    // the file as well, for the next session.
    if (!putAside(kept))
        tell(tr("A formula could not be kept: %1").arg(store.lastError()));
}

bool FormulaLibrary::putAside(const Kept& kept) {
    const QString problem = appendPending(pendingPath(path_), {kept});
    if (!problem.isEmpty())
        return false;
    waiting_ = true;
    return true;
}

bool FormulaLibrary::takeWaiting(FormulaStore& store) {
    bool any = false;
    const bool taken = takePending(pendingPath(path_), [&store, &any](const QList<Kept>& kept) {
        any = !kept.isEmpty();
        return store.addAll(kept);
    });
    if (taken)
        waiting_ = false;
    return taken && any;
}

void FormulaLibrary::settled() {
    if (--unsaved_ == 0)
        emit saved();
}

void FormulaLibrary::stopWaiting() {
    stopWaiting_ = true;
    QList<std::pair<quint64, Kept>> queued;
    {
        const QMutexLocker locker(&queueLock_);
        queued.swap(queue_);
    }
    for (const auto& [ticket, kept] : queued) {
        putAside(kept);
        settled();
    }
}

void FormulaLibrary::setStarred(qint64 id, bool starred) {
    post([id, starred](FormulaStore& store) { return store.setStarred(id, starred); });
}

void FormulaLibrary::remove(qint64 id) {
    post([this, id](FormulaStore& store) {
        const std::optional<Entry> entry = store.remove(id);
        if (entry)
            emit removed(*entry);
        return entry.has_value() || store.lastErrorCode() == 0;
    });
}

void FormulaLibrary::restore(const Entry& entry) {
    post([entry](FormulaStore& store) { return store.restore(entry); });
}

void FormulaLibrary::clear() {
    post([](FormulaStore& store) { return store.clear(); });
}

void FormulaLibrary::storeThumbnail(const QString& latex, const QByteArray& png) {
    // A picture kept changes no row: the window already shows it (Thumbnails::drawn).
    post([latex, png](FormulaStore& store) { return store.storeThumbnail(latex, png); },
         Listing::Unchanged);
}

std::optional<Entry> FormulaLibrary::entry(qint64 id) {
    return openWithin(kOpeningWaitMs) ? reader_->entry(id) : std::nullopt;
}

QList<Entry> FormulaLibrary::find(QStringView query, Filter filter, int limit, Order order) {
    return openWithin(kOpeningWaitMs) ? reader_->find(query, filter, limit, order) : QList<Entry>();
}

QByteArray FormulaLibrary::thumbnail(const QString& latex) {
    return openWithin(kOpeningWaitMs) ? reader_->thumbnail(latex) : QByteArray();
}

qint64 FormulaLibrary::count() {
    return openWithin(kOpeningWaitMs) ? reader_->count() : 0;
}

bool FormulaLibrary::flush(int timeoutMs) {
    if (!writer_)
        return true;
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(writer_, [done] { done->release(); });
    return done->tryAcquire(1, timeoutMs);
}

} // namespace formulox::library
