#include "about/aboutwindow.h"

#include "about/aboutlayout.h"
#include "about/formuloxicon.h"
#include "about/poem.h"
#include "formulox_version.h"
#include "layout/anchors.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <functional>

namespace formulox::about {
namespace {

// A drawing surface that hands its paint events, mouse presses and Return or Space presses to
// its window.
class Canvas : public QWidget {
public:
    using QWidget::QWidget;

    std::function<void(QPainter&)> paint;
    std::function<bool()> mouseDown;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override { event->setAccepted(mouseDown()); }
    void keyPressEvent(QKeyEvent* event) override {
        const bool press = event->modifiers() == Qt::NoModifier &&
                           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Space);
        if (!press) {
            QWidget::keyPressEvent(event);
            return;
        }
        mouseDown();
        event->accept();
    }
};

} // namespace

AboutWindow* AboutWindow::instance() {
    static QPointer<AboutWindow> open;
    // A window the user has closed is hidden and waits for its deletion: it no longer counts.
    if (!open || !open->isVisible()) {
        open = new AboutWindow;
        connect(qApp, &QCoreApplication::aboutToQuit, open, &QObject::deleteLater);
    }
    return open;
}

AboutWindow::AboutWindow() {
    setObjectName(QStringLiteral("aboutWindow"));
    Layout();
    CreateControls();
}

void AboutWindow::Layout() {
    setWindowTitle(kWindowTitle.toString());
    // A floating window with a close button only: no minimise, maximise or full-screen button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // The text is black whatever the platform's appearance, so the background is fixed too.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(colours);
    setAutoFillBackground(true);
    setMinimumSize(kMinimumSize);
    setMaximumSize(kMaximumSize);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kDesignSize, available));
}

void AboutWindow::CreateControls() {
    anchors_ = new layout::Anchors(this, kDesignSize);

    label1_ = createLabel(
        kLabel1,
        QStringLiteral("%1 v%2.%3").arg(kProductName).arg(kVersionMajor).arg(kVersionMinor));
    QFont title = QApplication::font();
    title.setPointSize(kTitlePointSize);
    label1_->setFont(title);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    label4_ = createLabel(kLabel4, kOwnershipNotice.toString());
    label4_->setAlignment(Qt::AlignCenter);

    auto* canvas = new Canvas(this);
    canvas->setObjectName(layout::objectNameOf(kCanvas1.name));
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->setAccessibleName(kCanvasSpoken.toString());
    canvas->setAccessibleDescription(kCanvasDescription.toString());
    anchors_->anchor(canvas, this, kCanvas1.box, kCanvas1.anchors);
    canvas->paint = [this](QPainter& painter) { Canvas1_Paint(painter); };
    canvas->mouseDown = [this] { return Canvas1_MouseDown(); };
    canvas1_ = canvas;

    label5_ = createLabel(kLabel5, kDescription.toString());
    label5_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label5_->setWordWrap(true);

    // A screen reader reads the window's text when the window opens, and the focus starts on
    // the icon.
    setAccessibleDescription(
        QStringList{label1_->text(), label5_->text(), label4_->text()}.join(u' '));
    canvas1_->setFocus();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QLabel* AboutWindow::createLabel(const layout::ControlBox& control, const QString& text) {
    auto* label = new QLabel(this);
    label->setObjectName(layout::objectNameOf(control.name));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(kTextColour));
    label->setPalette(colours);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    anchors_->anchor(label, this, control.box, control.anchors);
    return label;
}

void AboutWindow::Canvas1_Paint(QPainter& painter) const {
    const QImage& icon = FormuloxIcon();
    if (icon.isNull())
        return;
    // Each axis is scaled on its own: the icon fills the canvas, its aspect ratio not kept.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(canvas1_->size())), icon, QRectF(icon.rect()));
}

bool AboutWindow::Canvas1_MouseDown() {
    // The poem's lines are joined by carriage returns; a label breaks lines only at "\n".
    QString shown = poemText();
    shown.replace(u'\r', u'\n');
    QMessageBox box(this);
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.exec();
    return false;
}

} // namespace formulox::about
