// Reading a file the user handed in: a regular file is read, within its limit, through a link
// too; a device, a FIFO without a writer and a folder are refused at once, without a read; a
// file over the limit is refused by its size, and one that grows past it while read is too.
#include "handedfiles.h"
#include "platform/userfile.h"

#include <QTemporaryDir>
#include <QTest>

using formulox::platform::UserFile;
using formulox::testing::makeNoFile;
using formulox::testing::makeSparseFile;

namespace {

// Tests UserFile, which opens a path against a byte limit and reports a Status, while readAll and
// read(offset, length) return nullopt whenever the file may not be read. Each test makes a file in
// a QTemporaryDir with put, makeSparseFile or makeNoFile, builds a UserFile and checks its status,
// size, problem and reads. The limit used here is 64 << 20 = 67,108,864 bytes.
constexpr qint64 kLimit = 64 << 20;

// QVERIFY and QCOMPARE return only from put itself, so a failed write is reported but the calling
// test goes on.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Carries the status and bytes out of the thread that opened the file, so they can be checked on
// the test's thread.
struct Opened {
    UserFile::Status status;
    std::optional<QByteArray> bytes;
};

} // namespace

class TestUserFile : public QObject {
    Q_OBJECT
private slots:
    void regularFileIsRead();
    void linkToARegularFileIsRead();
    void notAFileIsRefusedAtOnce_data();
    void notAFileIsRefusedAtOnce();
    void overTheLimitIsRefusedUnread();
    void exactlyAtTheLimitIsRead();
    void growingPastTheLimitIsRefused();
    void missingFileSaysWhy();
    void partsAreReadWithinTheFile();
};

void TestUserFile::regularFileIsRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    put(path, "\x89PNG and more");
    const UserFile file(path, kLimit);
    QCOMPARE(file.status(), UserFile::Status::Open);
    // One byte \x89 plus the twelve of "PNG and more" gives 13.
    QCOMPARE(file.size(), 13);
    QCOMPARE(file.readAll(), std::optional<QByteArray>("\x89PNG and more"));
}

void TestUserFile::linkToARegularFileIsRead() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.svg"));
    put(target, "<svg/>");
    const QString link = dir.filePath(QStringLiteral("link.svg"));
    QVERIFY(QFile::link(target, link));
    const UserFile file(link, kLimit);
    QCOMPARE(file.status(), UserFile::Status::Open);
    QCOMPARE(file.readAll(), std::optional<QByteArray>("<svg/>"));
}

void TestUserFile::notAFileIsRefusedAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestUserFile::notAFileIsRefusedAtOnce() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.png"));
    QVERIFY(makeNoFile(path, kind));
    // An empty result is read by the check below as the open or the read not having returned.
    const std::optional<Opened> opened = formulox::testing::onOwnThread([path] {
        const UserFile file(path, kLimit);
        return Opened{file.status(), file.readAll()};
    });
    QVERIFY2(opened, "the open or the read did not return");
    QCOMPARE(opened->status, UserFile::Status::NotAFile);
    QCOMPARE(opened->bytes, std::nullopt);
}

void TestUserFile::overTheLimitIsRefusedUnread() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    // 100 << 20 = 104,857,600 bytes is above kLimit, so the status is TooLarge, yet size() still
    // reports the full length.
    QVERIFY(makeSparseFile(path, 100 << 20));
    const UserFile file(path, kLimit);
    QCOMPARE(file.status(), UserFile::Status::TooLarge);
    QCOMPARE(file.size(), 100 << 20);
    QCOMPARE(file.readAll(), std::nullopt);
    QCOMPARE(file.read(0, 8), std::nullopt);
}

void TestUserFile::exactlyAtTheLimitIsRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limit.png"));
    QVERIFY(makeSparseFile(path, 1000));
    // The limit is inclusive: 1000 bytes are Open at a limit of 1000 and TooLarge at 999. The
    // sparse file reads back as 1000 zero bytes.
    const UserFile atLimit(path, 1000);
    QCOMPARE(atLimit.status(), UserFile::Status::Open);
    QCOMPARE(atLimit.readAll(), std::optional<QByteArray>(QByteArray(1000, '\0')));
    const UserFile oneOver(path, 999);
    QCOMPARE(oneOver.status(), UserFile::Status::TooLarge);
}

void TestUserFile::growingPastTheLimitIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growing.svg"));
    put(path, QByteArray(10, 'a'));
    // The status is set once, at construction, as Open; readAll checks the size again on each
    // call.
    const UserFile file(path, 12);
    QCOMPARE(file.status(), UserFile::Status::Open);
    QFile more(path);
    QVERIFY(more.open(QIODevice::Append));
    more.write("bb");
    more.flush();
    // Twelve bytes now: still within the limit.
    QCOMPARE(file.readAll(), std::optional<QByteArray>("aaaaaaaaaabb"));
    more.write("c");
    more.flush();
    // Thirteen bytes now, one past the limit of 12.
    QCOMPARE(file.readAll(), std::nullopt);
    // A part is read up to the limit, never past it.
    QCOMPARE(file.read(8, 100), std::optional<QByteArray>("aabb"));
}

void TestUserFile::missingFileSaysWhy() {
    QTemporaryDir dir;
    const UserFile file(dir.filePath(QStringLiteral("gone.png")), kLimit);
    QCOMPARE(file.status(), UserFile::Status::Unreadable);
    // problem() carries the system's text for a path that does not exist.
    QCOMPARE(file.problem(), QStringLiteral("No such file or directory"));
    QCOMPARE(file.readAll(), std::nullopt);
}

void TestUserFile::partsAreReadWithinTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.png"));
    put(path, "0123456789");
    const UserFile file(path, kLimit);
    QCOMPARE(file.read(2, 3), std::optional<QByteArray>("234"));
    // Only two bytes follow offset 8 in the ten-byte file, so the part is cut short rather than
    // refused.
    QCOMPARE(file.read(8, 5), std::optional<QByteArray>("89"));
    // An offset past the end gives an empty array, not nullopt.
    QCOMPARE(file.read(20, 5), std::optional<QByteArray>(""));
}

QTEST_GUILESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
