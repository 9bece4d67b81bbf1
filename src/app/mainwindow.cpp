#include "app/mainwindow.h"

#include "about/aboutwindow.h"
#include "app/commandcompletion.h"
#include "app/contextmenukey.h"
#include "app/fieldfocus.h"
#include "app/placeholdercommands.h"
#include "app/quitguard.h"
#include "app/recoveryoffer.h"
#include "editor/expressionfield.h"
#include "editor/slotwidgets.h"
#include "editor/spoken.h"
#include "editor/texfindings.h"
#include "export/formulaexport.h"
#include "export/picturesource.h"
#include "layout/anchors.h"
#include "layout/controlstyle.h"
#include "layout/focusring.h"
#include "layout/noticebox.h"
#include "layout/scrolledcontent.h"
#include "layout/statuslabel.h"
#include "library/draftkeeper.h"
#include "library/formulalibrary.h"
#include "library/librarywindow.h"
#include "menus/fieldcommands.h"
#include "menus/formulas.h"
#include "menus/internet.h"
#include "menus/mainmenubar.h"
#include "menus/menutree.h"
#include "menus/urlopener.h"
#include "palette/palettepanel.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"
#include "platform/usersettings.h"
#include "preferences/editingpreferences.h"
#include "preferences/preferencescommand.h"
#include "preview/previewpanel.h"
#include "search/symbolfinder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>

namespace formulox {
namespace {

using namespace palette;
using layout::systemFontAt;

const QString kPlaceholderWarning = QStringLiteral(
    "The  \u20DE character is just a place holder. Replace the  \u20DE with your desired "
    "mathematical expression");

// The refusal, with a description that names the placeholder mark in words for speech engines
// that drop U+20DE.
void warnOfPlaceholder(QWidget* parent) {
    QMessageBox box(QMessageBox::Information, QString(), kPlaceholderWarning, QMessageBox::Ok,
                    parent);
    box.setAccessibleDescription(
        QString(kPlaceholderWarning)
            .replace(QStringLiteral("  \u20DE"), QStringLiteral(" placeholder square")));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        editor::showMarksAsBoxes(*label);
    box.exec();
}

// The strip: a flat fill with a one-pixel border, in fixed colours.
class FilledRectangle : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(kStripBorder));
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor::fromRgb(kStripFill));
        // The focused button gets a ring that stands out from the blue; the platform's own
        // focus frame does not.
        for (auto* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (!button->hasFocus())
                continue;
            const int outer = 1 + layout::kFocusRingWidth; // a pixel of the fill inside it
            layout::paintFocusRing(painter,
                                   button->geometry().adjusted(-outer, -outer, outer, outer),
                                   QColor::fromRgb(kStripFocusRing));
        }
    }
};

// Every command completion and Find Symbol offer, the same for every window: built once, on
// the first use, as its words for each command take a while.
const editor::CommandList& paletteCommands() {
    static const editor::CommandList commands(palette::paletteSnippets());
    return commands;
}

} // namespace

MainWindow::MainWindow(menus::MainMenuBar* bar, QWidget* parent)
    : QMainWindow(parent), commands_(paletteCommands()) {
    setWindowTitle(kWindowTitle.toString());
    // A document window with close, minimise and maximise buttons and no full-screen button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMenuBar(bar);
    CreateControls();
    AddMenuHandlers(bar);

    // The sizes are those of the content area; the menu bar, when it sits in the window,
    // comes on top of them. Where the screen has less room than the least size, the window
    // takes the room there is and the content scrolls.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    const auto limitToScreens = [this, menuHeight] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        centralWidget()->setMinimumSize(
            minimumContentSize(screen->availableGeometry().size(), menuHeight));
        centralWidget()->setMaximumSize(
            maximumContentSize(screen->availableVirtualSize(), menuHeight));
    };
    limitToScreens();
    connect(qApp, &QGuiApplication::screenAdded, this, limitToScreens);
    connect(qApp, &QGuiApplication::screenRemoved, this, limitToScreens);
    connect(QGuiApplication::primaryScreen(), &QScreen::availableGeometryChanged, this,
            limitToScreens);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize initial = openingWindowSize(kDesignSize + QSize(0, preview_->startHeight()),
                                            menuHeight, available.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, initial, available));
}

