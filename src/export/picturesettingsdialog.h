// Picture Settings: how Copy as Image, Save Image and a drag draw the formula — the size of an
// em in points, the ink's colour, the ground (transparent or white) and the margin around the
// ink. The dialog only edits a PictureStyle; the export keeps and remembers it.
#pragma once

#include "export/imageexport.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace formulox::exporting {

class PictureSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PictureSettingsDialog(const PictureStyle& style, QWidget* parent = nullptr);

    // The style as the dialog's controls now say.
    PictureStyle style() const;

    QDoubleSpinBox* sizeBox() const { return size_; }
    QComboBox* inkBox() const { return ink_; }
    QComboBox* groundBox() const { return ground_; }
    QSpinBox* marginBox() const { return margin_; }

private:
    // Shows `colour` as the ink: Black or White, or itself as the other colour.
    void showInk(const QColor& colour);

    QDoubleSpinBox* size_;
    QComboBox* ink_;
    QComboBox* ground_;
    QSpinBox* margin_;
    QColor otherInk_;
    QColor chosenInk_; // the ink shown before the other colour was asked for
};

} // namespace formulox::exporting
