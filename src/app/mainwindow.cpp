#include "app/mainwindow.h"

#include "about/aboutwindow.h"
#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "menus/formulas.h"
#include "menus/internet.h"
#include "menus/mainmenubar.h"
#include "palette/anchors.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "preview/previewpanel.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <variant>

namespace formulox {
namespace {

using namespace palette;

const QString kPlaceholderWarning = QStringLiteral(
    "The  \u20DE character is just a place holder. Replace the  \u20DE with your desired "
    "mathematical expression");

// The strip: a flat fill with a one-pixel border, in fixed colours.
class FilledRectangle : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(kStripBorder));
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor::fromRgb(kStripFill));
    }
};

QFont systemFontAt(int pointSize) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

// The text area's own editing commands, offered by the Edit menu on the expression field. Each
// item is enabled while its command can act; `follows` names the change of the field (or of the
// clipboard) that can change that.
enum class Follows { UndoStack, Selection, Text, Clipboard };
struct FieldCommand {
    QStringView item;
    Follows follows;
    void (*run)(editor::ExpressionField&);
    bool (*canRun)(const editor::ExpressionField&);
};

bool hasSelection(const editor::ExpressionField& field) {
    return field.textCursor().hasSelection();
}

const FieldCommand kFieldCommands[] = {
    {u"EditUndo", Follows::UndoStack, [](editor::ExpressionField& field) { field.undo(); },
     [](const editor::ExpressionField& field) { return field.document()->isUndoAvailable(); }},
    {u"EditCut", Follows::Selection, [](editor::ExpressionField& field) { field.cut(); },
     hasSelection},
    {u"EditCopy", Follows::Selection, [](editor::ExpressionField& field) { field.copy(); },
     hasSelection},
    {u"EditPaste", Follows::Clipboard, [](editor::ExpressionField& field) { field.paste(); },
     [](const editor::ExpressionField& field) { return field.canPaste(); }},
    {u"EditClear", Follows::Selection,
     [](editor::ExpressionField& field) {
         QTextCursor cursor = field.textCursor();
         cursor.removeSelectedText();
         field.setTextCursor(cursor);
     },
     hasSelection},
    {u"EditSelectAll", Follows::Text, [](editor::ExpressionField& field) { field.selectAll(); },
     [](const editor::ExpressionField& field) { return !field.document()->isEmpty(); }},
};

} // namespace

MainWindow::MainWindow(menus::MainMenuBar* bar, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(kWindowTitle.toString());
    // A document window with close, minimise and maximise buttons and no full-screen button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMenuBar(bar);
    CreateControls();
    AddMenuHandlers(bar);

    // The sizes are those of the content area; the menu bar, when it sits in the window,
    // comes on top of them.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    centralWidget()->setMinimumSize(kMinimumSize);
    centralWidget()->setMaximumSize(kMaximumSize);
    const QSize initial = kDesignSize + QSize(0, menuHeight + preview_->startHeight());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, initial, available));
}

void MainWindow::CreateControls() {
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->resize(kDesignSize);
    setCentralWidget(content);
    anchors_ = new Anchors(content, kDesignSize);

    outputfield_ = new editor::ExpressionField(content);
    outputfield_->setObjectName(objectNameOf(kOutputfield.name));
    QPalette colours = outputfield_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, QColor::fromRgb(kFieldBackground));
        colours.setColor(group, QPalette::Text, QColor::fromRgb(kFieldText));
    }
    // Without the focus the selection is not shown.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor::fromRgb(kFieldBackground));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor::fromRgb(kFieldText));
    outputfield_->setPalette(colours);
    outputfield_->setFont(systemFontAt(kFieldPointSize));
    outputfield_->setAcceptRichText(true);
    outputfield_->setTabChangesFocus(true);
    outputfield_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outputfield_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outputfield_->setLineWrapMode(QTextEdit::WidgetWidth);
    outputfield_->enableSystemSpellChecking();
    anchors_->anchor(outputfield_, content, kOutputfield.box, kOutputfield.anchors);
    connect(outputfield_, &editor::ExpressionField::expressionChanged, this,
            &MainWindow::Outputfield_TextChanged);
    connect(outputfield_, &editor::ExpressionField::keyReleased, this,
            &MainWindow::Outputfield_KeyUp);

    createStrip(content);
    createPalette(content);
    setFocusOrder();
    // The live preview lives in the gap between the keypad and the tab panel.
    preview_ = new preview::PreviewPanel(content, outputfield_);
}

