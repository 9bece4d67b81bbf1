// How many keys and clicks it takes to compose each formula of the Formulas menu, and five
// everyday ones besides, from an empty field, against the characters of its LaTeX typed by
// hand. Two ways are planned for each formula and both are then carried out in the real main
// window, offscreen, checking that the field ends up holding exactly the formula:
//  - composed: each command by the cheaper of completion (a backslash, the fewest letters that
//    put the command within reach in the list, Down to it, Enter) and a Shift+click on a palette
//    button that inserts it (a click on its page's tab first, when another page shows), either
//    leaving the first blank selected; blanks filled in turn with F4, Right or End to leave a
//    command's last argument, everything else typed;
//  - found: Ctrl+K, the fewest letters of the formula's name that put it first, Enter (menu
//    formulas only).
// A key is one press or click, with or without modifiers. Prints one JSON object.
#include "app/commandcompletion.h"
#include "app/mainwindow.h"
#include "editor/completion.h"
#include "editor/expression.h"
#include "editor/expressionfield.h"
#include "editor/placeholders.h"
#include "menus/formulas.h"
#include "menus/mainmenubar.h"
#include "palette/palettetable.h"
#include "search/symbolindex.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace formulox;

namespace {

struct Key {
    enum Kind { Text, Enter, Down, F4, Right, End, Delete, FindSymbol, Tab, ShiftClick };
    Kind kind;
    QChar character = {};
    const palette::PaletteKey* button = nullptr; // clicked, or whose page's tab is clicked
};

// The formulas a student writes every day, beyond the menu's.
constexpr QStringView kEverydayFormulas[] = {
    u"F = G\\frac{m_1 m_2}{r^2}",
    u"E_k = \\frac{1}{2}mv^2",
    u"\\vec{p} = m\\vec{v}",
    u"W = \\int_{a}^{b} \\vec{F}\\cdot d\\vec{r}",
    u"x = \\frac{-b\\pm\\sqrt{b^2-4ac}}{2a}",
};
using Plan = QList<Key>;

// The field as the plan leaves it: its text and selection (a caret when empty).
struct Field {
    QString text;
    qsizetype start = 0;
    qsizetype length = 0;

    void replaceSelection(const QString& with) {
        text.replace(start, length, with);
        start += with.size();
        length = 0;
    }
};

// A way to a command: the letters typed for it and the Down presses to it in the list, or the
// palette button clicked; and what it inserts.
struct Completion {
    int letters;
    int downs;
    QString insertion;
    const palette::PaletteKey* button = nullptr;
};

// The palette buttons whose snippet starts with the command `name`.
QList<Completion> paletteWays(const QString& name) {
    QList<Completion> ways;
    const QString start = u'\\' + name;
    for (const palette::PaletteKey& key : palette::kPaletteKeys) {
        const QStringView snippet = key.snippet;
        if (snippet.startsWith(start) &&
            (snippet.size() == start.size() || !snippet.at(start.size()).isLetter()))
            ways.append(Completion{0, 0, snippet.toString(), &key});
    }
    return ways;
}

// The cheapest way to the command `name` through the list, if it is offered at all.
std::optional<Completion> cheapestCompletion(const QString& name) {
    static const editor::CommandList commands(palette::paletteSnippets());
    std::optional<Completion> best;
    for (int letters = 1; letters <= name.size(); ++letters) {
        const QList<editor::CommandCandidate> offered = commands.completionsFor(name.left(letters));
        for (qsizetype i = 0; i < offered.size(); ++i) {
            if (offered[i].name != name)
                continue;
            if (!best || letters + i < best->letters + best->downs)
                best = Completion{letters, int(i), offered[i].insertion};
            break;
        }
    }
    return best;
}

// The parts of an insertion: the text between its blanks, `literals.size()` being one more than
// the number of blanks.
QStringList literalsOf(const QString& insertion) {
    return insertion.split(editor::kPlaceholderMark.toString());
}

// Where the text of a blank that starts at `from` in `target` ends, when the insertion goes on
// with `next`: at the first place at brace depth 0 where `next` follows; for a last blank with
// nothing after it, `end`.
std::optional<qsizetype> blankEnd(const QString& target, qsizetype from, qsizetype end,
                                  const QString& next) {
    if (next.isEmpty())
        return end;
    int depth = 0;
    for (qsizetype i = from; i < end; ++i) {
        if (depth == 0 && QStringView(target).sliced(i).startsWith(next))
            return i;
        if (target[i] == u'\\' && i + 1 < end) {
            ++i;
            continue;
        }
        if (target[i] == u'{')
            ++depth;
        else if (target[i] == u'}' && --depth < 0)
            return std::nullopt;
    }
    return std::nullopt;
}

class Planner {
public:
    explicit Planner(const QString& target) : target_(target) {}

