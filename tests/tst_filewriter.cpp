// Writing a file so that a failure never destroys what was there: a new file, a replaced one,
// a write that fails partway (the file-size limit stands in for a full disk), a missing folder
// and a folder in the way.
#include "filesizelimit.h"
#include "platform/filewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT
private slots:
    void writesANewFile();
    void replacesAFileKeepingItsPermissions();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void missingFolderOrAFolderInTheWayIsNamed();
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

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_filewriter.moc"
