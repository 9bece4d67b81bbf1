// Writing a file so that a failure never destroys what was there: a new file, a replaced one,
// a write that fails partway (the file-size limit stands in for a full disk), a missing folder
// and a folder in the way; and a power cut at any point of the writing, played over the system
// calls it makes.
#include "filesizelimit.h"
#include "platform/filewriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using formulox::platform::FileCalls;
using formulox::platform::writeFileSafely;

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void put(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// A system call the writer made, on the file (or folder) it names by its inode.
struct Call {
    enum Kind { Write, SyncFile, SyncFolder, Rename } kind;
    ino_t inode;
    QByteArray bytes; // written
};

// The calls made through the recording ones below, in order.
std::vector<Call> recorded;

ssize_t recordingWrite(int fd, const void* bytes, size_t count) {
    struct stat file {};
    ::fstat(fd, &file);
    const ssize_t written = ::write(fd, bytes, count);
    if (written > 0)
        recorded.push_back(
            {Call::Write, file.st_ino, QByteArray(static_cast<const char*>(bytes), written)});
    return written;
}

// Not passed on: what reached the disk is for the power cut below to say.
int recordingFsync(int fd) {
    struct stat file {};
    ::fstat(fd, &file);
    recorded.push_back(
        {S_ISDIR(file.st_mode) ? Call::SyncFolder : Call::SyncFile, file.st_ino, {}});
    return 0;
}

int recordingRename(const char* from, const char* to) {
    struct stat file {};
    if (::stat(from, &file) != 0)
        return -1;
    recorded.push_back({Call::Rename, file.st_ino, {}});
    return ::rename(from, to);
}

const FileCalls kRecordingCalls = {recordingWrite, recordingFsync, recordingRename};

// What the one file renamed to could hold after a power cut once the first `made` calls were
// made (nullopt: no file), when it held `before` as the file `inode` (0: none). Bytes reach
// the disk only when their file is synced, the rest being lost; a rename may reach it at once,
// and surely does once its folder is synced.
QList<std::optional<QByteArray>> afterPowerCut(std::size_t made, ino_t inode,
                                               const std::optional<QByteArray>& before) {
    QHash<ino_t, QByteArray> written;
    QHash<ino_t, QByteArray> synced;
    ino_t named = inode;
    std::optional<ino_t> renamed;
    for (std::size_t i = 0; i < made; ++i) {
        const Call& call = recorded[i];
        switch (call.kind) {
        case Call::Write:
            written[call.inode] += call.bytes;
            break;
        case Call::SyncFile:
            synced[call.inode] = written.value(call.inode);
            break;
        case Call::Rename:
            renamed = call.inode;
            break;
        case Call::SyncFolder:
            if (renamed)
                named = *renamed;
            renamed.reset();
            break;
        }
    }
    const auto holding = [&](ino_t file) -> std::optional<QByteArray> {
        if (file == inode)
            return before;
        return synced.value(file);
    };
    QList<std::optional<QByteArray>> could{holding(named)};
    if (renamed)
        could << holding(*renamed);
    return could;
}

QString described(const std::optional<QByteArray>& contents) {
    return contents ? QStringLiteral("%1 bytes").arg(contents->size()) : QStringLiteral("no file");
}

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT
private slots:
    void writesANewFile();
    void replacesAFileKeepingItsPermissions();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void missingFolderOrAFolderInTheWayIsNamed();
    void powerCutLeavesTheOldFileOrTheNew_data();
    void powerCutLeavesTheOldFileOrTheNew();
};

void TestFileWriter::writesANewFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.svg"));
    QCOMPARE(writeFileSafely(path, "<svg/>"), QString());
    QCOMPARE(contentsOf(path), QByteArray("<svg/>"));
    QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"formula.svg"});
}

void TestFileWriter::replacesAFileKeepingItsPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.png"));
    put(path, QByteArray(5000, 'o'));
    const auto privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(path, privateFile));
    QCOMPARE(writeFileSafely(path, "new"), QString());
    QCOMPARE(contentsOf(path), QByteArray("new"));
    QCOMPARE(QFile::permissions(path), privateFile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"formula.png"});
}

void TestFileWriter::failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<int>("size");
    // Smaller than the write buffer, the failure shows only when the buffer is flushed.
    QTest::newRow("small, buffered") << 2000;
    QTest::newRow("large, written at once") << 200000;
}

void TestFileWriter::failedWriteLeavesTheOldFile() {
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("keep.png"));
    put(kept, QByteArray(2000, 'k'));
    const QString fresh = dir.filePath(QStringLiteral("fresh.png"));
    QString replacing;
    QString creating;
    {
        const formulox::testing::FileSizeLimit limit(1000);
        replacing = writeFileSafely(kept, QByteArray(size, 'n'));
        creating = writeFileSafely(fresh, QByteArray(size, 'n'));
    }
    QCOMPARE(replacing, QStringLiteral("File too large"));
    QCOMPARE(creating, QStringLiteral("File too large"));
    QCOMPARE(contentsOf(kept), QByteArray(2000, 'k'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.png"});
}

void TestFileWriter::missingFolderOrAFolderInTheWayIsNamed() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone"));
    QCOMPARE(writeFileSafely(missing + QStringLiteral("/f.png"), "x"),
             QStringLiteral("the folder %1 does not exist").arg(missing));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("f.png")));
    const QString folder = dir.filePath(QStringLiteral("f.png"));
    QCOMPARE(writeFileSafely(folder, "x"), QStringLiteral("%1 is a folder").arg(folder));
    QVERIFY(QDir(folder).isEmpty());
}

void TestFileWriter::powerCutLeavesTheOldFileOrTheNew_data() {
    QTest::addColumn<std::optional<QByteArray>>("before");
    QTest::newRow("replaced") << std::optional<QByteArray>(QByteArray(3000, 'o'));
    QTest::newRow("new") << std::optional<QByteArray>();
}

void TestFileWriter::powerCutLeavesTheOldFileOrTheNew() {
    QFETCH(std::optional<QByteArray>, before);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.png"));
    struct stat old {};
    if (before) {
        put(path, *before);
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &old), 0);
    }
    const QByteArray data(5000, 'n');
    recorded.clear();
    QCOMPARE(writeFileSafely(path, data, kRecordingCalls), QString());
    QCOMPARE(contentsOf(path), data);
    for (std::size_t made = 0; made <= recorded.size(); ++made) {
        for (const std::optional<QByteArray>& held : afterPowerCut(made, old.st_ino, before))
            QVERIFY2(held == before || held == data,
                     qPrintable(QStringLiteral("a power cut after %1 of %2 calls leaves %3")
                                    .arg(made)
                                    .arg(recorded.size())
                                    .arg(described(held))));
    }
    // Once written, the file is on the disk.
    QCOMPARE(afterPowerCut(recorded.size(), old.st_ino, before),
             QList<std::optional<QByteArray>>{data});
    // The calls that make it so, in order.
    QList<Call::Kind> kinds;
    for (const Call& call : recorded)
        kinds << call.kind;
    QCOMPARE(kinds,
             (QList<Call::Kind>{Call::Write, Call::SyncFile, Call::Rename, Call::SyncFolder}));
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_filewriter.moc"