    std::optional<Plan> compose() {
        if (!fill(0, target_.size()))
            return std::nullopt;
        return plan_;
    }

private:
    void press(Key key) {
        plan_.append(key);
        switch (key.kind) {
        case Key::Text:
            field_.replaceSelection(QString(key.character));
            break;
        case Key::F4:
            if (const auto at = editor::nextPlaceholder(field_.text, field_.start,
                                                        field_.start + field_.length)) {
                field_.start = at->start;
                field_.length = editor::kPlaceholderMark.size();
            }
            break;
        case Key::Right:
            field_.start = field_.length ? field_.start + field_.length : field_.start + 1;
            field_.length = 0;
            break;
        case Key::End:
            field_.start = field_.text.size();
            field_.length = 0;
            break;
        case Key::Delete:
            field_.replaceSelection(QString());
            break;
        case Key::Tab:
            page_ = key.button->page;
            break;
        case Key::Enter:
        case Key::Down:
        case Key::FindSymbol:
        case Key::ShiftClick:
            break;
        }
    }

    // Leaves the `pending` characters that close the commands just filled in.
    void leave() {
        if (pending_ == 0)
            return;
        if (field_.length == 0 && field_.start + pending_ == field_.text.size()) {
            press({Key::End});
        } else {
            for (qsizetype i = 0; i < pending_; ++i)
                press({Key::Right});
        }
        pending_ = 0;
    }

    void type(QChar character) {
        leave();
        press({Key::Text, character});
    }

    // Types target_[from, end) at the selection; a selected blank is replaced.
    bool fill(qsizetype from, qsizetype end) {
        if (from == end && field_.length > 0) {
            press({Key::Delete}); // an empty argument
            return true;
        }
        qsizetype i = from;
        while (i < end) {
            qsizetype name = i + 1;
            while (name < end && target_[name].isLetter() && target_[name].unicode() < 128)
                ++name;
            if (target_[i] != u'\\' || name == i + 1 || !command(i, name, end)) {
                type(target_[i]);
                ++i;
                continue;
            }
            i = after_;
        }
        return true;
    }

    // Puts the command target_[at, nameEnd) and its arguments in through the list, if its
    // insertion fits the formula and costs fewer keys than typing it; after_ is then where the
    // formula goes on.
    bool command(qsizetype at, qsizetype nameEnd, qsizetype end) {
        const QString name = target_.sliced(at + 1, nameEnd - at - 1);
        QList<Completion> ways = paletteWays(name);
        if (const std::optional<Completion> listed = cheapestCompletion(name))
            ways.append(*listed);
        const auto cost = [this](const Completion& way) {
            if (way.button)
                return 1 + (way.button->page != 0 && way.button->page != page_ ? 1 : 0);
            return 2 + way.letters + way.downs;
        };
        std::stable_sort(
            ways.begin(), ways.end(),
            [&cost](const Completion& a, const Completion& b) { return cost(a) < cost(b); });
        for (const Completion& way : ways) {
            if (commandBy(way, cost(way), at, end))
                return true;
        }
        return false;
    }

