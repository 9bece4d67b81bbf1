// The library's storage: every formula that left Formulox (copied, exported, dragged, saved),
// kept in an SQLite file through Qt SQL, one connection per thread that uses it.
//
// One row per LaTeX text: keeping a text that is already there merges the two, the later time
// winning and the use count going up. The LaTeX is indexed for full-text search by trigrams, so
// any piece of three characters or more is found where it stands (`\fra` finds `\frac{a}{b}`);
// shorter pieces are looked for by a plain scan. The newest come first, or, when asked, the
// starred ones before the rest.
//
// The file's schema version is SQLite's user_version; open() brings an older file forward
// through each migration step in turn, in one transaction. A file that cannot serve (not a
// database, damaged, from a newer Formulox, unreadable, or one that fails while it is brought
// forward) is moved aside under a name telling why and when, and a fresh library takes its
// place; where the folder cannot hold one, the library lives in memory for this session. A
// file that is sound but cannot be used now (read-only, busy past every wait, an I/O error)
// is left where it is, and the library lives in memory too (what it keeps can wait beside the
// file: library/pending.h). The user is told once, in the words of `Opened::problem`, and of
// lastError(): never SQLite's own text.
#pragma once

#include "export/departure.h"
#include "library/pending.h"
#include "library/schema.h"
#include "preview/previewprotocol.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::library {

// How a formula left, by its name in the library's database, and back; nullopt for a name no
// Formulox wrote.
QStringView departureName(Departure how);
std::optional<Departure> departureNamed(QStringView name);

// The rows find() lists hold a formula of more than this many characters by its start alone:
// one so long is not typeset (the preview's limit), and is shown by its start and length.
inline constexpr qsizetype kListedLength = preview::kMaxPreviewLength;

struct Entry {
    qint64 id = 0;
    // The LaTeX, whole; or, in a row find() lists, its first kListedLength characters.
    QString latex;
    qint64 lastUsedMs = 0; // milliseconds since the epoch, UTC
    int uses = 0;
    Departure how = Departure::LaTeX;
    bool starred = false;
    // For an entry that holds the start of its LaTeX only, the whole one's length in
    // characters; -1 when `latex` is whole.
    qint64 length = -1;

    bool isWhole() const { return length < 0; }
    friend bool operator==(const Entry& a, const Entry& b) {
        return a.id == b.id && a.latex == b.latex && a.lastUsedMs == b.lastUsedMs &&
               a.uses == b.uses && a.how == b.how && a.starred == b.starred && a.length == b.length;
    }
};

enum class Filter { All, Starred };
// The newest first, or the starred ones first and then the newest.
enum class Order { Newest, StarredFirst };

// What open() made of a location.
struct Opened {
    bool ok = false;
    // Where the library lives now: the file asked for, or an in-memory database's name.
    QString location;
    bool inMemory = false;
    // For the user, in words; empty when the file opened as it was.
    QString problem;
    // Where the file that could not serve was moved; empty when it was left in place.
    QString movedTo;
};

class FormulaStore {
public:
    // Waits this long for another connection's write lock before a statement gives up.
    explicit FormulaStore(int busyTimeoutMs = 5000);
    ~FormulaStore();
    FormulaStore(const FormulaStore&) = delete;
    FormulaStore& operator=(const FormulaStore&) = delete;

    // Opens the file at `path`, creating or bringing it forward, or, failing that, a fresh
    // library as described above.
    Opened open(const QString& path);
    // Joins a library another FormulaStore of this process opened (its `Opened::location`):
    // no migration, no moving aside.
    bool attach(const Opened& opened);
    bool isOpen() const;

    // Each write returns false when the database refused it, with the reason in lastError().
    // Keeps `latex`, left as `how` at `atMs`: merged with an equal text already kept.
    bool add(const QString& latex, Departure how, qint64 atMs);
    // Keeps every one of `kept` as add() does, all or none.
    bool addAll(const QList<Kept>& kept);
    bool setStarred(qint64 id, bool starred);
    // Deletes the formula and its picture; the entry, for restore(), or nullopt.
    std::optional<Entry> remove(qint64 id);
    // Puts a deleted entry back as it was (merged, should its text have been kept meanwhile).
    bool restore(const Entry& entry);
    // Deletes every formula and picture.
    bool clear();

    // The formulas whose LaTeX holds every whitespace-separated piece of `query` (all of them
    // for an empty query), in `order`; at most `limit`. A long one is held by its start alone
    // (Entry): entry() gives it whole.
    QList<Entry> find(QStringView query, Filter filter = Filter::All, int limit = 200,
                      Order order = Order::Newest) const;
    std::optional<Entry> entry(qint64 id) const;
    qint64 count() const;

    // The picture drawn of a formula's text, kept beside it; empty until one is stored.
    QByteArray thumbnail(const QString& latex) const;
    bool storeThumbnail(const QString& latex, const QByteArray& png);

    // SQLite's own check of the file: "ok" when it is sound.
    QString integrityCheck() const;
    int schemaVersion() const;
    // SQLite's result code and message of the last failure.
    int lastErrorCode() const { return lastErrorCode_; }
    const QString& lastError() const { return lastError_; }

private:
    bool connect(const QString& location, bool uri);
    bool configure();
    bool migrate();
    // Runs `sql` (no results wanted); records a failure.
    bool exec(const QString& sql) const;
    // Whether more formulas (those meeting `condition`, SQL, or all) are kept than a search
    // reads in order first: else that reading found every one there is.
    bool beyondNewest(const QString& condition) const;
    void close();
    // Rolls the transaction back, keeping the failure that called for it; false.
    bool rollBack();
    // Copies what can be read of the library file at `path` into this one (in memory).
    void copyReadable(const QString& path);

    QString connectionName_;
    int busyTimeoutMs_;
    // Notes `error` as the last one and returns false.
    bool failed(const QSqlError& error) const;
    mutable int lastErrorCode_ = 0;
    mutable QString lastError_;
};

} // namespace formulox::library
