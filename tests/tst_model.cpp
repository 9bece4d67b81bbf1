// Randomised model test: a seeded generator drives the real main window and a small reference
// model of the editor side by side, and after every step the window must agree with the model:
// text, selection, history, the copy confirmation, the clipboard and the message boxes shown.
// The model predicts with its own plain code (modeltext.h), never with the application's:
// insertion, the placeholder rule and where the caret lands after Undo, Redo, Clear and a
// formula (the end of the span that changed; the selection stays when nothing did).
//
// A failure prints the seed and the shortest list of steps that still fails. CI runs a fixed
// set of seeds; a longer soak is one command away:
//   FORMULOX_MODEL_SEEDS=1000 FORMULOX_MODEL_STEPS=400 build/tests/tst_model
#include "editor/spellchecker.h"
#include "menus/formulas.h"
#include "menus/mainmenubar.h"
#include "modeltext.h"
#include "palette/palettetable.h"
#include "randomrun.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QTabWidget>
#include <QTextBoundaryFinder>
#include <optional>

using namespace formulox;
using formulox::testing::ModalWatchdog;

namespace {

// One step, as data, so that a failing run can be replayed and shrunk.
struct Step {
    enum Kind {
        Type,         // type `text` key by key ("\n" is Return)
        Select,       // select [a, b) (a == b: caret) with the mouse, by grapheme boundaries
        ArrowKey,     // press an arrow key, `a` picks which and whether Shift is held
        Palette,      // press palette button `a`
        StripButton,  // click Clear (0), Undo (1), Redo (2) or Copy (3)
        FieldUndo,    // the text area's own undo (0) or redo (1)
        CutCopyPaste, // Ctrl+X (0), Ctrl+C (1), Ctrl+V (2)
        ForeignCopy,  // another program puts `text` on the clipboard
        Shortcut,     // Ctrl+D (0), Ctrl+[ (1), Ctrl+] (2) or Ctrl+S (3) in the field
        Formula,      // formula `b` of group `a` (KinVec, KinNonVec, ForceVec, ForceNonVec)
    } kind;
    QString text;
    int a = 0;
    int b = 0;

    QString describe() const {
        static const char* names[] = {"type",     "select",    "arrow",        "palette",
                                      "strip",    "fieldUndo", "cutCopyPaste", "foreignCopy",
                                      "shortcut", "formula"};
        QString s = QString::fromLatin1(names[kind]);
        if (kind == Palette)
            return s + u' ' +
                   QLatin1String(palette::kPaletteKeys[a].name.data(),
                                 qsizetype(palette::kPaletteKeys[a].name.size()));
        if (!text.isNull()) {
            QStringList units;
            for (QChar c : text)
                units << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            s += QStringLiteral(" [%1]").arg(units.join(u' '));
        }
        return s + QStringLiteral(" %1 %2").arg(a).arg(b);
    }
};

// The editor as its rules describe it.
struct Model {
    QString text;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    QList<QString> entries{QString()};
    qint64 mainInc = 0;
    QString afterLastEvent;
    bool copiedShown = false;
    QString clipboard;
    QSet<QString> seen{QString()};
    QStringList boxes; // texts of the message boxes shown so far

