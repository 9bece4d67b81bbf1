#include "library/thumbnails.h"

#include "export/formulaexport.h"
#include "library/formulalibrary.h"
#include "platform/background.h"
#include "preview/previewclient.h"
#include "preview/previewprotocol.h"

#include <QBuffer>

namespace formulox::library {
namespace {

// The picture of `latex`, typeset as MathJax's `svg`, drawn as Copy as Image draws it and made
// small, and the PNG of it; null and empty when it cannot be drawn.
struct SmallPicture {
    QImage image;
    QByteArray png;
};

SmallPicture smallPicture(const QString& svg, const QString& latex) {
    QImage image = exporting::FormulaExport::image(svg, latex);
    if (image.isNull())
        return {};
    if (image.height() > Thumbnails::kMaxHeight || image.width() > Thumbnails::kMaxWidth)
        image = image.scaled(Thumbnails::kMaxWidth, Thumbnails::kMaxHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {image, png};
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
        if (text != current_ || drawing_)
            return;
        // A helper that stopped is woken by every export: the pictures wait until it runs
        // again for the preview, rather than start it anew for each row.
        if (!client_->state().isEmpty())
            pause();
        else
            fail();
    });
    connect(client_, &preview::PreviewClient::ready, this, [this] { paused_ = false; });
}

QImage Thumbnails::picture(const QString& latex) {
    // A text too long to typeset is not sent: it would hold up the preview for nothing.
    if (latex.size() > preview::kMaxPreviewLength)
        return {};
    const auto known = pictures_.constFind(latex);
    if (known != pictures_.constEnd())
        return *known;
    QImage kept = QImage::fromData(library_->thumbnail(latex), "PNG");
    // Asked again once the helper runs.
    if (kept.isNull() && paused_)
        return kept;
    pictures_.insert(latex, kept);
    if (kept.isNull()) {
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

void Thumbnails::pause() {
    paused_ = true;
    queue_.append(current_);
    for (const QString& latex : std::as_const(queue_))
        pictures_.remove(latex);
    queue_.clear();
    current_.clear();
}

void Thumbnails::typeset(const QString& svg) {
    // An answer for the same text asked by an export is the same picture: one drawing.
    if (current_.isEmpty() || drawing_)
        return;
    drawing_ = true;
    const QString latex = current_;
    platform::runInBackground<SmallPicture>(
        this, [svg, latex] { return smallPicture(svg, latex); },
        [this, latex](const SmallPicture& picture) {
            drawing_ = false;
            current_.clear();
            if (!picture.image.isNull()) {
                pictures_.insert(latex, picture.image);
                library_->storeThumbnail(latex, picture.png);
                emit drawn(latex);
            }
            next();
        });
}

} // namespace formulox::library