void MainWindow::CreateControls() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->resize(kDesignSize);
    content->setMinimumSize(kMinimumSize);
    setCentralWidget(new layout::ScrolledContent(content, this));
    anchors_ = new layout::Anchors(content, kDesignSize);

    CreateField(content);
    CreateStrip(content);
    palette_ = new PalettePanel(content, *anchors_);
    connect(palette_, &PalettePanel::snippetChosen, this,
            [this](QStringView snippet, bool shifted) {
                if (preferences::pressLeavesCaretInPiece(preferences_->caretInPiece(), shifted))
                    InsertInPiece(snippet);
                else
                    MainTextProcess(snippet);
            });
    connect(palette_, &PalettePanel::keyInserted, this, [this](QStringView spoken) {
        announcer_->announce(editor::announce::inserted(spoken));
    });
    palette_->setFocusOrder(content);
    ShowFocusRings();
    // F4 and Shift+F4 go from blank to blank; they come first among the field's added commands.
    placeholders_ = new PlaceholderCommands(
        outputfield_, this, [this](const QString& words) { announcer_->announce(words); });
    // A backslash and letters typed in the field offer the commands that complete them.
    completion_ = new CommandCompletion(
        outputfield_, commands_, [this](const QString& words) { announcer_->announce(words); },
        [this](const editor::CompletionEdit& edit) {
            Mirror(session_.insert(edit.snippet, edit.replaced));
            outputfield_->setSelection(edit.selected.start, edit.selected.length);
        });
    // The live preview lives in the gap between the keypad and the tab panel.
    preview_ = new preview::PreviewPanel(content, outputfield_);
    // MathML and pictures of the formula, under the same rules as the plain copy.
    export_ = new exporting::FormulaExport(
        outputfield_, preview_, [this](const QString& text) { return CopyAllowed(text); });
    connect(export_, &exporting::FormulaExport::copied, this, &MainWindow::ShowCopied);
    // A picture of a formula pasted or dropped into the field gives the formula back.
    outputfield_->setPictureReader(exporting::pictureReader());

    announcer_ = new layout::StatusLabel(content, layout::StatusLabel::Kind::Notice);
    announcer_->setObjectName(QStringLiteral("Announcer"));
    announcer_->setGeometry(0, 0, 0, 0);
    connect(preview_, &preview::PreviewPanel::errorAppeared, announcer_,
            &layout::StatusLabel::announce);
    connect(preview_, &preview::PreviewPanel::shownChanged, this,
            [this](bool shown) { announcer_->announce(editor::announce::previewShown(shown)); });
    connect(preview_, &preview::PreviewPanel::zoomChanged, this,
            [this](double zoom) { announcer_->announce(editor::announce::previewZoom(zoom)); });
    KeepFormulas();
    KeepDraft();
    if (const QString words = platform::userSettings().problemToTell(); !words.isEmpty())
        TellProblem(tr("Settings"), words, QStringLiteral("SettingsProblem"));
    preferences_ = new preferences::PreferencesCommand(this, outputfield_, preview_,
                                                       export_->pictureSettingsAction());
    // Shift+F10 and the Menu key open the context menu of the field or the preview.
    new ContextMenuKey(this);

    // Ctrl+K: a button or formula found by name does what its button or menu item does.
    auto* finder = new search::SymbolFinder(outputfield_, &commands_);
    connect(finder, &search::SymbolFinder::chosen, this, [this](const search::Symbol& found) {
        if (found.key)
            palette_->press(*found.key);
        else if (!found.latex.isEmpty())
            InsertCommand(found.latex);
        else
            RunMenuCommand(found.group->itemName(found.row), int(found.row));
    });

    auto* fieldFocus = new FieldFocus(outputfield_, this);
    for (QWidget* key : palette_->keys())
        fieldFocus->watch(key);
    for (QWidget* button : {clearButton_, undoButton_, reDoButton_, button32_})
        fieldFocus->watch(button);
    // Typing goes into the expression from the start.
    outputfield_->setFocus();
}

