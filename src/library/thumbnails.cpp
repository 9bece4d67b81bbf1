#include "library/thumbnails.h"

#include "library/formulalibrary.h"
#include "preview/formulaexport.h"
#include "preview/picturesource.h"
#include "preview/previewclient.h"
#include "preview/previewprotocol.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QMimeData>
#include <QPromise>
#include <QThreadPool>
#include <memory>

namespace formulox::library {
namespace {

// The picture of `latex`, typeset as MathJax's `svg`, drawn as Copy as Image draws it and made
// small: a PNG, or empty when it cannot be drawn.
QByteArray smallPicture(const QString& svg, const QString& latex) {
    const std::unique_ptr<QMimeData> data(preview::FormulaExport::imageData(svg, latex));
    if (!data)
        return {};
    QImage image = QImage::fromData(data->data(preview::kPngType.toString()), "PNG");
    if (image.isNull())
        return {};
    if (image.height() > Thumbnails::kMaxHeight || image.width() > Thumbnails::kMaxWidth)
        image = image.scaled(Thumbnails::kMaxWidth, Thumbnails::kMaxHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

Thumbnails::Thumbnails(FormulaLibrary* library, preview::PreviewClient* client, QObject* parent)
    : QObject(parent), library_(library), client_(client) {
    connect(client_, &preview::PreviewClient::exported, this,
            [this](const QString& text, const QString& svg) {
                if (text == current_)
                    typeset(svg);
            });
    connect(client_, &preview::PreviewClient::exportFailed, this, [this](const QString& text) {
        if (text == current_ && !drawing_)
            fail();
    });
}

QImage Thumbnails::picture(const QString& latex) {
    const auto known = pictures_.constFind(latex);
    if (known != pictures_.constEnd())
        return *known;
    QImage kept = QImage::fromData(library_->thumbnail(latex), "PNG");
    pictures_.insert(latex, kept);
    // A text too long to typeset is not sent: it would hold up the preview for nothing.
    if (kept.isNull() && latex.size() <= preview::kMaxPreviewLength) {
        queue_.append(latex);
        next();
    }
    return kept;
}

void Thumbnails::next() {
    if (!current_.isEmpty() || queue_.isEmpty())
        return;
    current_ = queue_.takeFirst();
    client_->requestExport(current_);
}

void Thumbnails::fail() {
    current_.clear();
    next();
}

void Thumbnails::typeset(const QString& svg) {
    // An answer for the same text asked by an export is the same picture: one drawing.
    if (current_.isEmpty() || drawing_)
        return;
    drawing_ = true;
    const QString latex = current_;
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, latex] {
        const QByteArray png = watcher->result();
        watcher->deleteLater();
        drawing_ = false;
        current_.clear();
        const QImage image = QImage::fromData(png, "PNG");
        if (!image.isNull()) {
            pictures_.insert(latex, image);
            library_->storeThumbnail(latex, png);
            emit drawn(latex);
        }
        next();
    });
    auto promise = std::make_shared<QPromise<QByteArray>>();
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, svg, latex] {
        promise->addResult(smallPicture(svg, latex));
        promise->finish();
    });
}

} // namespace formulox::library
