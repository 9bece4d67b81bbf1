/*
 * A non-modal dialog whose controls write straight to their settings. The constructor builds four
 * groups and a Close box, and fills the controls through refresh() before connecting any signal,
 * so the first values write nothing back. The caret box then writes the setting and emits
 * caretInPieceChanged. The zoom box and the preview panel update each other, the button triggers
 * the Picture Settings action, and the library boxes call FormulaLibrary's setters. refresh() sets
 * every control under signal blockers, so it can run again at each open without echoing changes.
 */
#include "preferences/preferenceswindow.h"

#include "library/formulalibrary.h"
#include "preferences/editingpreferences.h"
#include "preview/previewlayout.h"
#include "preview/previewpanel.h"
#include "preview/previewwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace formulox::preferences {

PreferencesWindow::PreferencesWindow(preview::PreviewPanel* preview, QAction* pictureSettings,
                                     QWidget* parent)
    : QDialog(parent), preview_(preview),
      caretInPiece_(new QCheckBox(tr("Palette &buttons leave the caret in the inserted piece"))),
      zoom_(new QSpinBox), pictureSettings_(new QPushButton(tr("&Picture Settings…"))),
      keep_(new QCheckBox(tr("&Keep formulas I copy"))),
      starredFirst_(new QCheckBox(tr("&Starred formulas first"))) {
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(tr("Preferences"));
    caretInPiece_->setObjectName(QStringLiteral("caretInPiece"));
    zoom_->setObjectName(QStringLiteral("previewZoom"));
    pictureSettings_->setObjectName(QStringLiteral("pictureSettings"));
    keep_->setObjectName(QStringLiteral("keepFormulas"));
    starredFirst_->setObjectName(QStringLiteral("starredFirst"));

    auto* composing = new QGroupBox(tr("Composing"));
    auto* composingLayout = new QVBoxLayout(composing);
    composingLayout->addWidget(caretInPiece_);
    auto* shiftNote = new QLabel(tr("Shift with a click, or Shift+Space, does the other."));
    shiftNote->setWordWrap(true);
    composingLayout->addWidget(shiftNote);
    // A screen reader hears the Shift note as the check box's description.
    caretInPiece_->setAccessibleDescription(shiftNote->text());

    auto* previewGroup = new QGroupBox(tr("Preview"));
    auto* previewLayout = new QFormLayout(previewGroup);
    // The range is the preview's zoom factors in whole percent, rounded: a factor of 1.5 would
    // show as 150.
    zoom_->setRange(int(std::lround(preview::kLeastZoom * 100)),
                    int(std::lround(preview::kMostZoom * 100)));
    zoom_->setSingleStep(10);
    zoom_->setSuffix(QStringLiteral(" %"));
    previewLayout->addRow(tr("&Zoom:"), zoom_);

    auto* pictures = new QGroupBox(tr("Pictures"));
    auto* picturesLayout = new QVBoxLayout(pictures);
    picturesLayout->addWidget(
        new QLabel(tr("Size, ink, ground and margin of Copy as Image, Save Image and dragging.")));
    picturesLayout->addWidget(pictureSettings_, 0, Qt::AlignLeft);

    auto* library = new QGroupBox(tr("Formula Library"));
    auto* libraryLayout = new QVBoxLayout(library);
    libraryLayout->addWidget(keep_);
    libraryLayout->addWidget(starredFirst_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* part : {static_cast<QWidget*>(composing), static_cast<QWidget*>(previewGroup),
                          static_cast<QWidget*>(pictures), static_cast<QWidget*>(library),
                          static_cast<QWidget*>(buttons)})
        layout->addWidget(part);
    // A click leaves the focus where it was.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setFocusPolicy(Qt::TabFocus);

    // Called before the connections below, so setting the first values triggers none of them.
    refresh();
    connect(caretInPiece_, &QCheckBox::toggled, this, [this](bool inPiece) {
        setCaretInPiece(inPiece);
        emit caretInPieceChanged(inPiece);
    });
    connect(zoom_, &QSpinBox::valueChanged, this, [this](int percent) {
        // Compared in rounded percent to stop a loop: setZoom makes the panel emit zoomChanged,
        // which sets this box back to the same percent, and that value is not pushed again.
        if (std::lround(preview_->view()->zoom() * 100) != percent)
            preview_->setZoom(percent / 100.0);
    });
    connect(preview_, &preview::PreviewPanel::zoomChanged, this,
            [this](double zoom) { zoom_->setValue(int(std::lround(zoom * 100))); });
    connect(pictureSettings_, &QPushButton::clicked, pictureSettings, &QAction::trigger);
    // `this` is only the context: the library call is dropped once the window is destroyed.
    connect(keep_, &QCheckBox::toggled, this, &library::FormulaLibrary::setKeeping);
    connect(starredFirst_, &QCheckBox::toggled, this, &library::FormulaLibrary::setStarredFirst);
    // Close and Escape both reject; close() hides the dialog without deleting it, so the command
    // can show it again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

void PreferencesWindow::refresh() {
    // The blockers keep these assignments from writing settings or calling setZoom, and lift when
    // refresh returns.
    const QSignalBlocker caret(caretInPiece_), zoom(zoom_), keep(keep_), first(starredFirst_);
    caretInPiece_->setChecked(caretInPiece());
    zoom_->setValue(int(std::lround(preview_->view()->zoom() * 100)));
    keep_->setChecked(library::FormulaLibrary::keeping());
    starredFirst_->setChecked(library::FormulaLibrary::starredFirst());
}

} // namespace formulox::preferences
