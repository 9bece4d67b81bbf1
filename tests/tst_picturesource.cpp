// Pictures of formulas carry their LaTeX: written into a PNG and an SVG, read back from them,
// from the clipboard's or a drag's formats and from a dropped file; anything else reads as no
// formula, and nothing malformed is trusted.
#include "export/picturesource.h"
#include "handedfiles.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace formulox::exporting;

namespace {

QByteArray smallPng() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// smallPng() with an iTXt chunk after its header: `keyword`, NUL, no compression, no language,
// no translated keyword, the text "x"; its CRC-32 as zlib's crc32() gives it.
QByteArray pngWithText(const QByteArray& keyword) {
    const QByteArray chunk = "iTXt" + keyword + QByteArray("\0\0\0\0\0x", 6);
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : chunk) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    QByteArray inserted;
    QDataStream out(&inserted, QIODevice::WriteOnly); // big-endian
    out << quint32(chunk.size() - 4);
    out.writeRawData(chunk.constData(), int(chunk.size()));
    out << (crc ^ 0xFFFFFFFFu);
    return smallPng().insert(33, inserted);
}

const QByteArray kSvg = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9pt\" height=\"6pt\" "
                        "viewBox=\"0 -500 750 500\"><g><path d=\"M0 0L1 1\"/></g></svg>\n";

} // namespace

class TestPictureSource : public QObject {
    Q_OBJECT
private slots:
    void sourceTravelsInBothFormats_data();
    void sourceTravelsInBothFormats();
    void pngStaysAPictureWithOneChunkMore();
    void svgGetsTitleDescriptionAndMetadata();
    void picturesWithoutASourceHaveNone_data();
    void picturesWithoutASourceHaveNone();
    void onlyTheLaTeXKeywordIsRead_data();
    void onlyTheLaTeXKeywordIsRead();
    void clipboardAndDropFormatsAreRead();
    void svgWithoutTheNameIsNotParsed();
    void svgIsReadToALimit_data();
    void svgIsReadToALimit();
    void overLimitPictureIsRefused();
    void fileThatIsNoFileIsRefused_data();
    void fileThatIsNoFileIsRefused();
    void largePngFileIsReadToItsFormula();
};

void TestPictureSource::sourceTravelsInBothFormats_data() {
    QTest::addColumn<QString>("latex");
    QTest::newRow("fraction") << QStringLiteral("\\frac{m_1 m_2}{r^2}");
    QTest::newRow("markup characters") << QStringLiteral("a<b & c>d \"q\" 'p'");
    QTest::newRow("beyond ASCII") << QStringLiteral("\u03B7 = 50\\% \u00B0 \U0001D400");
    QTest::newRow("lines") << QStringLiteral("\\begin{aligned}a&=b\\\\\nc&=d\\end{aligned}");
    QTest::newRow("empty") << QString();
}

void TestPictureSource::sourceTravelsInBothFormats() {
    QFETCH(QString, latex);
    QCOMPARE(sourceInPng(pngWithSource(smallPng(), latex)), std::optional<QString>(latex));
    QCOMPARE(sourceInSvg(svgWithSource(kSvg, latex, u"words")).latex,
             std::optional<QString>(latex));
}

void TestPictureSource::pngStaysAPictureWithOneChunkMore() {
    const QByteArray png = smallPng();
    const QByteArray carrying = pngWithSource(png, u"E=mc^2");
    // An iTXt chunk after the 8-byte signature and the 25-byte header chunk: length, type,
    // "LaTeX", NUL, no compression, no language, no translated keyword, the text, CRC.
    const QByteArray chunk = carrying.mid(33, 4 + 4 + 5 + 5 + 6 + 4);
    QCOMPARE(chunk.first(4), QByteArray("\0\0\0\x10", 4));
    QCOMPARE(chunk.mid(4, 4 + 5 + 5 + 6), QByteArray("iTXtLaTeX\0\0\0\0\0E=mc^2", 20));
    // The CRC-32 of type and data, as zlib's crc32() gives it.
    QCOMPARE(chunk.last(4), QByteArray::fromHex("f70f1179"));
    QCOMPARE(carrying.size(), png.size() + chunk.size());
    QImage read;
    QVERIFY(read.loadFromData(carrying, "PNG"));
    QCOMPARE(read.size(), QSize(3, 2));
    // Not a PNG: left as it is.
    QCOMPARE(pngWithSource("GIF89a", u"x"), QByteArray("GIF89a"));
}

