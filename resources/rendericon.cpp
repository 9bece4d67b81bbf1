// Renders the application icon's vector source to square PNG files, one per size, at build
// time:
//     formulox_rendericon SOURCE.svg OUTPUT_DIRECTORY SIZE...
// writes OUTPUT_DIRECTORY/SIZE.png for each SIZE.
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE.svg OUTPUT_DIRECTORY SIZE...\n", argv[0]);
        return 2;
    }
    // The SVG is parsed once, and each size below is rendered from the same renderer, filling the
    // whole square image.
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QByteArray(argv[i]).toInt(&ok);
        // A bad size such as "0" or "48px" stops the run with status 2; PNG files for earlier
        // sizes are already written.
        if (!ok || size <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to transparent where the SVG draws
        // nothing.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Painting is ended before saving, so all drawing is in the image.
        painter.end();
        // For example, size 48 writes OUTPUT_DIRECTORY/48.png.
        const QString file = output.filePath(QStringLiteral("%1.png").arg(size));
        if (!image.save(file)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