    void setText(const QString& next) {
        if (next != text)
            copiedShown = false;
        text = next;
        seen.insert(next);
    }
    void append(const QString& entry) {
        entries.append(entry);
        ++mainInc;
        afterLastEvent = entry;
    }
    void keyReleased() {
        if (text != afterLastEvent)
            append(text);
    }
    void replaceSelection(const QString& with) {
        setText(testing::spliced(text, selStart, selLength, with));
        selStart += with.size();
        selLength = 0;
    }
    // The whole text becomes `next`: only the span that differs changes, and the caret goes to
    // its end; the same text leaves the selection as it was.
    void assignWhole(const QString& next) {
        if (next != text) {
            const testing::Span span = testing::spanBetween(text, next);
            selStart = span.start + span.inserted;
            selLength = 0;
        }
        setText(next);
    }
};

const QStringList kAlphabet = {QStringLiteral("a"),
                               QStringLiteral("x"),
                               QStringLiteral("7"),
                               QStringLiteral("+"),
                               QStringLiteral("\\"),
                               QStringLiteral("{"),
                               QStringLiteral("}"),
                               QStringLiteral(" "),
                               QStringLiteral("\n"),
                               QStringLiteral("\n"),
                               QString::fromUtf16(u"\u20DE"),
                               QString::fromUtf16(u"\u0301"),
                               QString::fromUtf16(u"\U0001F600"),
                               QString::fromUtf16(u"\U0001D465"),
                               QString::fromUtf16(u"\u05D0"),
                               QString::fromUtf16(u"\u0627"),
                               QString::fromUtf16(u"\u200B"),
                               QString::fromUtf16(u"\u00A0"),
                               QString::fromUtf16(u"\u03C0")};

Step randomStep(QRandomGenerator& random) {
    const int roll = random.bounded(100);
    Step step{Step::Type, {}, 0, 0};
    if (roll < 30) {
        const int length = 1 + random.bounded(4);
        step.text = QStringLiteral(""); // typed text is never null
        for (int i = 0; i < length; ++i)
            step.text += kAlphabet.at(random.bounded(kAlphabet.size()));
    } else if (roll < 42) {
        step = {Step::Select, {}, random.bounded(1000), random.bounded(1000)};
    } else if (roll < 48) {
        step = {Step::ArrowKey, {}, random.bounded(4), 0};
    } else if (roll < 68) {
        step = {Step::Palette, {}, random.bounded(int(palette::kPaletteKeys.size())), 0};
    } else if (roll < 76) {
        step = {Step::StripButton, {}, random.bounded(4), 0};
    } else if (roll < 84) {
        step = {Step::Shortcut, {}, random.bounded(4), 0};
    } else if (roll < 86) {
        step = {Step::Formula, {}, random.bounded(4), random.bounded(6)};
    } else if (roll < 89) {
        step = {Step::FieldUndo, {}, random.bounded(2), 0};
    } else if (roll < 97) {
        step = {Step::CutCopyPaste, {}, random.bounded(3), 0};
    } else {
        step = {Step::ForeignCopy, kAlphabet.at(random.bounded(kAlphabet.size())) + u'q', 0, 0};
    }
    return step;
}

// Grapheme boundaries of `text`: the places a user can put the caret.
QList<qsizetype> boundaries(const QString& text) {
    QList<qsizetype> result{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        result.append(finder.position());
    if (result.constLast() != text.size())
        result.append(text.size());
    return result;
}

class Runner {
public:
    Runner() : window_(testing::openWindow()), field_(window_->Outputfield()) {
        field_->setSpellChecker(nullptr);
        field_->setFocus();
        QGuiApplication::clipboard()->clear();
    }

    // Every box shown has been compared with the model's after each step.
    ~Runner() { watchdog_.restart(); }

    // Runs `step`; returns a description of the first disagreement, if any.
    std::optional<QString> run(const Step& step) {
        perform(step);
        return compare();
    }

private:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(field_, key, modifiers);
    }

    void perform(const Step& step) {
        switch (step.kind) {
        case Step::Type:
            for (qsizetype i = 0; i < step.text.size(); ++i) {
                const qsizetype n = step.text.at(i).isHighSurrogate() ? 2 : 1;
                const QString key = step.text.mid(i, n);
                if (key == u'\n') {
                    // After a command being typed, Return would insert a completion: the list
                    // of commands is closed first, which changes neither text nor history.
                    const auto* list = field_->findChild<QWidget*>(QStringLiteral("CommandList"));
                    if (list && list->isVisible())
                        press(Qt::Key_Escape, Qt::NoModifier);
                    press(Qt::Key_Return, Qt::NoModifier);
                } else
                    testing::typeText(field_, key);
                model_.replaceSelection(key);
                model_.keyReleased();
                i += n - 1;
            }
            break;
        case Step::Select: {
            const QList<qsizetype> at = boundaries(model_.text);
            const qsizetype a = at.at(step.a % at.size());
            const qsizetype b = at.at(step.b % at.size());
            model_.selStart = std::min(a, b);
            model_.selLength = std::abs(b - a);
            field_->setSelection(model_.selStart, model_.selLength);
            break;
        }
        case Step::ArrowKey: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
            press(keys[step.a], step.b ? Qt::ShiftModifier : Qt::NoModifier);
            // Where a key moves the caret among mixed-direction text is the text area's
            // business; the text and the history are the model's.
            model_.selStart = field_->selectionStart();
            model_.selLength = field_->selectionLength();
            model_.keyReleased();
            break;
        }
        case Step::Palette: {
            const palette::PaletteKey& key = palette::kPaletteKeys[step.a];
            if (key.page > 0)
                window_->TabPanel1()->setCurrentIndex(key.page - 1);
            testing::click(
                window_->control(QString::fromLatin1(key.name.data(), qsizetype(key.name.size()))));
            const QString next = testing::spliced(model_.text, model_.selStart, model_.selLength,
                                                  key.snippet.toString());
            model_.setText(next);
            model_.append(next);
            model_.selStart = next.size();
            model_.selLength = 0;
            break;
        }
        case Step::StripButton: {
            QWidget* buttons[] = {window_->clearButton(), window_->UndoButton(),
                                  window_->ReDoButton(), window_->Button32()};
            testing::click(buttons[step.a]);
            stripCommand(step.a);
            break;
        }
        case Step::Shortcut: {
            static const Qt::Key keys[] = {Qt::Key_D, Qt::Key_BracketLeft, Qt::Key_BracketRight,
                                           Qt::Key_S};
            press(keys[step.a], Qt::ControlModifier);
            stripCommand(step.a);
            model_.keyReleased();
            break;
        }
        case Step::Formula: {
            const QList<QAction*> items = bar().items(menus::kFormulaGroups[step.a].name);
            if (items.isEmpty()) {
                unexpected_ = QStringLiteral("no formula group ") +
                              menus::kFormulaGroups[step.a].name.toString();
                break;
            }
            const int index = step.b % int(items.size());
            items.at(index)->trigger();
            const QString formula = menus::kFormulaGroups[step.a].formulaAt(index).toString();
            model_.assignWhole(formula);
            model_.copiedShown = false;
            model_.afterLastEvent = formula;
            model_.clipboard = formula;
            break;
        }
        case Step::FieldUndo: {
            press(Qt::Key_Z,
                  step.a ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            const QString shown = field_->expression();
            if (!model_.seen.contains(shown))
                unexpected_ =
                    QStringLiteral("the field's undo produced a text never shown: ") + shown;
            model_.setText(shown);
            adoptSelection();
            model_.keyReleased();
            break;
        }
        case Step::CutCopyPaste:
            if (step.a == 2) {
                press(Qt::Key_V, Qt::ControlModifier);
                if (!model_.clipboard.isEmpty())
                    model_.replaceSelection(model_.clipboard);
            } else {
                press(step.a == 0 ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
                if (model_.selLength > 0) {
                    model_.clipboard = model_.text.mid(model_.selStart, model_.selLength);
                    if (step.a == 0)
                        model_.replaceSelection(QString());
                }
            }
            model_.keyReleased();
            break;
        case Step::ForeignCopy:
            QGuiApplication::clipboard()->setText(step.text);
            model_.clipboard = step.text;
            break;
        }
    }

    menus::MainMenuBar& bar() const {
        return *static_cast<menus::MainMenuBar*>(window_->menuBar());
    }

    // What Clear (0), Undo (1), Redo (2) and Copy (3) do to the model.
    void stripCommand(int which) {
        switch (which) {
        case 0:
            model_.assignWhole(QString());
            model_.afterLastEvent = QString();
            break;
        case 1:
        case 2:
            if (which == 1 && model_.mainInc > 0)
                --model_.mainInc;
            if (which == 2 && model_.mainInc + 1 < model_.entries.size())
                ++model_.mainInc;
            model_.assignWhole(model_.entries.at(model_.mainInc));
            model_.afterLastEvent = model_.text;
            break;
        default:
            if (!testing::hasPlaceholder(model_.text)) {
                model_.copiedShown = true;
                model_.clipboard = model_.text;
            } else {
                model_.boxes << QString::fromUtf16(
                    u"The  \u20DE character is just a place holder. Replace the  \u20DE with "
                    u"your desired mathematical expression");
                // The refusal's message box was dismissed; the window manager gives the main
                // window back its activation, which the offscreen platform leaves to us.
                window_->activateWindow();
                if (!QTest::qWaitForWindowActive(window_.get()))
                    unexpected_ = QStringLiteral("the main window did not come back");
            }
            break;
        }
    }

    void adoptSelection() {
        model_.selStart = field_->selectionStart();
        model_.selLength = field_->selectionLength();
        if (model_.selStart + model_.selLength > model_.text.size())
            unexpected_ = QStringLiteral("selection beyond the end of the text");
    }

    std::optional<QString> compare() const {
        if (unexpected_)
            return unexpected_;
        const auto differs = [](const char* what, const auto& actual, const auto& expected) {
            QString a;
            QString e;
            QDebug(&a) << actual;
            QDebug(&e) << expected;
            return std::optional<QString>(
                QStringLiteral("%1: window %2, model %3").arg(QLatin1String(what), a, e));
        };
        if (field_->expression() != model_.text)
            return differs("text", field_->expression(), model_.text);
        if (field_->selectionStart() != model_.selStart ||
            field_->selectionLength() != model_.selLength)
            return differs("selection",
                           std::pair(field_->selectionStart(), field_->selectionLength()),
                           std::pair(model_.selStart, model_.selLength));
        if (window_->LastExpression() != model_.entries)
            return differs("history", window_->LastExpression(), model_.entries);
        if (window_->mainInc() != model_.mainInc)
            return differs("mainInc", window_->mainInc(), model_.mainInc);
        if (window_->CopiedLabel()->isVisible() != model_.copiedShown)
            return differs("copied label", window_->CopiedLabel()->isVisible(), model_.copiedShown);
        if (QGuiApplication::clipboard()->text() != model_.clipboard)
            return differs("clipboard", QGuiApplication::clipboard()->text(), model_.clipboard);
        if (watchdog_.texts != model_.boxes)
            return differs("message boxes", watchdog_.texts, model_.boxes);
        return std::nullopt;
    }

    std::unique_ptr<MainWindow> window_;
    editor::ExpressionField* field_;
    Model model_;
    ModalWatchdog watchdog_;
    std::optional<QString> unexpected_;
};

// The first disagreement of a fresh window with the model over `steps`, and its step number.
std::optional<std::pair<qsizetype, QString>> firstFailure(const QList<Step>& steps) {
    Runner runner;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (std::optional<QString> failure = runner.run(steps.at(i)))
            return std::pair(i, *failure);
    }
    return std::nullopt;
}

} // namespace