void TestPictureSource::svgGetsTitleDescriptionAndMetadata() {
    const QByteArray carrying = svgWithSource(kSvg, u"x<1", u"x less than 1");
    QVERIFY2(carrying.contains("viewBox=\"0 -500 750 500\"><title>x less than 1</title>"
                               "<desc>x&lt;1</desc><metadata><latex "
                               "xmlns=\"urn:x-formulox:source\">x&lt;1</latex></metadata><g>"),
             carrying.constData());
    // Still an SVG: the same drawing after it.
    QVERIFY(carrying.endsWith("<g><path d=\"M0 0L1 1\"/></g></svg>\n"));
}

void TestPictureSource::picturesWithoutASourceHaveNone_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QByteArray>("svg");
    const QByteArray carrying = pngWithSource(smallPng(), u"x");
    QTest::newRow("plain pictures") << smallPng() << kSvg;
    QTest::newRow("nothing") << QByteArray() << QByteArray();
    QTest::newRow("cut short") << carrying.first(40) << svgWithSource(kSvg, u"x", u"x").first(200);
    // A chunk length that runs far past the end.
    QByteArray huge = carrying;
    huge.replace(33, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QTest::newRow("chunk longer than the file") << huge << QByteArray("<svg><metadata>");
    // Another program's text chunk, and an element of the same name in no namespace.
    QByteArray other = pngWithSource(smallPng(), u"x");
    other.replace(41, 5, "Title");
    QTest::newRow("other keyword, other namespace")
        << other
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><metadata><latex>x"
                      "</latex></metadata></svg>");
    // A document type with an entity that names a file is not read at all.
    QTest::newRow("entity naming a file")
        << QByteArray("\x89PNG\r\n\x1a\n", 8)
        << QByteArray("<!DOCTYPE svg [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><svg><metadata>"
                      "<latex xmlns=\"urn:x-formulox:source\">&e;</latex></metadata></svg>");
}

void TestPictureSource::picturesWithoutASourceHaveNone() {
    QFETCH(QByteArray, png);
    QFETCH(QByteArray, svg);
    QCOMPARE(sourceInPng(png), std::nullopt);
    const PictureSource read = sourceInSvg(svg);
    QCOMPARE(read.latex, std::nullopt);
    QCOMPARE(read.refusal, QString());
}

void TestPictureSource::onlyTheLaTeXKeywordIsRead_data() {
    QTest::addColumn<QByteArray>("keyword");
    QTest::addColumn<std::optional<QString>>("latex");
    QTest::newRow("LaTeX") << QByteArray("LaTeX") << std::optional<QString>(QStringLiteral("x"));
    QTest::newRow("longer by a letter") << QByteArray("LaTeXa") << std::optional<QString>();
    QTest::newRow("longer") << QByteArray("LaTeXfoo") << std::optional<QString>();
    QTest::newRow("shorter") << QByteArray("LaTe") << std::optional<QString>();
    QTest::newRow("another case") << QByteArray("latex") << std::optional<QString>();
}

// An iTXt chunk of another keyword is another program's, however it begins.
void TestPictureSource::onlyTheLaTeXKeywordIsRead() {
    QFETCH(QByteArray, keyword);
    QFETCH(std::optional<QString>, latex);
    const QByteArray png = pngWithText(keyword);
    // Made as Formulox makes it, but for the keyword.
    if (keyword == "LaTeX")
        QCOMPARE(png, pngWithSource(smallPng(), u"x"));
    QCOMPARE(sourceInPng(png), latex);
}

