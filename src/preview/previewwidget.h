// The preview area: the typeset formula drawn natively from MathJax's SVG, centred, scaled
// down to fit, black on the expression field's background. While the text does not parse, the
// last good formula stays, dimmed, with MathJax's message under it; a note (what is missing,
// why there is no preview) takes the formula's place. Its accessible description follows what
// it shows: the formula in words, the error, or the note. It takes the focus from the keyboard
// only, so that a screen reader can read it and its context menu can be opened.
//
// The SVG is repaired, parsed and drawn into an image on a thread of the widget's own, so the
// GUI thread only copies finished images to the screen. The newest formula wins: one that is
// replaced before its turn is never drawn.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QWidget>

class QScrollBar;
#include <atomic>
#include <memory>

namespace formulox::preview {

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // Shows the formula in `svg` (MathJax's SVG), described as `spoken` to screen readers.
    // Empty texts clear the preview.
    void showFormula(const QString& svg, const QString& spoken);
    // Better words for the formula shown, once they are known.
    void showSpeech(const QString& spoken);
    // Keeps the last formula, dimmed, with `message` under it, described as `spoken`.
    void showTexError(const QString& message, const QString& spoken);
    // Shows `note` instead of the formula, and as the description; an empty note shows the
    // formula again.
    void showNote(const QString& note);
    // Shows `remark` (something to know about a formula that typesets) under the formula while
    // no error takes that line, from the next formula or error shown, which it is described
    // with; an empty remark shows none.
    void setRemark(const QString& remark) { remark_ = remark; }
    // Draws the formula at `zoom` times its size (within kLeastZoom and kMostZoom). A formula
    // larger than the preview scrolls: by the wheel, the arrow keys, Home and End.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    QString texError() const { return error_; }
    QString remark() const { return remark_; }
    QString note() const { return note_; }
    // Whether the newest drawn formula is valid SVG.
    bool hasFormula() const { return !natural_.isEmpty(); }
    // Whether the image on screen is that of the newest formula at the current size.
    bool isDrawn() const { return drawn_ == asked_; }
    // Where the formula is drawn, in the widget's coordinates; empty without one.
    QRectF formulaBox() const;

signals:
    // After the widget has painted for the first time.
    void firstPainted();
    // When the image of the newest formula, at the current size, is ready to be shown.
    void formulaDrawn();
    // Ctrl and the wheel asked for `steps` zoom steps in (> 0) or out (< 0).
    void zoomRequested(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect messageLine() const;
    QRectF formulaArea() const;
    // Asks the drawing thread for the formula in `svg_` placed in the current area.
    void draw();
    // Asks again when the area or the zoom has changed since the last time.
    void redrawIfMoved();
    // Shows the scroll bars a formula larger than the area needs, with their ranges.
    void placeScrollBars();
    // The description of what is shown: the note, else the error, else the formula and the
    // remark.
    void describe();

    QThread thread_;
    QObject* drawer_; // lives in thread_
    // The number of the newest drawing asked for, read by the drawing thread to skip older ones.
    std::shared_ptr<std::atomic<quint64>> newest_;
    QString svg_; // converted and parsed on the drawing thread
    quint64 asked_ = 0;
    quint64 drawn_ = 0;
    QImage image_;   // of the formula at `natural_`, placed in `area_`
    QSizeF natural_; // the formula's size in pixels, empty without a formula
    QRectF area_;    // the area `image_` was drawn for
    QRectF askedArea_;
    double zoom_ = 1.0;
    double askedZoom_ = 1.0;
    double drawnZoom_ = 1.0; // the zoom `image_` was drawn at
    QScrollBar* across_;
    QScrollBar* down_;
    QString error_;
    QString note_;
    QString remark_;
    QString spokenFormula_;
    QString spokenError_;
    bool painted_ = false;
};

} // namespace formulox::preview
