// How the editor's operations grow with the text: Google Benchmark cases through the core alone
// and through the real main window on the offscreen platform.
#include "app/mainwindow.h"
#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "editor/history.h"
#include "editor/spellchecker.h"
#include "menus/mainmenubar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

using namespace formulox;

namespace {

// An expression of about `size` characters, in lines of LaTeX and a little prose.
QString expressionOf(qsizetype size) {
    const QString unit =
        QStringLiteral("v_{o}=\\frac{dx}{dt}+\\text{speed} v_{o}=\\frac{dx}{dt}+\\text{speed}\n");
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

enum Where : int64_t { kStart, kMiddle, kEnd, kSelection };

void caretFor(editor::ExpressionField& field, qsizetype size, int64_t where) {
    switch (where) {
    case kStart:
        field.setSelection(0, 0);
        break;
    case kMiddle:
        field.setSelection(size / 2, 0);
        break;
    case kEnd:
        field.setSelection(field.expression().size(), 0);
        break;
    default:
        field.setSelection(size / 2, std::min<qsizetype>(size / 4, 20));
        break;
    }
}

std::unique_ptr<MainWindow> windowWith(const QString& text, bool spelling) {
    auto window = std::make_unique<MainWindow>(new menus::MainMenuBar);
    window->show();
    QApplication::processEvents();
    editor::ExpressionField* field = window->Outputfield();
    field->setSpellChecker(
        spelling ? editor::SpellChecker::load(editor::SpellChecker::systemDictionaryDirs(),
                                              QLocale(QStringLiteral("en_US")))
                 : nullptr);
    field->setExpression(text);
    field->setFocus();
    QApplication::processEvents();
    return window;
}

// Every window case caps its iterations: each one grows the text and its history, so a fixed
// count keeps the sizes the case names.
constexpr int kWindowIterations = 50;

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {10, 1'000, 10'000, 100'000, 1'000'000})
        b->Arg(size);
}

void sizesAndPlaces(benchmark::internal::Benchmark* b) {
    for (int64_t size : {10, 1'000, 10'000, 100'000, 1'000'000}) {
        for (int64_t where : {kStart, kMiddle, kEnd, kSelection})
            b->Args({size, where});
    }
}

void BM_CoreInsertion(benchmark::State& state) {
    const QString text = expressionOf(state.range(0));
    const qsizetype size = text.size();
    const qsizetype start = state.range(1) == kStart ? 0 : state.range(1) == kEnd ? size : size / 2;
    const qsizetype length = state.range(1) == kSelection ? std::min<qsizetype>(size / 4, 20) : 0;
    editor::History history;
    for (auto _ : state) {
        QString result = editor::spliceSnippet(text, start, length, u"\\frac{ \u20DE}{ \u20DE}");
        history.recordInsertion(result);
        benchmark::DoNotOptimize(result);
        if (history.size() > 64)
            history = editor::History();
    }
}
BENCHMARK(BM_CoreInsertion)->Apply(sizesAndPlaces);

void BM_WindowInsertion(benchmark::State& state) {
    const QString text = expressionOf(state.range(0));
    auto window = windowWith(text, false);
    for (auto _ : state) {
        state.PauseTiming();
        caretFor(*window->Outputfield(), text.size(), state.range(1));
        state.ResumeTiming();
        window->MainTextProcess(u"\\frac{1}{2}");
    }
}
BENCHMARK(BM_WindowInsertion)->Apply(sizesAndPlaces)->Iterations(kWindowIterations);

// A key typed at the end and released, as the user types: the field's own editing, the
// spell check of the changed paragraph, and the history's recording.
void keystroke(benchmark::State& state, bool spelling) {
    auto window = windowWith(expressionOf(state.range(0)), spelling);
    editor::ExpressionField* field = window->Outputfield();
    field->setSelection(field->expression().size(), 0);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}
void BM_Keystroke(benchmark::State& state) {
    keystroke(state, false);
}
void BM_KeystrokeSpellChecked(benchmark::State& state) {
    keystroke(state, true);
}
BENCHMARK(BM_Keystroke)->Apply(sizes)->Iterations(kWindowIterations);
BENCHMARK(BM_KeystrokeSpellChecked)->Apply(sizes)->Iterations(kWindowIterations);

// The caret moved by an arrow key in the middle of a spell-checked text, to and fro beside its
// braces: the bracket pair at the caret follows it from the tokens of the last edit.
void BM_CaretMove(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), true);
    editor::ExpressionField* field = window->Outputfield();
    const qsizetype brace = field->expression().indexOf(u'{', state.range(0) / 2);
    field->setSelection(brace, 0);
    bool right = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        right = !right;
    }
}
BENCHMARK(BM_CaretMove)->Arg(1'000)->Arg(100'000)->Iterations(kWindowIterations);

