#include "export/picturesource.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QXmlStreamReader>
#include <array>

namespace formulox::exporting {
namespace {

constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr QByteArrayView kKeyword("LaTeX");
constexpr QStringView kNamespace = u"urn:x-formulox:source";

// PNG's CRC-32 (ISO 3309), over a chunk's type and data.
quint32 crc32(QByteArrayView bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

quint32 bigEndianAt(QByteArrayView bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Calls `visit(type, data)` for each chunk of `png` in order, while it returns true; false when
// `png` is no PNG or a chunk runs past its end.
template <typename Visit> bool forEachChunk(QByteArrayView png, Visit visit) {
    if (!png.startsWith(kPngSignature))
        return false;
    qsizetype at = kPngSignature.size();
    while (at + 12 <= png.size()) {
        const quint32 length = bigEndianAt(png, at);
        if (length > quint32(png.size() - at - 12))
            return false;
        const QByteArrayView type = png.sliced(at + 4, 4);
        const QByteArrayView data = png.sliced(at + 8, qsizetype(length));
        if (!visit(type, data, at + 12 + qsizetype(length)))
            return true;
        at += 12 + qsizetype(length);
    }
    return at == png.size();
}

std::optional<QString> fileSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumPictureBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? sourceInSvg(bytes)
                                                                      : sourceInPng(bytes);
}

} // namespace

QByteArray pngWithSource(const QByteArray& png, QStringView latex) {
    // iTXt: keyword, NUL, no compression (flag and method), no language tag or translated
    // keyword (each NUL-terminated), then the UTF-8 text.
    QByteArray chunk = "iTXt" + kKeyword.toByteArray();
    chunk.append('\0').append('\0').append('\0').append('\0').append('\0');
    chunk.append(latex.toUtf8());
    qsizetype afterHeader = -1;
    forEachChunk(png, [&](QByteArrayView type, QByteArrayView, qsizetype end) {
        if (type == "IHDR")
            afterHeader = end;
        return false;
    });
    if (afterHeader < 0)
        return png;
    QByteArray inserted;
    appendBigEndian(inserted, quint32(chunk.size() - 4));
    inserted.append(chunk);
    appendBigEndian(inserted, crc32(chunk));
    QByteArray result = png;
    result.insert(afterHeader, inserted);
    return result;
}

QByteArray svgWithSource(const QByteArray& svg, QStringView latex, QStringView words) {
    const qsizetype root = svg.indexOf("<svg");
    const qsizetype rootEnd = root < 0 ? -1 : svg.indexOf('>', root);
    if (rootEnd < 0 || svg.at(rootEnd - 1) == '/')
        return svg;
    const QString source = latex.toString().toHtmlEscaped();
    const QString inserted =
        QStringLiteral("<title>%1</title><desc>%2</desc><metadata><latex xmlns=\"%3\">%2</latex>"
                       "</metadata>")
            .arg(words.toString().toHtmlEscaped(), source, kNamespace);
    QByteArray result = svg;
    result.insert(rootEnd + 1, inserted.toUtf8());
    return result;
}

std::optional<QString> sourceInPng(QByteArrayView png) {
    std::optional<QString> found;
    forEachChunk(png, [&found](QByteArrayView type, QByteArrayView data, qsizetype) {
        if (type == "IDAT" || type == "IEND")
            return false;
        if (type != "iTXt" || !data.startsWith(kKeyword) || data.size() < kKeyword.size() + 3 ||
            data[kKeyword.size()] != '\0')
            return true;
        // Only uncompressed text is written, and read.
        if (data[kKeyword.size() + 1] != '\0')
            return true;
        QByteArrayView rest = data.sliced(kKeyword.size() + 3);
        for (int field = 0; field < 2; ++field) { // language tag, translated keyword
            const qsizetype end = rest.indexOf('\0');
            if (end < 0)
                return true;
            rest = rest.sliced(end + 1);
        }
        found = QString::fromUtf8(rest);
        return false;
    });
    return found;
}

std::optional<QString> sourceInSvg(QByteArrayView svg) {
    // The stream reader neither loads external entities nor expands entities it is not given.
    QXmlStreamReader reader(svg.toByteArray());
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return std::nullopt;
        if (reader.isStartElement() && reader.name() == u"latex" &&
            reader.namespaceUri() == kNamespace) {
            QString latex = reader.readElementText();
            if (reader.hasError())
                return std::nullopt;
            return latex;
        }
    }
    return std::nullopt;
}

namespace {

// The one local picture file `data` offers, or an empty path.
QString pictureFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    const bool picture = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
                         path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    return picture ? path : QString();
}

} // namespace

bool mayHoldPicture(const QMimeData& data) {
    return data.hasFormat(kPngType.toString()) || data.hasFormat(kSvgType.toString()) ||
           !pictureFile(data).isEmpty();
}

PictureSource pictureSource(const QMimeData& data) {
    PictureSource found;
    const auto read = [&found](std::optional<QString> latex) {
        found.picture = true;
        if (!found.latex)
            found.latex = std::move(latex);
    };
    for (const QStringView type : {kPngType, kSvgType}) {
        const QString format = type.toString();
        if (!data.hasFormat(format))
            continue;
        const QByteArray bytes = data.data(format);
        if (bytes.size() > kMaximumPictureBytes) {
            found.picture = true;
            continue;
        }
        read(type == kPngType ? sourceInPng(bytes) : sourceInSvg(bytes));
    }
    // A picture in a format of Qt's own, or one it converts to: a picture all the same.
    if (data.hasImage())
        found.picture = true;
    // A picture file dropped from a file manager.
    if (const QString path = pictureFile(data); !found.picture && !path.isEmpty())
        read(fileSource(path));
    return found;
}

editor::PictureReader pictureReader() {
    return {mayHoldPicture, pictureSource};
}

} // namespace formulox::exporting