void MainWindow::CreateField(QWidget* content) {
    outputfield_ = new editor::ExpressionField(content);
    outputfield_->setObjectName(layout::objectNameOf(kOutputfield.name));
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
    outputfield_->setAccessibleName(kOutputfieldSpoken.toString());
    outputfield_->setAccessibleDescription(kOutputfieldDescription.toString());
    anchors_->anchor(outputfield_, content, kOutputfield.box, kOutputfield.anchors);
    connect(outputfield_, &editor::ExpressionField::expressionChanged, this,
            &MainWindow::Outputfield_TextChanged);
    connect(outputfield_, &editor::ExpressionField::keyReleased, this,
            &MainWindow::Outputfield_KeyUp);
    connect(outputfield_, &editor::ExpressionField::editedWithoutKeys, this,
            &MainWindow::Outputfield_EditedWithoutKeys);
}

void MainWindow::KeepFormulas() {
    // Opened when first needed: a formula kept, or the window shown.
    library_ = new library::FormulaLibrary(library::FormulaLibrary::defaultPath(), this);
    connect(export_, &exporting::FormulaExport::handedOver, library_,
            &library::FormulaLibrary::record);
    quitGuard_ = new QuitGuard(this, library_);
    connect(library_, &library::FormulaLibrary::problem, this, [this](const QString& words) {
        TellProblem(tr("Formula Library"), words, QStringLiteral("LibraryProblem"));
    });
    libraryAction_ = new QAction(tr("Formula &Library…"), this);
    libraryAction_->setObjectName(QStringLiteral("libraryAction"));
    libraryAction_->setShortcut(QKeySequence(tr("Ctrl+Shift+L")));
    // Also while the focus is in the expression field.
    libraryAction_->setShortcutContext(Qt::WindowShortcut);
    libraryAction_->setShortcutVisibleInContextMenu(true);
    addAction(libraryAction_);
    outputfield_->addContextAction(libraryAction_);
    connect(libraryAction_, &QAction::triggered, this, &MainWindow::ShowLibrary_Action);
}

QAction* MainWindow::preferencesAction() const {
    return preferences_->action();
}

preferences::PreferencesWindow* MainWindow::preferencesWindow() const {
    return preferences_->window();
}

void MainWindow::ShowLibrary_Action() {
    if (!libraryWindow_) {
        libraryWindow_ = new library::LibraryWindow(library_, preview_->client(), this);
        connect(libraryWindow_, &library::LibraryWindow::chosen, this,
                [this](const QString& formula) {
                    PutFormula(formula);
                    activateWindow();
                    outputfield_->setFocus();
                    announcer_->announce(
                        editor::announce::inserted(editor::spokenExcerpt(formula, formula.size())));
                });
    }
    libraryWindow_->show();
    libraryWindow_->raise();
    libraryWindow_->activateWindow();
}

void MainWindow::KeepDraft() {
    draft_ =
        new library::DraftKeeper(library::DraftKeeper::defaultPath(), library::DraftKeeper::kRestMs,
                                 library::DraftKeeper::kLongestMs, this);
    connect(outputfield_, &editor::ExpressionField::expressionChanged, draft_,
            [this] { draft_->noteText(outputfield_->expression()); });
    connect(draft_, &library::DraftKeeper::writeFailed, this, [this](const QString& problem) {
        TellProblem(tr("Recovery"),
                    tr("The formula being composed could not be kept for recovery after a "
                       "crash: %1")
                        .arg(problem),
                    QStringLiteral("DraftProblem"));
    });
    offerLeftOvers(
        this, *draft_,
        [this](const QString& formula) {
            PutFormula(formula);
            announcer_->announce(editor::announce::draftRestored(formula));
        },
        [this](const QString& words) { announcer_->announce(words); });
}

void MainWindow::TellProblem(const QString& title, const QString& words,
                             const QString& objectName) {
    announcer_->announce(words);
    layout::showNotice(this, title, words, objectName);
}

void MainWindow::ShowFocusRings() {
    auto* rings = new layout::FocusRingStyle;
    rings->setParent(this);
    for (QWidget* key : palette_->keys())
        key->setStyle(rings);
    palette_->tabPanel()->tabBar()->setStyle(rings);
    // The field's frame grows to hold the ring; its document's margin gives the pixels back, so
    // the text stays where it was and wraps where it did.
    const int frame = outputfield_->frameWidth();
    outputfield_->setStyle(rings);
    QTextDocument* document = outputfield_->document();
    // A change of format the user did not make, and cannot undo: not on the undo stack.
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(document->documentMargin() - (outputfield_->frameWidth() - frame));
    document->setUndoRedoEnabled(true);
}