// A { typed in the middle of a spell-checked text, then taken back with Backspace, a key per
// iteration: each one reads the whole text's brackets again and re-highlights the paragraphs
// whose brackets gained or lost a partner.
void BM_KeystrokeBrace(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), true);
    editor::ExpressionField* field = window->Outputfield();
    field->setSelection(state.range(0) / 2, 0);
    bool brace = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, brace ? Qt::Key_BraceLeft : Qt::Key_Backspace,
                        Qt::NoModifier, brace ? QStringLiteral("{") : QString());
        QApplication::sendEvent(field, &press);
        brace = !brace;
    }
}
BENCHMARK(BM_KeystrokeBrace)->Arg(1'000)->Arg(100'000)->Iterations(kWindowIterations);

// An expression of about `size` characters whose every line holds a fraction with its two blanks
// unfilled, as the palette inserts it.
QString expressionWithBlanksOf(qsizetype size) {
    const QString unit = QStringLiteral("v_{o}=\\frac{ \u20DE}{ \u20DE}+\\text{speed}\n");
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size - size % unit.size());
    return text;
}

// F4 from the middle of a text full of blanks, a press per iteration: each one finds the next
// mark, selects it and says which of all the marks it is.
void BM_NextBlank(benchmark::State& state) {
    auto window = windowWith(expressionWithBlanksOf(state.range(0)), true);
    editor::ExpressionField* field = window->Outputfield();
    field->setSelection(state.range(0) / 2, 0);
    for (auto _ : state)
        QTest::keyClick(field, Qt::Key_F4);
}
BENCHMARK(BM_NextBlank)->Arg(1'000)->Arg(100'000)->Iterations(kWindowIterations);

// A key typed into a text full of blanks, then taken back, a key per iteration: each edit lays
// out the marks' boxes of its paragraph again.
void BM_KeystrokeAmongBlanks(benchmark::State& state) {
    auto window = windowWith(expressionWithBlanksOf(state.range(0)), true);
    editor::ExpressionField* field = window->Outputfield();
    field->setSelection(state.range(0) / 2, 0);
    bool type = true;
    for (auto _ : state) {
        if (type)
            QTest::keyClick(field, Qt::Key_A);
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        type = !type;
    }
}
BENCHMARK(BM_KeystrokeAmongBlanks)->Arg(1'000)->Arg(100'000)->Iterations(kWindowIterations);

// "\fr" typed in the middle of a text and taken back, a key per iteration: each key opens,
// narrows, widens or closes the list of commands under the caret.
void BM_CompletionKeystroke(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), true);
    editor::ExpressionField* field = window->Outputfield();
    field->setSelection(state.range(0) / 2, 0);
    static constexpr std::array kCycle{Qt::Key_Backslash, Qt::Key_F,         Qt::Key_R,
                                       Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    std::size_t next = 0;
    for (auto _ : state) {
        QTest::keyClick(field, kCycle[next]);
        next = (next + 1) % kCycle.size();
    }
}
BENCHMARK(BM_CompletionKeystroke)->Arg(1'000)->Arg(100'000)->Iterations(48);

// A key release that changes nothing (an arrow key): the recording check alone.
void BM_KeyReleaseRecording(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), false);
    for (auto _ : state)
        window->Outputfield_KeyUp(QString());
}
BENCHMARK(BM_KeyReleaseRecording)->Apply(sizes);