void TestPictureSource::clipboardAndDropFormatsAreRead() {
    QMimeData both;
    both.setData(QStringLiteral("image/png"), pngWithSource(smallPng(), u"a^2"));
    both.setData(QStringLiteral("image/svg+xml"), svgWithSource(kSvg, u"a^2", u"a squared"));
    PictureSource found = pictureSource(both);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::optional<QString>(QStringLiteral("a^2")));

    QMimeData plain;
    plain.setData(QStringLiteral("image/png"), smallPng());
    found = pictureSource(plain);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::nullopt);

    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    found = pictureSource(image);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::nullopt);

    QMimeData text;
    text.setText(QStringLiteral("x"));
    found = pictureSource(text);
    QVERIFY(!found.picture);

    // A picture file dropped from a file manager; other files are no pictures.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("formula.PNG"));
    const QString other = dir.filePath(QStringLiteral("notes.txt"));
    for (const auto& [path, bytes] : {std::pair{png, pngWithSource(smallPng(), u"\\vec{F}")},
                                      std::pair{other, QByteArray("x")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(png)});
    found = pictureSource(dropped);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::optional<QString>(QStringLiteral("\\vec{F}")));
    QMimeData notes;
    notes.setUrls({QUrl::fromLocalFile(other)});
    QVERIFY(!pictureSource(notes).picture);

    // Judged without reading: the formats and the file's name.
    QVERIFY(mayHoldPicture(both) && mayHoldPicture(plain) && mayHoldPicture(dropped));
    QVERIFY(!mayHoldPicture(text) && !mayHoldPicture(notes) && !mayHoldPicture(image));
}

namespace {

const QString kTooComplex = QStringLiteral(
    "Nothing was inserted: the picture has elements nested more than 256 deep, or more than "
    "100,000 elements, the most that is read.");
const QByteArray kLatex = "<metadata><latex xmlns=\"urn:x-formulox:source\">a^2</latex></metadata>";

QMimeData* fileLink(const QString& path) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

} // namespace

void TestPictureSource::svgIsReadToALimit_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("read");
    // The root, 253 groups, the metadata and the formula's element: 256 deep.
    QTest::newRow("256 deep") << "<svg>" + QByteArray("<g>").repeated(253) + kLatex << true;
    QTest::newRow("257 deep") << "<svg>" + QByteArray("<g>").repeated(254) + kLatex << false;
    QTest::newRow("a million groups never closed, then a formula")
        << "<svg>" + QByteArray("<g>").repeated(1'000'000) + kLatex << false;
    // The root, 99,997 groups, the metadata and the formula's element: 100,000 elements.
    QTest::newRow("100,000 elements")
        << "<svg>" + QByteArray("<g/>").repeated(99'997) + kLatex << true;
    QTest::newRow("100,001 elements")
        << "<svg>" + QByteArray("<g/>").repeated(99'998) + kLatex << false;
    QTest::newRow("the formula first, a million elements after")
        << "<svg>" + kLatex + QByteArray("<g>").repeated(1'000'000) << true;
}

void TestPictureSource::svgWithoutTheNameIsNotParsed() {
    // Nothing named "latex" in the namespace: no formula, however deep it nests.
    const QByteArray deep = "<svg>" + QByteArray("<g>").repeated(1'000'000);
    QCOMPARE(sourceInSvg(deep).refusal, QString());
    QCOMPARE(sourceInSvg(deep).latex, std::nullopt);
    // The name across the end of the reader's first piece of 65,536 bytes
    // ("latex" from byte 65,533 on), and far after the start.
    // An empty element, so that the name is there once.
    for (const qsizetype at : {65'522, 200'000}) {
        const QByteArray svg =
            "<svg>" + QByteArray(at - 5, ' ') +
            "<metadata><latex xmlns=\"urn:x-formulox:source\"/></metadata></svg>";
        QCOMPARE(sourceInSvg(svg).latex, std::optional<QString>(QString()));
    }
    // The name without the namespace is no formula either; nor read.
    QCOMPARE(sourceInSvg("<svg><desc>latex</desc>" + QByteArray("<g>").repeated(1000)).refusal,
             QString());
    QVERIFY(!sourceInSvg("<svg xmlns:f=\"urn:x-formulox:source\"><desc>latex</desc>" +
                         QByteArray("<g>").repeated(1000))
                 .refusal.isEmpty());
    // The namespace written with character references.
    QCOMPARE(sourceInSvg("<svg xmlns:f=\"&#117;rn:x-&#102;ormulox:source\"><metadata><f:latex>"
                         "a^2</f:latex></metadata></svg>")
                 .latex,
             std::optional<QString>(u"a^2"_qs));
    // In UTF-16 the bytes differ; such a picture is parsed all the same.
    const QString wide =
        QStringLiteral("<svg>") + QString::fromUtf8(kLatex) + QStringLiteral("</svg>");
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    QCOMPARE(sourceInSvg(utf16).latex, std::optional<QString>(u"a^2"_qs));
}

void TestPictureSource::svgIsReadToALimit() {
    QFETCH(QByteArray, svg);
    QFETCH(bool, read);
    const PictureSource found = sourceInSvg(svg);
    QCOMPARE(found.latex, read ? std::optional<QString>(u"a^2"_qs) : std::nullopt);
    QCOMPARE(found.refusal, read ? QString() : kTooComplex);
    // The same from the clipboard.
    QMimeData pasted;
    pasted.setData(QStringLiteral("image/svg+xml"), svg);
    QCOMPARE(pictureSource(pasted).refusal, found.refusal);
}

void TestPictureSource::overLimitPictureIsRefused() {
    QMimeData pasted;
    pasted.setData(QStringLiteral("image/svg+xml"), QByteArray((64 << 20) + 1, ' '));
    const PictureSource found = pictureSource(pasted);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::nullopt);
    QCOMPARE(found.refusal, QStringLiteral("Nothing was inserted: the picture is 67.1 MB, larger "
                                           "than 64 MB, the most that is read."));
    // A file as large is refused by its size, unread: it holds nothing but a hole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(formulox::testing::makeSparseFile(path, 100'000'000));
    const std::unique_ptr<QMimeData> link(fileLink(path));
    QCOMPARE(pictureSource(*link).refusal,
             QStringLiteral("Nothing was inserted: the picture is 100.0 MB, larger than 64 MB, "
                            "the most that is read."));
}