void MainWindow::createStrip(QWidget* content) {
    rectangle1_ = new FilledRectangle(content);
    rectangle1_->setObjectName(objectNameOf(kStrip.name));
    rectangle1_->setFocusPolicy(Qt::NoFocus);
    anchors_->addReference(rectangle1_, content, kStrip.box, kStrip.anchors);

    struct Wiring {
        QPushButton** member;
        void (MainWindow::*handler)();
    };
    const Wiring wiring[] = {{&clearButton_, &MainWindow::clearButton_Pressed},
                             {&undoButton_, &MainWindow::UndoButton_Pressed},
                             {&reDoButton_, &MainWindow::ReDoButton_Pressed},
                             {&button32_, &MainWindow::Button32_Pressed}};
    static_assert(std::size(wiring) == kStripButtons.size());
    for (std::size_t i = 0; i < kStripButtons.size(); ++i) {
        const StripButton& row = kStripButtons[i];
        auto* button = new QPushButton(row.text.toString(), rectangle1_);
        button->setObjectName(objectNameOf(row.control.name));
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        anchors_->anchor(button, rectangle1_, row.control.box, row.control.anchors);
        connect(button, &QPushButton::clicked, this, wiring[i].handler);
        *wiring[i].member = button;
    }

    copiedLabel_ = new QLabel(kCopiedText.toString(), rectangle1_);
    copiedLabel_->setObjectName(objectNameOf(kCopiedLabel.name));
    QPalette colours = copiedLabel_->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(kCopiedTextColour));
    copiedLabel_->setPalette(colours);
    copiedLabel_->setFont(systemFontAt(kCopiedPointSize));
    copiedLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    anchors_->anchor(copiedLabel_, rectangle1_, kCopiedLabel.box, kCopiedLabel.anchors);
    copiedLabel_->hide();
}

void MainWindow::createPalette(QWidget* content) {
    tabPanel1_ = new QTabWidget(content);
    tabPanel1_->setObjectName(objectNameOf(kTabPanel.name));
    anchors_->addReference(tabPanel1_, content, kTabPanel.box, kTabPanel.anchors);
    QList<QWidget*> pages;
    const QList<QStringView> captions = kTabCaptions.split(u'\r');
    for (QStringView caption : captions) {
        auto* page = new QWidget;
        pages.append(page);
        tabPanel1_->addTab(page, caption.toString());
    }

    for (const PaletteKey& key : kPaletteKeys) {
        QWidget* parent = key.page == 0 ? content : pages.at(key.page - 1);
        auto* button = new QToolButton(parent);
        button->setObjectName(objectNameOf(key.name));
        button->setText(key.caption.toString());
        button->setFont(systemFontAt(key.pointSize));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(key.tooltip.toString());
        button->setAccessibleName(key.spoken.toString());
        button->setAccessibleDescription(describeSnippet(key.snippet));
        anchors_->anchor(button, key.page == 0 ? content : tabPanel1_, key.box, kPaletteAnchors);
        connect(button, &QToolButton::clicked, this, [this, &key] { paletteButton_Pressed(key); });
    }
    tabPanel1_->setCurrentIndex(0);
}

void MainWindow::setFocusOrder() {
    // One walk over the widget tree, rather than a search per name.
    QHash<QString, QWidget*> byName;
    for (QWidget* widget : centralWidget()->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty())
            byName.insert(widget->objectName(), widget);
    }
    const auto control = [&byName](std::string_view name) {
        return byName.value(objectNameOf(name));
    };
    QList<QWidget*> chain;
    for (std::string_view name : kWindowFocusOrder) {
        if (name == kStrip.name) {
            for (std::string_view strip : kStripFocusOrder)
                chain.append(control(strip));
        } else if (name == kTabPanel.name) {
            chain.append(tabPanel1_);
            for (const PaletteKey& key : kPaletteKeys) {
                if (key.page != 0)
                    chain.append(control(key.name));
            }
        } else {
            chain.append(control(name));
        }
    }
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void MainWindow::AddMenuHandlers(menus::MainMenuBar* bar) {
    using Command = bool (MainWindow::*)();
    using GroupCommand = bool (MainWindow::*)(int);
    struct Binding {
        QStringView name;
        std::variant<Command, GroupCommand> handler;
    };
    const Binding bindings[] = {
        {u"EditCopyLatexExpressointoClipboard",
         &MainWindow::EditCopyLatexExpressointoClipboard_Action},
        {u"RevertMenuItem", &MainWindow::RevertMenuItem_Action},
        {u"InternetEmailSupport", &MainWindow::InternetEmailSupport_Action},
        {u"FileAbout", &MainWindow::FileAbout_Action},
        {u"KinVec", &MainWindow::KinVec_Action},
        {u"ForceVec", &MainWindow::ForceVec_Action},
        {u"EditUndoRevert", &MainWindow::EditUndoRevert_Action},
        {u"InternetGototheQuorbitwebsite", &MainWindow::InternetGototheQuorbitwebsite_Action},
        {u"KinNonVec", &MainWindow::KinNonVec_Action},
        {u"ForceNonVec", &MainWindow::ForceNonVec_Action},
        {u"EditClearExpression", &MainWindow::EditClearExpression_Action},
    };
    for (const Binding& binding : bindings) {
        if (const auto* command = std::get_if<Command>(&binding.handler)) {
            menuCommands_.bindCommand(binding.name,
                                      [this, handler = *command] { return (this->*handler)(); });
        } else {
            menuCommands_.bindGroup(
                binding.name, [this, handler = std::get<GroupCommand>(binding.handler)](int index) {
                    return (this->*handler)(index);
                });
        }
    }
    bindFieldCommands(bar);
    connect(bar, &menus::MainMenuBar::itemChosen, this,
            [this](const QString& name, int index) { menuCommands_.route(name, index); });
}