    // Puts a command in by `way`, which costs `keys`, if its insertion fits the formula at `at`
    // and costs fewer keys than typing it.
    bool commandBy(const Completion& way, int keys, qsizetype at, qsizetype end) {
        const QStringList literals = literalsOf(way.insertion);
        // The insertion against the formula: its literals in place, its blanks' texts between.
        if (!QStringView(target_).sliced(at).startsWith(literals[0]))
            return false;
        QList<std::pair<qsizetype, qsizetype>> blanks;
        qsizetype position = at + literals[0].size();
        for (qsizetype b = 1; b < literals.size(); ++b) {
            const std::optional<qsizetype> blankEndsAt =
                blankEnd(target_, position, end, literals[b]);
            if (!blankEndsAt)
                return false;
            blanks.append({position, *blankEndsAt});
            position = *blankEndsAt + literals[b].size();
        }
        if (position > end)
            return false;
        // Typed by hand, its literals take a key each; through the list, the command takes the
        // backslash, the letters, the Down presses and Enter, each blank after the first an F4,
        // an empty one a Delete, and what closes the last one a key to leave it.
        qsizetype byHand = position - at;
        // Without blanks, the caret is already after it.
        const bool hasBlanks = literals.size() > 1;
        qsizetype throughList = keys + (!hasBlanks || literals.constLast().isEmpty() ? 0 : 1);
        for (qsizetype b = 0; b < blanks.size(); ++b) {
            byHand -= blanks[b].second - blanks[b].first;
            throughList += (b > 0 ? 1 : 0) + (blanks[b].first == blanks[b].second ? 1 : 0);
        }
        if (throughList >= byHand)
            return false;
        leave();
        if (way.button) {
            if (way.button->page != 0 && way.button->page != page_)
                press({Key::Tab, {}, way.button});
            press({Key::ShiftClick, {}, way.button});
            field_.text.replace(field_.start, field_.length, way.insertion);
            field_.length = 0;
        } else {
            press({Key::Text, u'\\'});
            for (int letter = 0; letter < way.letters; ++letter)
                press({Key::Text, way.insertion[letter + 1]});
            for (int down = 0; down < way.downs; ++down)
                press({Key::Down});
            press({Key::Enter});
            field_.text.replace(field_.start - way.letters - 1, way.letters + 1, way.insertion);
            field_.start -= way.letters + 1;
        }
        if (const auto first = editor::nextPlaceholder(field_.text, field_.start, field_.start);
            first && first->start >= field_.start &&
            first->start < field_.start + way.insertion.size()) {
            field_.start = first->start;
            field_.length = editor::kPlaceholderMark.size();
        } else {
            field_.start += way.insertion.size();
        }
        for (qsizetype b = 0; b < blanks.size(); ++b) {
            if (b > 0) {
                pending_ = 0; // F4 passes over what closes the blank before
                press({Key::F4});
            }
            fill(blanks[b].first, blanks[b].second);
        }
        if (hasBlanks)
            pending_ += literals.constLast().size();
        after_ = position;
        return true;
    }