class TestModel : public QObject {
    Q_OBJECT
private slots:
    void windowAgreesWithTheModel();
};

void TestModel::windowAgreesWithTheModel() {
    const int seeds = testing::positiveFromEnvironment("FORMULOX_MODEL_SEEDS", 30);
    const int length = testing::positiveFromEnvironment("FORMULOX_MODEL_STEPS", 200);
    const int firstSeed = testing::positiveFromEnvironment("FORMULOX_MODEL_FIRST_SEED", 1);
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        QRandomGenerator random{quint32(seed)};
        QList<Step> steps;
        for (int i = 0; i < length; ++i)
            steps.append(randomStep(random));
        const auto failure = firstFailure(steps);
        if (!failure)
            continue;
        steps.resize(failure->first + 1);
        const QList<Step> shortest = testing::shrink(
            steps, [](const QList<Step>& run) { return firstFailure(run).has_value(); });
        QString report = QStringLiteral("seed %1 fails after %2 steps: %3\nshortest failing run:")
                             .arg(seed)
                             .arg(failure->first + 1)
                             .arg(failure->second);
        for (const Step& step : shortest)
            report += QStringLiteral("\n  ") + step.describe();
        if (const auto again = firstFailure(shortest))
            report += QStringLiteral("\n  -> ") + again->second;
        QFAIL(qPrintable(report));
    }
    qInfo("%d seeds of %d steps agree with the model", seeds, length);
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
