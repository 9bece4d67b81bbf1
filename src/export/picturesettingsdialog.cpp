/*
 * Builds a small form that edits a PictureStyle: a spin box for the size of an em, combo boxes for
 * the ink and the ground, and a spin box for the margin, all filled from the style after bounded()
 * and read back by style(), which bounds the result again. The ink combo has fixed rows for Black,
 * White and an other colour. showInk keeps that combo, chosenInk_ and otherInk_ in step. The
 * activated handler relies on chosenInk_ to put the previous ink back when the colour dialog is
 * cancelled.
 */
#include "export/picturesettingsdialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

namespace formulox::exporting {
namespace {

// The rows of the ink's list: its two colours, then the one the user picks.
enum InkRow { kBlack, kWhite, kOther };

} // namespace

PictureSettingsDialog::PictureSettingsDialog(const PictureStyle& style, QWidget* parent)
    : QDialog(parent), size_(new QDoubleSpinBox(this)), ink_(new QComboBox(this)),
      ground_(new QComboBox(this)), margin_(new QSpinBox(this)) {
    setWindowTitle(tr("Picture Settings"));
    const PictureStyle shown = style.bounded();
    size_->setRange(PictureStyle::kLeastEmPoints, PictureStyle::kMostEmPoints);
    size_->setDecimals(1);
    size_->setSuffix(tr(" pt"));
    size_->setValue(shown.emPoints);
    ink_->addItems({tr("Black"), tr("White"), tr("Other colour…")});
    ground_->addItems({tr("Transparent"), tr("White")});
    ground_->setCurrentIndex(shown.whiteBackground ? 1 : 0);
    margin_->setRange(0, PictureStyle::kMostMargin);
    margin_->setSuffix(tr(" px"));
    margin_->setValue(shown.marginPixels);
    showInk(shown.ink);
    // Choosing the other colour asks which; cancelled, the ink stays as it was.
    connect(ink_, &QComboBox::activated, this, [this](int row) {
        if (row != kOther) {
            // Recording Black or White here means a later cancelled colour dialog falls back to
            // this ink, not to an older other colour.
            chosenInk_ = row == kWhite ? QColor(Qt::white) : QColor(Qt::black);
            return;
        }
        // The colour dialog opens on the last other colour, or on black if none has been chosen
        // yet.
        const QColor picked = QColorDialog::getColor(otherInk_.isValid() ? otherInk_ : Qt::black,
                                                     this, tr("Ink Colour"));
        // By now the combo already shows the third row. A cancel gives an invalid colour, and
        // showInk(chosenInk_) moves the row back: with White shown, opening Other and cancelling
        // returns to White.
        showInk(picked.isValid() ? picked : chosenInk_);
    });

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Size of an em:"), size_);
    form->addRow(tr("&Ink:"), ink_);
    form->addRow(tr("&Ground:"), ground_);
    form->addRow(tr("&Margin around the ink:"), margin_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PictureSettingsDialog::showInk(const QColor& colour) {
    chosenInk_ = colour;
    // A picked colour equal to black or white selects those rows and leaves otherInk_ and the
    // third row's label unchanged.
    if (colour == QColor(Qt::black)) {
        ink_->setCurrentIndex(kBlack);
    } else if (colour == QColor(Qt::white)) {
        ink_->setCurrentIndex(kWhite);
    } else {
        otherInk_ = colour;
        // The label shows the colour's hex name, such as "#336699".
        ink_->setItemText(kOther, tr("Other colour: %1").arg(colour.name()));
        ink_->setCurrentIndex(kOther);
    }
}

PictureStyle PictureSettingsDialog::style() const {
    PictureStyle style;
    style.emPoints = size_->value();
    switch (ink_->currentIndex()) {
    case kWhite:
        style.ink = Qt::white;
        break;
    case kOther:
        // otherInk_ is still invalid only if no other colour was ever set, and then black stands
        // in.
        style.ink = otherInk_.isValid() ? otherInk_ : QColor(Qt::black);
        break;
    default:
        style.ink = Qt::black;
    }
    // Row 1 is White, in the order the constructor added the rows.
    style.whiteBackground = ground_->currentIndex() == 1;
    style.marginPixels = margin_->value();
    return style.bounded();
}

} // namespace formulox::exporting