void TestPictureSource::fileThatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    const QString noFile = QStringLiteral("Nothing was inserted: \u201cformula.png\u201d is not a "
                                          "file that can be read, but a folder, a device or a "
                                          "pipe.");
    QTest::newRow("link to /dev/zero") << "zero" << noFile;
    QTest::newRow("FIFO") << "fifo" << noFile;
    QTest::newRow("folder") << "folder" << noFile;
    QTest::newRow("missing") << "missing"
                             << QStringLiteral("Nothing was inserted: \u201cformula.png\u201d "
                                               "could not be read: No such file or directory.");
}

void TestPictureSource::fileThatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.png"));
    if (kind != u"missing")
        QVERIFY(formulox::testing::makeNoFile(path, kind));
    const std::unique_ptr<QMimeData> link(fileLink(path));
    QVERIFY(mayHoldPicture(*link));
    const PictureSource found = pictureSource(*link);
    QVERIFY(found.picture);
    QCOMPARE(found.latex, std::nullopt);
    QCOMPARE(found.refusal, refusal);
}

void TestPictureSource::largePngFileIsReadToItsFormula() {
    // A formula's picture of 60 MB: the formula before the image data, read as in a small one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.png"));
    QByteArray png = pngWithSource(smallPng(), u"\\oint E\\cdot dA");
    const qsizetype idat = png.indexOf("IDAT") - 4;
    QByteArray large = png.first(idat);
    QByteArray data(60 << 20, 'z');
    QByteArray chunk("\x03\xc0\x00\x00IDAT", 8); // 60 MB of data, CRC not checked
    large += chunk + data + QByteArray(4, '\0') + png.sliced(idat);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(large), large.size());
    file.close();
    const std::unique_ptr<QMimeData> link(fileLink(path));
    QCOMPARE(pictureSource(*link).latex, std::optional<QString>(u"\\oint E\\cdot dA"_qs));
}

QTEST_GUILESS_MAIN(TestPictureSource)
#include "tst_picturesource.moc"