void BM_UndoRedo(benchmark::State& state) {
    auto window = windowWith(QString(), false);
    editor::ExpressionField* field = window->Outputfield();
    for (int64_t i = 0; i < state.range(0); ++i) {
        field->setExpression(expressionOf(10 + i % 50));
        window->Outputfield_KeyUp(QString());
    }
    bool back = true;
    for (auto _ : state) {
        if (back)
            window->UndoButton_Pressed();
        else
            window->ReDoButton_Pressed();
        back = !back;
    }
}
BENCHMARK(BM_UndoRedo)->Arg(10)->Arg(100'000);

// Formulas > Kinematics > Vector Notation > first item, over a text of the given size.
void BM_FormulaCommand(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), false);
    auto* bar = static_cast<menus::MainMenuBar*>(window->menuBar());
    QAction* formula = bar->items(u"KinVec").constFirst();
    for (auto _ : state) {
        state.PauseTiming();
        window->Outputfield()->setExpression(expressionOf(state.range(0)));
        state.ResumeTiming();
        formula->trigger();
    }
}
BENCHMARK(BM_FormulaCommand)->Apply(sizes)->Iterations(kWindowIterations);

void BM_PlaceholderTest(benchmark::State& state) {
    const QString text = expressionOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::containsPlaceholder(text));
}
BENCHMARK(BM_PlaceholderTest)->Apply(sizes);

void BM_CopyMethod(benchmark::State& state) {
    auto window = windowWith(expressionOf(state.range(0)), false);
    for (auto _ : state)
        window->CopyMethod();
}
BENCHMARK(BM_CopyMethod)->Apply(sizes);

// A paste of `size` characters of LaTeX and prose into an empty, spell-checked field, then
// the step under test (the paste itself, Undo to the empty text, Redo back to the paste,
// Clear). Each iteration times one call, including the layout and paint that follow it.
enum PasteStep : int64_t { kPaste, kUndo, kRedo, kClear };

void pasteStep(benchmark::State& state, PasteStep step) {
    const QString pasted = expressionOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = windowWith(QString(), true);
        editor::ExpressionField* field = window->Outputfield();
        QGuiApplication::clipboard()->setText(pasted);
        if (step != kPaste) {
            window->RunMenuCommand(u"EditPaste", 0);
            QApplication::processEvents();
        }
        if (step == kRedo) {
            window->UndoButton_Pressed();
            QApplication::processEvents();
        }
        state.ResumeTiming();
        switch (step) {
        case kPaste:
            window->RunMenuCommand(u"EditPaste", 0);
            break;
        case kUndo:
            window->UndoButton_Pressed();
            break;
        case kRedo:
            window->ReDoButton_Pressed();
            break;
        case kClear:
            window->clearButton_Pressed();
            break;
        }
        field->viewport()->repaint();
        state.PauseTiming();
        // What is left over (spell checking in slices) runs outside the timing.
        QApplication::processEvents();
        window.reset();
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
void BM_Paste(benchmark::State& state) {
    pasteStep(state, kPaste);
}
void BM_PasteUndo(benchmark::State& state) {
    pasteStep(state, kUndo);
}
void BM_PasteRedo(benchmark::State& state) {
    pasteStep(state, kRedo);
}
void BM_PasteClear(benchmark::State& state) {
    pasteStep(state, kClear);
}
void pasteSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : {10'000, 100'000, 1'000'000})
        b->Arg(size);
    b->Iterations(3)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Paste)->Apply(pasteSizes);
BENCHMARK(BM_PasteUndo)->Apply(pasteSizes);
BENCHMARK(BM_PasteRedo)->Apply(pasteSizes);
BENCHMARK(BM_PasteClear)->Apply(pasteSizes);

void reportHistory(benchmark::State& state, const MainWindow& window) {
    state.counters["history_entries"] = double(window.history().size());
    state.counters["history_bytes"] = double(window.history().bytesHeld());
}

void BM_HistoryAfterTyping2000Keys(benchmark::State& state) {
    for (auto _ : state) {
        auto window = windowWith(QString(), false);
        for (int i = 0; i < 2000; ++i) {
            const QString key(QChar(u'a' + i % 26));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, key);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, key);
            QApplication::sendEvent(window->Outputfield(), &press);
            QApplication::sendEvent(window->Outputfield(), &release);
        }
        reportHistory(state, *window);
    }
}
BENCHMARK(BM_HistoryAfterTyping2000Keys)->Iterations(1);

void BM_HistoryAfter1000PalettePresses(benchmark::State& state) {
    for (auto _ : state) {
        auto window = windowWith(QString(), false);
        for (int i = 0; i < 1000; ++i)
            qobject_cast<QAbstractButton*>(window->control(QStringLiteral("Button2")))->click();
        reportHistory(state, *window);
    }
}
BENCHMARK(BM_HistoryAfter1000PalettePresses)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
