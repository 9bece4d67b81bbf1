// Pictures of formulas carry their LaTeX: written into a PNG and an SVG, read back from them,
// from the clipboard's or a drag's formats and from a dropped file; anything else reads as no
// formula, and nothing malformed is trusted.
#include "export/picturesource.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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
    QCOMPARE(sourceInSvg(svgWithSource(kSvg, latex, u"words")), std::optional<QString>(latex));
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
    QCOMPARE(sourceInSvg(svg), std::nullopt);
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

QTEST_GUILESS_MAIN(TestPictureSource)
#include "tst_picturesource.moc"