void MainWindow::CreateStrip(QWidget* content) {
    rectangle1_ = new FilledRectangle(content);
    rectangle1_->setObjectName(layout::objectNameOf(kStrip.name));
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
        button->setObjectName(layout::objectNameOf(row.control.name));
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        anchors_->anchor(button, rectangle1_, row.control.box, row.control.anchors);
        connect(button, &QPushButton::clicked, this, wiring[i].handler);
        *wiring[i].member = button;
    }
    // The strip redraws its focus ring; it may outlive the window's own members while the
    // window is destroyed, so the connection holds the strip itself.
    connect(qApp, &QApplication::focusChanged, rectangle1_,
            [strip = rectangle1_](QWidget* from, QWidget* to) {
                if ((from && from->parentWidget() == strip) || (to && to->parentWidget() == strip))
                    strip->update();
            });

    copiedLabel_ = new layout::StatusLabel(rectangle1_);
    copiedLabel_->setText(kCopiedText.toString());
    copiedLabel_->setSpoken(kCopiedSpoken.toString());
    copiedLabel_->setObjectName(layout::objectNameOf(kCopiedLabel.name));
    QPalette colours = copiedLabel_->palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(kCopiedTextColour));
    copiedLabel_->setPalette(colours);
    copiedLabel_->setFont(systemFontAt(kCopiedPointSize));
    // As wide as its text at this screen's resolution, so the check mark always shows.
    const QRect copiedBox = widenedLeftward(kCopiedLabel.box, copiedLabel_->sizeHint().width());
    anchors_->anchor(copiedLabel_, rectangle1_, copiedBox, kCopiedLabel.anchors);
    copiedLabel_->hide();
}

QLabel* MainWindow::CopiedLabel() const {
    return copiedLabel_;
}

QTabWidget* MainWindow::TabPanel1() const {
    return palette_->tabPanel();
}

void MainWindow::AddMenuHandlers(menus::MainMenuBar* bar) {
    namespace item = menus::item;
    using Command = bool (MainWindow::*)();
    const std::pair<QStringView, Command> commands[] = {
        {item::kEditCopyLatexExpressointoClipboard, &MainWindow::CopyExpression_Action},
        {item::kRevertMenuItem, &MainWindow::HistoryUndo_Action},
        {item::kInternetEmailSupport, &MainWindow::EmailSupport_Action},
        {item::kFileAbout, &MainWindow::ShowAbout_Action},
        {item::kEditUndoRevert, &MainWindow::HistoryRedo_Action},
        {item::kInternetGototheQuorbitwebsite, &MainWindow::OpenWebsite_Action},
        {item::kEditClearExpression, &MainWindow::ClearExpression_Action},
    };
    for (const auto& [name, handler] : commands)
        menuCommands_.bindCommand(name, [this, handler = handler] { return (this->*handler)(); });
    // One command serves the four formula groups; each reads its own table.
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        menuCommands_.bindGroup(group.name, [this, &group](int index) {
            return SetFormula_Action(group.formulaAt(index));
        });
    }
    menus::bindFieldCommands(menuCommands_, *bar, *outputfield_);
    connect(bar, &menus::MainMenuBar::itemChosen, this,
            [this](const QString& name, int index) { RunMenuCommand(name, index); });
}

bool MainWindow::RunMenuCommand(QStringView name, int index) {
    const bool handled = menuCommands_.route(name, index);
    Q_ASSERT_X(handled, "MainWindow::RunMenuCommand", "a menu item without a command");
    if (!handled)
        qWarning("No command for the menu item %s", qPrintable(name.toString()));
    return handled;
}

void MainWindow::Mirror(const editor::Shown& shown) {
    outputfield_->mirror(shown);
}

void MainWindow::MainTextProcess(QStringView snippet) {
    const qsizetype start = outputfield_->selectionStart();
    Mirror(session_.insert(snippet, {start, outputfield_->selectionLength()}));
    // The caret is at the end of the text; the next blank is looked for in the piece.
    placeholders_->pieceInserted(start, snippet.size());
}

