// The settings file: a value set to what is kept writes nothing; a change is written in the
// background, in the order made, while the caller goes on; a file far larger than Formulox
// writes is neither read nor written, and the user is told once; a FIFO in its place is left
// alone without blocking.
#include "platform/usersettings.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using formulox::platform::SettingsFile;

namespace {

// What identifies one version of a file: a rewrite replaces it with a new one.
struct Version {
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const Version& a, const Version& b) {
        return a.inode == b.inode && a.modifiedNs == b.modifiedNs;
    }
};

Version versionOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QVariant inFile(const QString& path, const QString& key) {
    return QSettings(path, QSettings::IniFormat).value(key);
}

} // namespace

class TestUserSettings : public QObject {
    Q_OBJECT
private slots:
    void valueKeptAlreadyWritesNothing();
    void changesAreWrittenInTheBackgroundInOrder();
    void hugeFileIsNeitherReadNorWritten();
    void fifoIsLeftAlone();
};

void TestUserSettings::valueKeptAlreadyWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Formulox.conf"));
    put(path, "[preview]\nshown=true\nzoom=1.5\n");
    const Version before = versionOf(path);
    {
        SettingsFile settings(path);
        QCOMPARE(settings.value(QStringLiteral("preview/shown")).toBool(), true);
        settings.setValue(QStringLiteral("preview/shown"), true);
        settings.setValue(QStringLiteral("preview/zoom"), 1.5);
        settings.finishWrites();
        QVERIFY(versionOf(path) == before);
        QCOMPARE(bytesOf(path), QByteArray("[preview]\nshown=true\nzoom=1.5\n"));
        // A change is written.
        settings.setValue(QStringLiteral("preview/shown"), false);
        settings.finishWrites();
        QVERIFY(!(versionOf(path) == before));
        QCOMPARE(inFile(path, QStringLiteral("preview/shown")).toBool(), false);
        // Set back again to what the file now holds: nothing more.
        const Version changed = versionOf(path);
        settings.setValue(QStringLiteral("preview/shown"), false);
        settings.finishWrites();
        QVERIFY(versionOf(path) == changed);
    }
}

void TestUserSettings::changesAreWrittenInTheBackgroundInOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Formulox.conf"));
    SettingsFile settings(path);
    QCOMPARE(settings.value(QStringLiteral("library/keep"), true).toBool(), true);
    // While another writer holds the file's lock, every write waits; the caller does not.
    QLockFile lock(path + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock(0));
    for (int zoom = 1; zoom <= 20; ++zoom)
        settings.setValue(QStringLiteral("preview/zoom"), zoom);
    settings.setValue(QStringLiteral("library/keep"), false);
    // Kept at once for whoever asks.
    QCOMPARE(settings.value(QStringLiteral("preview/zoom")).toInt(), 20);
    QVERIFY(!QFile::exists(path));
    lock.unlock();
    settings.finishWrites();
    QCOMPARE(inFile(path, QStringLiteral("preview/zoom")).toInt(), 20);
    QCOMPARE(inFile(path, QStringLiteral("library/keep")).toBool(), false);
    // Read back by the next session.
    QCOMPARE(SettingsFile(path).value(QStringLiteral("preview/zoom")).toInt(), 20);
}

void TestUserSettings::hugeFileIsNeitherReadNorWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Formulox.conf"));
    // Well-formed, and showing the preview, but 2 MB: no settings file Formulox writes.
    const QByteArray bytes =
        "[preview]\nshown=true\n[filler]\nx=" + QByteArray(2 << 20, 'x') + '\n';
    put(path, bytes);
    const Version before = versionOf(path);
    SettingsFile settings(path);
    QCOMPARE(settings.value(QStringLiteral("preview/shown"), false).toBool(), false);
    const QString words = settings.problemToTell();
    QVERIFY2(words.contains(path) && words.contains(QStringLiteral("not read")), qPrintable(words));
    QCOMPARE(settings.problemToTell(), QString());
    // A change lasts for the session, and leaves the file as it was.
    settings.setValue(QStringLiteral("preview/shown"), true);
    QCOMPARE(settings.value(QStringLiteral("preview/shown"), false).toBool(), true);
    settings.finishWrites();
    QVERIFY(versionOf(path) == before);
    QCOMPARE(bytesOf(path), bytes);
    // Just under the limit, a file is read, and nothing is said.
    const QString large = dir.filePath(QStringLiteral("large.conf"));
    put(large, "[preview]\nshown=true\n[filler]\nx=" + QByteArray(1'000'000, 'x') + '\n');
    SettingsFile read(large);
    QCOMPARE(read.value(QStringLiteral("preview/shown"), false).toBool(), true);
    QCOMPARE(read.problemToTell(), QString());
}

void TestUserSettings::fifoIsLeftAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Formulox.conf"));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    SettingsFile settings(path);
    // Reading the FIFO would wait for a writer for ever.
    QCOMPARE(settings.value(QStringLiteral("preview/shown"), false).toBool(), false);
    settings.setValue(QStringLiteral("preview/shown"), true);
    settings.finishWrites();
    struct stat info {};
    QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QCOMPARE(settings.problemToTell(), QString());
}

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