void MainWindow::bindFieldCommands(menus::MainMenuBar* bar) {
    QList<std::pair<QAction*, const FieldCommand*>> items;
    for (const FieldCommand& command : kFieldCommands) {
        menuCommands_.bindCommand(command.item, [this, &command] {
            command.run(*outputfield_);
            return true;
        });
        for (QAction* item : bar->items(command.item))
            items.append({item, &command});
    }
    const auto refresh = [this, items](Follows change) {
        for (const auto& [item, command] : items) {
            if (command->follows == change)
                item->setEnabled(command->canRun(*outputfield_));
        }
    };
    connect(outputfield_, &QTextEdit::undoAvailable, this,
            [refresh] { refresh(Follows::UndoStack); });
    connect(outputfield_, &QTextEdit::copyAvailable, this,
            [refresh] { refresh(Follows::Selection); });
    connect(outputfield_, &QTextEdit::textChanged, this, [refresh] { refresh(Follows::Text); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [refresh] { refresh(Follows::Clipboard); });
    for (Follows change :
         {Follows::UndoStack, Follows::Selection, Follows::Text, Follows::Clipboard})
        refresh(change);
}

void MainWindow::paletteButton_Pressed(const PaletteKey& key) {
    MainTextProcess(key.snippet);
}

void MainWindow::MainTextProcess(QStringView snippet) {
    const QString text =
        editor::spliceSnippet(outputfield_->expression(), outputfield_->selectionStart(),
                              outputfield_->selectionLength(), snippet);
    outputfield_->setExpression(text);
    history_.recordInsertion(text);
    outputfield_->setSelection(text.size(), 0);
}

void MainWindow::CopyMethod() {
    const QString text = outputfield_->expression();
    if (editor::containsPlaceholder(text)) {
        QMessageBox::information(this, QString(), kPlaceholderWarning);
        return;
    }
    copiedLabel_->show();
    QGuiApplication::clipboard()->setText(text);
}

void MainWindow::clearButton_Pressed() {
    outputfield_->setExpression(QString());
    history_.noteAssignment(QString());
}

void MainWindow::UndoButton_Pressed() {
    outputfield_->setExpression(history_.undo());
}

void MainWindow::ReDoButton_Pressed() {
    outputfield_->setExpression(history_.redo());
}

void MainWindow::Button32_Pressed() {
    CopyMethod();
}

bool MainWindow::EditCopyLatexExpressointoClipboard_Action() {
    CopyMethod();
    return true;
}

bool MainWindow::RevertMenuItem_Action() {
    undoButton_->click();
    return true;
}

bool MainWindow::EditUndoRevert_Action() {
    reDoButton_->click();
    return true;
}

bool MainWindow::EditClearExpression_Action() {
    clearButton_->click();
    return true;
}

bool MainWindow::InternetEmailSupport_Action() {
    QDesktopServices::openUrl(menus::supportMailUrl());
    return true;
}

bool MainWindow::InternetGototheQuorbitwebsite_Action() {
    QDesktopServices::openUrl(menus::websiteUrl());
    return true;
}

bool MainWindow::FileAbout_Action() {
    about::AboutWindow* about = about::AboutWindow::instance();
    about->show();
    about->raise();
    about->activateWindow();
    return true;
}

bool MainWindow::KinVec_Action(int index) {
    return setFormula(menus::formulaAt(menus::kKinVec, index));
}

bool MainWindow::KinNonVec_Action(int index) {
    return setFormula(menus::formulaAt(menus::kKinNonVec, index));
}

bool MainWindow::ForceVec_Action(int index) {
    return setFormula(menus::formulaAt(menus::kForceVec, index));
}

bool MainWindow::ForceNonVec_Action(int index) {
    return setFormula(menus::formulaAt(menus::kForceNonVec, index));
}

bool MainWindow::setFormula(QStringView formula) {
    const QString text = formula.toString();
    outputfield_->setExpression(text);
    history_.noteAssignment(text);
    // Setting the text the field already holds is no change, so the label is hidden here too.
    copiedLabel_->hide();
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void MainWindow::Outputfield_TextChanged() {
    copiedLabel_->hide();
}

void MainWindow::Outputfield_KeyUp(const QString&) {
    history_.recordKeyRelease(outputfield_->expression());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace formulox
