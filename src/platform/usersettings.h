// The user's settings file, shared by whatever keeps a setting: Formulox.conf in the
// Formulox folder of the configuration location, in QSettings' INI format.
//
// The file is read once, when a setting is first wanted, and kept in memory; a change is kept
// there at once and written to the file on a thread of its own, in the order made, through a
// temporary file that replaces the old one (QSettings' own writing), so the file is never left
// half written. A value set to what is kept already writes nothing. Formulox writes a few kB:
// a file of more than kMaxBytes is not a settings file Formulox could have written, and is
// neither read (that would hold the window) nor written (that would lose it); the defaults
// serve, and problemToTell() says so. Nor is anything read or written while something other than a
// regular file stands in the file's place: reading a FIFO or a device would block the window,
// and writing would replace it.
#pragma once

#include <QHash>
#include <QString>
#include <QThreadPool>
#include <QVariant>

namespace formulox::platform {

class SettingsFile {
public:
    static constexpr qint64 kMaxBytes = 1 << 20;

    explicit SettingsFile(QString path);
    // Finishes the writes asked for so far.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const QString& path() const { return path_; }
    // The value kept under `key`, or `fallback` when none is (or the file is not read).
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // Keeps `value` under `key`, and writes it to the file unless it is kept already.
    void setValue(const QString& key, const QVariant& value);
    // Why the file is left alone, in words for the user, the first time it is asked: empty
    // afterwards, and when the file serves.
    QString problemToTell();
    // Waits for every write asked for so far.
    void finishWrites();

private:
    enum class State { Unread, Usable, NotAFile, TooLarge };
    // Reads the file unless it was read.
    void load() const;

    QString path_;
    mutable State state_ = State::Unread;
    mutable QHash<QString, QVariant> values_;
    bool told_ = false;
    // One thread, so that writes go in the order they were asked for.
    QThreadPool writer_;
};

// The user's settings: one for the process, made when first wanted (again should the
// configuration location change), its writes finished as the application ends.
SettingsFile& userSettings();

} // namespace formulox::platform