void MainWindow::InsertInPiece(QStringView snippet) {
    Mirror(session_.insert(snippet,
                           {outputfield_->selectionStart(), outputfield_->selectionLength()},
                           editor::CaretAfterInsert::InPiece));
}

void MainWindow::InsertCommand(const QString& latex) {
    InsertInPiece(latex);
    announcer_->announce(editor::announce::inserted(editor::spokenLatex(latex)));
}

void MainWindow::PutFormula(const QString& formula) {
    Mirror(session_.insert(formula, {0, outputfield_->expression().size()}));
}

bool MainWindow::CopyAllowed(const QString& text) {
    if (!editor::containsPlaceholder(text))
        return true;
    warnOfPlaceholder(this);
    return false;
}

void MainWindow::CopyMethod() {
    const QString text = outputfield_->expression();
    if (!CopyAllowed(text))
        return;
    QGuiApplication::clipboard()->setText(text);
    // Copied all the same; the user is told what is wrong, by the preview when it has read this
    // very text, else by the tokens alone.
    QString problem = preview_->errorIn(text);
    if (problem.isEmpty())
        problem = editor::texFinding(text).value_or(QString());
    if (problem.isEmpty()) {
        ShowCopied(editor::announce::CopiedAs::LaTeX);
    } else {
        const QString words = editor::announce::copiedWithError(problem);
        copiedLabel_->show();
        copiedLabel_->setToolTip(words);
        QToolTip::showText(copiedLabel_->mapToGlobal(QPoint(0, copiedLabel_->height())), words,
                           copiedLabel_);
        announcer_->announce(words);
    }
    library_->record(text, library::Departure::LaTeX);
}

void MainWindow::ShowCopied(editor::announce::CopiedAs what) {
    copiedLabel_->show();
    announcer_->announce(editor::announce::copied(what));
}

void MainWindow::clearButton_Pressed() {
    Mirror(session_.clear());
    announcer_->announce(editor::announce::cleared());
}

void MainWindow::UndoButton_Pressed() {
    Mirror(session_.undo());
    announcer_->announce(editor::announce::undone(outputfield_->expression()));
}

void MainWindow::ReDoButton_Pressed() {
    Mirror(session_.redo());
    announcer_->announce(editor::announce::redone(outputfield_->expression()));
}

void MainWindow::Button32_Pressed() {
    CopyMethod();
}

bool MainWindow::CopyExpression_Action() {
    CopyMethod();
    return true;
}

bool MainWindow::HistoryUndo_Action() {
    undoButton_->click();
    return true;
}

bool MainWindow::HistoryRedo_Action() {
    reDoButton_->click();
    return true;
}

bool MainWindow::ClearExpression_Action() {
    clearButton_->click();
    return true;
}

bool MainWindow::EmailSupport_Action() {
    menus::openUrlOrExplain(this, menus::supportMailUrl());
    return true;
}

bool MainWindow::OpenWebsite_Action() {
    menus::openUrlOrExplain(this, menus::websiteUrl());
    return true;
}

bool MainWindow::ShowAbout_Action() {
    about::AboutWindow* about = about::AboutWindow::instance();
    about->show();
    about->raise();
    about->activateWindow();
    return true;
}

bool MainWindow::SetFormula_Action(QStringView formula) {
    const QString text = formula.toString();
    Mirror(session_.assign(text));
    // A formula command never shows the confirmation, even when the text stays the same.
    copiedLabel_->hide();
    QGuiApplication::clipboard()->setText(text);
    library_->record(text, library::Departure::LaTeX);
    announcer_->announce(editor::announce::formulaCopied(text));
    return true;
}

void MainWindow::Outputfield_TextChanged() {
    session_.fieldEdited(outputfield_->expression());
    copiedLabel_->hide();
    if (!copiedLabel_->toolTip().isEmpty())
        copiedLabel_->setToolTip(QString());
}

void MainWindow::Outputfield_KeyUp(const QString&) {
    session_.keyReleased(outputfield_->expression());
}

void MainWindow::Outputfield_EditedWithoutKeys() {
    session_.editedWithoutKeys(outputfield_->expression());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!quitGuard_->mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    draft_->finish();
    QCoreApplication::exit(0);
}

} // namespace formulox
