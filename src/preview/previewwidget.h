// The preview area: the typeset formula drawn natively from MathJax's SVG, centred, scaled
// down to fit, black on the expression field's background. While the text does not parse, the
// last good formula stays, dimmed, with MathJax's message under it; a note (what is missing,
// why there is no preview) takes the formula's place.
#pragma once

#include <QString>
#include <QSvgRenderer>
#include <QWidget>

namespace formulox::preview {

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    // Shows the formula in `svg` (MathJax's SVG); `mathml` becomes the accessible description.
    // Empty texts clear the preview.
    void showFormula(const QString& svg, const QString& mathml);
    // Keeps the last formula, dimmed, with `message` under it.
    void showTexError(const QString& message);
    // Shows `note` instead of the formula; an empty note shows the formula again.
    void showNote(const QString& note);

    QString texError() const { return error_; }
    QString note() const { return note_; }
    bool hasFormula() const { return renderer_.isValid(); }
    // Where the formula is drawn, in the widget's coordinates; empty without one.
    QRectF formulaBox() const;

signals:
    // After the widget has painted for the first time.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect messageLine() const;

    QSvgRenderer renderer_;
    QString error_;
    QString note_;
    bool painted_ = false;
};

} // namespace formulox::preview
