#include "export/picturesource.h"

#include "platform/userfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>
#include <QXmlStreamReader>
#include <array>
#include <cstring>
#include <string_view>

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

// Calls `visit(type, dataAt, length)` for each chunk of a PNG of `size` bytes in order, while
// it returns true; false when it is no PNG or a chunk runs past its end. `read(at, count)`
// gives the picture's bytes: only the chunks' heads are read, and the data a visit asks for.
template <typename Read, typename Visit> bool forEachChunk(Read read, qint64 size, Visit visit) {
    if (read(0, kPngSignature.size()) != kPngSignature)
        return false;
    qint64 at = kPngSignature.size();
    while (at + 12 <= size) {
        const QByteArray head = read(at, 8);
        if (head.size() < 8)
            return false;
        const quint32 length = bigEndianAt(head, 0);
        if (length > quint64(size - at - 12))
            return false;
        if (!visit(QByteArrayView(head).sliced(4), at + 8, qint64(length)))
            return true;
        at += 12 + qint64(length);
    }
    return at == size;
}

// The bytes of `bytes` a chunk walk asks for.
auto readerOf(QByteArrayView bytes) {
    return [bytes](qint64 at, qint64 count) {
        return bytes.sliced(qsizetype(at), qsizetype(std::min(count, bytes.size() - at)))
            .toByteArray();
    };
}

template <typename Read> std::optional<QString> pngSource(Read read, qint64 size) {
    std::optional<QString> found;
    forEachChunk(read, size, [&found, &read](QByteArrayView type, qint64 at, qint64 length) {
        if (type == "IDAT" || type == "IEND")
            return false;
        if (type != "iTXt" || length < kKeyword.size() + 3)
            return true;
        const QByteArray data = read(at, length);
        if (data.size() != length || !data.startsWith(kKeyword) || data[kKeyword.size()] != '\0')
            return true;
        // Only uncompressed text is written, and read.
        if (data[kKeyword.size() + 1] != '\0')
            return true;
        QByteArrayView rest = QByteArrayView(data).sliced(kKeyword.size() + 3);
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

QString tooComplexSvgMessage() {
    return QCoreApplication::translate(
               "formulox", "Nothing was inserted: the picture has elements nested more than %1 "
                           "deep, or more than %2 elements, the most that is read.")
        .arg(kMaximumSvgDepth)
        .arg(QLocale::system().toString(kMaximumSvgElements));
}

QString tooLargeMessage(qint64 bytes) {
    return QCoreApplication::translate(
               "formulox", "Nothing was inserted: the picture is %1, larger than %2 MB, the most "
                           "that is read.")
        .arg(editor::byteCount(bytes))
        .arg(kMaximumPictureBytes >> 20);
}

// How much of an SVG is read at a time.
constexpr qint64 kSvgPiece = 1 << 16;

// Whether an SVG of `size` bytes may hold the formula's element. In an encoding that writes ASCII
// as ASCII (any without NUL bytes in its first characters) the element's name is written out in
// full, "latex", and its namespace too, unless with character references ("&#"). Only a picture
// that holds those bytes, as Formulox's do near their start, is parsed: parsing 50 MB of
// drawing takes a third of a second.
template <typename Read> bool mayHoldFormula(Read read, qint64 size) {
    const QByteArray start = read(0, 4);
    if (start.contains('\0') || start.startsWith("\xfe\xff") || start.startsWith("\xff\xfe"))
        return true;
    std::array<std::string_view, 3> wanted{"latex", "x-formulox:source", "&#"};
    std::array<bool, 3> found{};
    const qint64 overlap = qint64(wanted[1].size()) - 1;
    // The pieces overlap, so that bytes across two of them are found.
    for (qint64 at = 0; at < size; at += kSvgPiece - overlap) {
        const QByteArray piece = read(at, kSvgPiece);
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            found[k] = found[k] || ::memmem(piece.constData(), size_t(piece.size()),
                                            wanted[k].data(), wanted[k].size()) != nullptr;
        }
        if (found[0] && (found[1] || found[2]))
            return true;
    }
    return false;
}

// The formula an SVG of `size` bytes holds, read in pieces by `read(at, count)`. Reading stops as
// soon as the formula is found, or the elements nest or number beyond the limits, so a picture of
// Formulox's is read no further than its metadata.
template <typename Read> PictureSource svgSource(Read read, qint64 size) {
    PictureSource found;
    found.picture = true;
    if (!mayHoldFormula(read, size))
        return found;
    qint64 at = 0;
    const auto next = [&] {
        const QByteArray piece = read(at, kSvgPiece);
        at += piece.size();
        return piece;
    };
    // The stream reader neither loads external entities nor expands entities it is not given.
    QXmlStreamReader reader;
    int depth = 0;
    qint64 elements = 0;
    std::optional<QString> latex; // the text of the formula's element, while it is read
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            const QByteArray piece = next();
            if (piece.isEmpty())
                return found;
            reader.addData(piece);
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (latex)
                return found; // the formula's element holds only text
            if (++depth > kMaximumSvgDepth || ++elements > kMaximumSvgElements) {
                found.refusal = tooComplexSvgMessage();
                return found;
            }
            if (reader.name() == u"latex" && reader.namespaceUri() == kNamespace)
                latex.emplace();
            break;
        case QXmlStreamReader::Characters:
            if (latex)
                latex->append(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            if (latex) {
                found.latex = std::move(latex);
                return found;
            }
            --depth;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return found;
        default:
            break;
        }
    }
}

PictureSource fileSource(const QString& path) {
    const platform::UserFile file(path, kMaximumPictureBytes);
    const QString name = QFileInfo(path).fileName();
    PictureSource refused;
    refused.picture = true;
    switch (file.status()) {
    case platform::UserFile::Status::Open:
        break;
    case platform::UserFile::Status::NotAFile:
        refused.refusal = QCoreApplication::translate(
                              "formulox", "Nothing was inserted: \u201c%1\u201d is not a file "
                                          "that can be read, but a folder, a device or a pipe.")
                              .arg(name);
        return refused;
    case platform::UserFile::Status::TooLarge:
        refused.refusal = tooLargeMessage(file.size());
        return refused;
    case platform::UserFile::Status::Unreadable:
        refused.refusal =
            QCoreApplication::translate(
                "formulox", "Nothing was inserted: \u201c%1\u201d could not be read: %2.")
                .arg(name, file.problem());
        return refused;
    }
    const auto read = [&file](qint64 at, qint64 count) {
        return file.read(at, count).value_or(QByteArray());
    };
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return svgSource(read, file.size());
    PictureSource found;
    found.picture = true;
    found.latex = pngSource(read, file.size());
    return found;
}

} // namespace