    const QString target_;
    Field field_;
    Plan plan_;
    qsizetype pending_ = 0;
    qsizetype after_ = 0;
    int page_ = 1; // the palette page shown: the first at start
};

// Ctrl+K, the fewest letters of the words the formula is found by that put it first, Enter:
// single words cut short, or two of them.
std::optional<QString> shortestQuery(const search::SymbolIndex& index, const menus::Formula& row) {
    const auto isRow = [&](qsizetype position) {
        const search::Symbol& symbol = index.symbols().at(position);
        return symbol.group && &symbol.group->rows[symbol.row] == &row;
    };
    QStringList words;
    for (qsizetype i = 0; i < index.symbols().size(); ++i) {
        if (isRow(i))
            words =
                search::searchWords(index.symbols()[i].shown + u' ' + index.symbols()[i].spoken);
    }
    words.removeDuplicates();
    // Only what a keyboard types directly.
    words.removeIf([](const QString& word) {
        return std::any_of(word.begin(), word.end(), [](QChar c) { return c.unicode() >= 128; });
    });
    const auto isFirst = [&](const QString& query) {
        const QList<qsizetype> found = index.find(query);
        return !found.isEmpty() && isRow(found.first());
    };
    std::optional<QString> best;
    const auto consider = [&](const QString& query) {
        if ((!best || query.size() < best->size()) && isFirst(query))
            best = query;
    };
    for (const QString& word : words) {
        for (qsizetype n = 1; n <= word.size(); ++n)
            consider(word.left(n));
    }
    for (const QString& first : words) {
        for (const QString& second : words) {
            for (qsizetype n = 1; n <= first.size(); ++n) {
                for (qsizetype m = 1; m <= second.size(); ++m) {
                    if (first != second)
                        consider(first.left(n) + u' ' + second.left(m));
                }
            }
        }
    }
    return best;
}

template <typename Condition> bool waitFor(Condition done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Presses the keys in a new main window; the field's text afterwards.
QString carryOut(const Plan& plan) {
    MainWindow window(new menus::MainMenuBar);
    window.show();
    QApplication::setActiveWindow(&window);
    waitFor([&] { return QApplication::activeWindow() == &window; });
    window.Outputfield()->setFocus();
    for (const Key& key : plan) {
        QWidget* target = QApplication::focusWidget();
        switch (key.kind) {
        case Key::Text:
            QTest::keyClicks(target, QString(key.character));
            break;
        case Key::Enter:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Key::Down:
            QTest::keyClick(target, Qt::Key_Down);
            break;
        case Key::F4:
            QTest::keyClick(target, Qt::Key_F4);
            break;
        case Key::Right:
            QTest::keyClick(target, Qt::Key_Right);
            break;
        case Key::End:
            QTest::keyClick(target, Qt::Key_End);
            break;
        case Key::Delete:
            QTest::keyClick(target, Qt::Key_Delete);
            break;
        case Key::FindSymbol:
            QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
            waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); });
            break;
        case Key::Tab: {
            QTabBar* tabs = window.TabPanel1()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(key.button->page - 1).center());
            break;
        }
        case Key::ShiftClick: {
            auto* button = window.control<QAbstractButton>(
                QString::fromLatin1(key.button->name.data(), qsizetype(key.button->name.size())));
            QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier, button->rect().center());
            break;
        }
        }
    }
    // Back in the field once the search window has closed.
    waitFor([&] { return QApplication::focusWidget() == window.Outputfield(); });
    return window.Outputfield()->expression();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    const search::SymbolIndex index;
    QJsonArray formulas;
    qsizetype characters = 0;
    qsizetype composedKeys = 0;
    qsizetype foundKeys = 0;
    qsizetype bestKeys = 0;
    bool allRight = true;
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        for (std::size_t r = 0; r < group.count; ++r) {
            const menus::Formula& row = group.rows[r];
            const QString latex = row.latex.toString();
            const std::optional<Plan> composed = Planner(latex).compose();
            const std::optional<QString> query = shortestQuery(index, row);
            Plan found{{Key::FindSymbol}};
            for (const QChar character : query.value_or(QString()))
                found.append(Key{Key::Text, character});
            found.append(Key{Key::Enter});
            const bool composedRight = composed && carryOut(*composed) == latex;
            const bool foundRight = query && carryOut(found) == latex;
            if (!composedRight || !foundRight) {
                allRight = false;
                fprintf(stderr, "%s: %s\n", qPrintable(latex),
                        !composedRight ? "composing it gave another text"
                                       : "finding it gave another text");
            }
            const qsizetype best = std::min(composed ? composed->size() : latex.size(),
                                            query ? found.size() : latex.size());
            characters += latex.size();
            composedKeys += composed ? composed->size() : latex.size();
            foundKeys += found.size();
            bestKeys += best;
            formulas.append(QJsonObject{{"formula", latex},
                                        {"characters", latex.size()},
                                        {"composed_keys", composed ? composed->size() : -1},
                                        {"found_keys", found.size()},
                                        {"query", query.value_or(QString())}});
        }
    }
    qsizetype everydayCharacters = 0;
    qsizetype everydayKeys = 0;
    QJsonArray everyday;
    for (const QStringView formula : kEverydayFormulas) {
        const QString latex = formula.toString();
        const std::optional<Plan> composed = Planner(latex).compose();
        const QString got = composed ? carryOut(*composed) : QString();
        if (got != latex) {
            allRight = false;
            fprintf(stderr, "%s: composing it gave %s\n", qPrintable(latex), qPrintable(got));
        }
        const qsizetype keys = composed ? composed->size() : latex.size();
        everydayCharacters += latex.size();
        everydayKeys += keys;
        everyday.append(
            QJsonObject{{"formula", latex}, {"characters", latex.size()}, {"composed_keys", keys}});
    }
    const qsizetype allCharacters = characters + everydayCharacters;
    const QJsonObject result{
        {"everyday", everyday},
        {"all_composed_ratio", double(composedKeys + everydayKeys) / double(allCharacters)},
        {"all_best_ratio", double(bestKeys + everydayKeys) / double(allCharacters)},
        {"formulas", formulas},
        {"characters", characters},
        {"composed_keys", composedKeys},
        {"found_keys", foundKeys},
        {"best_keys", bestKeys},
        {"composed_ratio", double(composedKeys) / double(characters)},
        {"best_ratio", double(bestKeys) / double(characters)},
    };
    printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Indented).constData());
    return allRight ? 0 : 1;
}
