/*
 * Keeps the user's settings in a hash read from an INI file on first use, and writes each change
 * on a pool of one thread. value(), setValue() and problemToTell() all call load() first. load()
 * checks the path with UserFile before QSettings reads it, and the state it settles on decides
 * whether later changes reach the disk. userSettings() holds one SettingsFile for the process in a
 * function-local static, and makes a new one when the configuration path changes.
 */
#include "platform/usersettings.h"

#include "platform/userfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace formulox::platform {
namespace {

// Whether `kept` (as set, or as read back from the file: text) and `wanted` say the same.
bool sameValue(const QVariant& kept, const QVariant& wanted) {
    // Two absent values match; an absent value and a present one never do.
    if (!kept.isValid() || !wanted.isValid())
        return kept.isValid() == wanted.isValid();
    if (kept == wanted)
        return true;
    // Compares as text because a value read back from the INI file is a string: a kept "true"
    // matches a wanted bool true, so setting it again writes nothing.
    return kept.canConvert<QString>() && wanted.canConvert<QString>() &&
           kept.toString() == wanted.toString();
}

QString userSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Formulox/Formulox.conf");
}

std::unique_ptr<SettingsFile>& processSettings() {
    static std::unique_ptr<SettingsFile> settings;
    return settings;
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {
    writer_.setMaxThreadCount(1);
}

SettingsFile::~SettingsFile() {
    finishWrites();
}

void SettingsFile::load() const {
    // Runs at most once, even when the file was refused; state_ and values_ are mutable so that
    // the const value() can load.
    if (state_ != State::Unread)
        return;
    // Opened without blocking, to learn what stands there before QSettings reads it.
    const UserFile file(path_, kMaxBytes);
    switch (file.status()) {
    case UserFile::Status::NotAFile:
        state_ = State::NotAFile;
        return;
    case UserFile::Status::TooLarge:
        state_ = State::TooLarge;
        return;
    case UserFile::Status::Open:
    // A missing file counts as Usable: QSettings then finds no keys, and the first setValue
    // creates the file.
    case UserFile::Status::Unreadable:
        break;
    }
    state_ = State::Usable;
    const QSettings settings(path_, QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values_.insert(key, settings.value(key));
}

QVariant SettingsFile::value(const QString& key, const QVariant& fallback) const {
    load();
    return values_.value(key, fallback);
}

void SettingsFile::setValue(const QString& key, const QVariant& value) {
    load();
    // In the NotAFile or TooLarge state the value is still kept in memory, so a change lasts until
    // quit without touching the disk.
    if (sameValue(values_.value(key), value))
        return;
    values_.insert(key, value);
    if (state_ != State::Usable)
        return;
    // The write runs later on the writer thread with copies of path, key and value, so it must
    // check again what stands at the path.
    writer_.start([path = path_, key, value] {
        // Whatever took the file's place since it was read is left as it is; a file gone is
        // made again.
        const bool regular = UserFile(path, kMaxBytes).status() == UserFile::Status::Open;
        if (!regular && QFileInfo::exists(path))
            return;
        QSettings(path, QSettings::IniFormat).setValue(key, value);
    });
}

QString SettingsFile::problemToTell() {
    load();
    if (state_ != State::TooLarge || told_)
        return {};
    told_ = true;
    return QCoreApplication::translate(
               "formulox",
               "The settings file %1 is far larger than Formulox's settings, so it was left as "
               "it is and not read. Formulox uses its usual settings, and what you change lasts "
               "until you quit.")
        .arg(path_);
}

void SettingsFile::finishWrites() {
    writer_.waitForDone();
}

SettingsFile& userSettings() {
    std::unique_ptr<SettingsFile>& settings = processSettings();
    const QString path = userSettingsPath();
    // The post routine is registered only with the first SettingsFile; resetting the pointer runs
    // the destructor, which waits for pending writes.
    if (!settings) {
        // Written before the application object goes.
        qAddPostRoutine([] { processSettings().reset(); });
    }
    // On a new path the old object is destroyed first, so its queued writes finish before the new
    // one exists.
    if (!settings || settings->path() != path)
        settings = std::make_unique<SettingsFile>(path);
    return *settings;
}

} // namespace formulox::platform