QByteArray pngWithSource(const QByteArray& png, QStringView latex) {
    // iTXt: keyword, NUL, no compression (flag and method), no language tag or translated
    // keyword (each NUL-terminated), then the UTF-8 text.
    QByteArray chunk = "iTXt" + kKeyword.toByteArray();
    chunk.append('\0').append('\0').append('\0').append('\0').append('\0');
    chunk.append(latex.toUtf8());
    qsizetype afterHeader = -1;
    forEachChunk(readerOf(png), png.size(), [&](QByteArrayView type, qint64 at, qint64 length) {
        if (type == "IHDR")
            afterHeader = qsizetype(at + length + 4);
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
    return pngSource(readerOf(png), png.size());
}

PictureSource sourceInSvg(QByteArrayView svg) {
    return svgSource(readerOf(svg), svg.size());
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
    // The first formula found wins; without one, the first refusal says why.
    const auto take = [&found](PictureSource read) {
        found.picture = true;
        if (read.latex) {
            found.latex = std::move(read.latex);
            found.refusal.clear();
        } else if (found.refusal.isEmpty()) {
            found.refusal = std::move(read.refusal);
        }
    };
    for (const QStringView type : {kPngType, kSvgType}) {
        const QString format = type.toString();
        if (found.latex || !data.hasFormat(format))
            continue;
        const QByteArray bytes = data.data(format);
        PictureSource read;
        if (bytes.size() > kMaximumPictureBytes)
            read.refusal = tooLargeMessage(bytes.size());
        else if (type == kPngType)
            read.latex = sourceInPng(bytes);
        else
            read = sourceInSvg(bytes);
        take(std::move(read));
    }
    // A picture in a format of Qt's own, or one it converts to: a picture all the same.
    if (data.hasImage())
        found.picture = true;
    // A picture file dropped from a file manager.
    if (const QString path = pictureFile(data); !found.picture && !path.isEmpty())
        take(fileSource(path));
    return found;
}

editor::PictureReader pictureReader() {
    return {mayHoldPicture, pictureSource};
}

} // namespace formulox::exporting
