/*
 * Builds a flat table of searchable entries and ranks them against a query. The constructor fills
 * symbols_ and searched_ in step, so an entry has the same position in both, and that position is
 * what find returns and the window stores. Every text, in the table and in the query, passes
 * through searchWords, so words compare as plain equal strings after folding. find scores each
 * entry word by word with scoreOf, drops any entry that misses a query word, and sorts the rest
 * stably, so ties keep table order.
 */
#include "search/symbolindex.h"

#include "menus/formulas.h"
#include "menus/menutree.h"
#include "palette/palettetable.h"
#include "palette/windowlayout.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace formulox::search {
namespace {

// After NFKD an accented letter is a base letter followed by combining marks; skipping them turns
// "é" into "e".
bool isMark(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isApostrophe(char32_t c) {
    // Both apostrophes are dropped without ending the word, so "Newton’s" stays the one word
    // "newtons".
    return c == U'\'' || c == U'\u2019';
}

// The names of the menus that hold `group`, from the bar down, as the menu tree shows them.
QStringList menuNamesOf(const menus::FormulaGroup& group) {
    QStringList names;
    // An empty view, the parent that the first step is matched against.
    QStringView parent = group.menu.first(0);
    // Empty parts are skipped, so doubled or edge slashes add no step. For a menu of "a/b", the
    // parent is "" for step "a" and "a" for step "b"; a step with no matching menu adds no name
    // but still extends the path.
    for (QStringView step : group.menu.split(u'/', Qt::SkipEmptyParts)) {
        for (const menus::MenuEntry& entry : menus::kMenuTree) {
            if (entry.kind == menus::EntryKind::Menu && entry.parent == parent &&
                entry.name.compare(step, Qt::CaseInsensitive) == 0) {
                // The ampersands that mark mnemonics are removed from the shown name.
                names << entry.text.toString().remove(u'&');
                break;
            }
        }
        // The path so far: the group's path up to the end of this step.
        parent = group.menu.first(step.data() + step.size() - group.menu.data());
    }
    return names;
}

// Values add up across query words, so a higher total ranks better.
enum Score { kNone = 0, kInside = 1, kStart = 2, kWhole = 3 };

// An exact word returns at once; a start match replaces an inside match, which is only kept while
// nothing better has been found. For "int", "integral" scores 2 and "point" scores 1.
Score scoreOf(const QString& wanted, const QList<QStringList>& texts) {
    Score best = kNone;
    for (const QStringList& words : texts) {
        for (const QString& word : words) {
            if (word == wanted)
                return kWhole;
            if (word.startsWith(wanted))
                best = kStart;
            else if (best == kNone && word.contains(wanted))
                best = kInside;
        }
    }
    return best;
}

// Whether one of `texts` holds the words of `wanted` one after the other, as typed; the last
// one may be the start of a word, being typed still.
bool holdsInARow(const QStringList& wanted, const QList<QStringList>& texts) {
    // A one-word query never counts as in a row, so that tie-break does not separate its entries.
    if (wanted.size() < 2)
        return false;
    for (const QStringList& words : texts) {
        for (qsizetype start = 0; start + wanted.size() <= words.size(); ++start) {
            qsizetype i = 0;
            // All but the last wanted word must equal the text's words at start onward, and the
            // last only has to begin the next word: ["d","/","d"] is held by ["d","/","dt"].
            while (i + 1 < wanted.size() && words.at(start + i) == wanted.at(i))
                ++i;
            if (i + 1 == wanted.size() && words.at(start + i).startsWith(wanted.at(i)))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList searchWords(QStringView text) {
    // Decomposition comes before case folding, so accents split off and compatibility forms such
    // as superscript 2 become plain "2" before the case is folded.
    const QString folded = text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
    QStringList words;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words << std::exchange(word, QString());
    };
    // Code points, so a character outside the BMP is one c and never half a surrogate pair.
    for (const char32_t c : folded.toUcs4()) {
        if (isMark(c) || isApostrophe(c))
            continue;
        if (QChar::isLetterOrNumber(c)) {
            word.append(QString::fromUcs4(&c, 1));
            continue;
        }
        // Any other character ends the current word; spaces are dropped and everything else
        // becomes a word of its own, so "d/dt" gives "d", "/", "dt".
        endWord();
        if (!QChar::isSpace(c))
            words << QString::fromUcs4(&c, 1);
    }
    endWord();
    return words;
}

SymbolIndex::SymbolIndex(const editor::CommandList* commands) {
    // Page 0 is the keypad; page n takes the caption at n - 1 from the '\r'-separated list.
    const QList<QStringView> pages = palette::kTabCaptions.split(u'\r');
    for (const palette::PaletteKey& key : palette::kPaletteKeys) {
        Symbol symbol;
        symbol.key = &key;
        symbol.spoken = key.spoken.toString();
        const QString place = key.page == 0
                                  ? QStringLiteral("Keypad")
                                  : pages.at(key.page - 1).toString() + QStringLiteral(" page");
        symbol.shown = key.caption.trimmed().toString() + QStringLiteral("   ") + symbol.spoken +
                       QStringLiteral("   ") + key.snippet.toString() + QStringLiteral("   (") +
                       place + u')';
        const QStringList name = searchWords(key.spoken);
        // Appended in step with symbols_; the spoken name's word count feeds the tie-break in
        // find, and the empty command marks a non-command.
        searched_.append(
            {{name, searchWords(key.caption), searchWords(key.tooltip)}, name.size(), {}});
        symbols_.append(std::move(symbol));
    }
    for (const menus::FormulaGroup& group : menus::kFormulaGroups) {
        const QStringList menuNames = menuNamesOf(group);
        const QString path = menuNames.join(QStringLiteral(" \u203A "));
        for (std::size_t row = 0; row < group.count; ++row) {
            const menus::Formula& formula = group.rows[row];
            Symbol symbol;
            symbol.group = &group;
            symbol.row = row;
            symbol.shown = formula.menuText.toString() + QStringLiteral("   ") +
                           formula.title.toString() + QStringLiteral(" (") + path + u')';
            // The title followed by the menu names, comma-separated, so a screen reader hears
            // where the formula lives.
            symbol.spoken =
                (QStringList{formula.title.toString()} + menuNames).join(QStringLiteral(", "));
            const QStringList name = searchWords(formula.title);
            searched_.append(
                {{name, searchWords(formula.menuText), searchWords(path)}, name.size(), {}});
            symbols_.append(std::move(symbol));
        }
    }
    if (commands)
        addCommands(*commands);
    // Turns on the backslash stripping in find.
    hasCommands_ = commands != nullptr;
}

void SymbolIndex::addCommands(const editor::CommandList& commands) {
    // A command a button inserts exactly is found as that button.
    QSet<QString> pressed;
    for (const palette::PaletteKey& key : palette::kPaletteKeys)
        pressed.insert(key.snippet.toString());
    QList<const editor::CommandCandidate*> plain;
    for (const editor::KnownCommand& known : commands.commands()) {
        // Templates are left out, and so is any insertion a palette button inserts exactly, so
        // that one is found only as the button.
        if (!known.candidate.isTemplate && !pressed.contains(known.candidate.insertion))
            plain.append(&known.candidate);
    }
    std::sort(plain.begin(), plain.end(),
              [](const auto* a, const auto* b) { return a->name < b->name; });
    for (const editor::CommandCandidate* command : plain) {
        Symbol symbol;
        symbol.latex = command->insertion;
        symbol.spoken = command->spoken;
        QString place = QStringLiteral("command");
        if (!command->loads.isEmpty())
            place += QStringLiteral(", %1 package").arg(command->loads);
        symbol.shown =
            (command->drawn.isEmpty() ? QString() : command->drawn + QStringLiteral("   ")) +
            command->insertion + QStringLiteral("   ") + command->spoken + QStringLiteral("   (") +
            place + u')';
        const QStringList name = searchWords(command->name);
        // A command is found by its name and its spoken words; the name is kept for the exact-name
        // check in find.
        searched_.append({{name, searchWords(command->spoken)}, name.size(), command->name});
        symbols_.append(std::move(symbol));
    }
}

QList<qsizetype> SymbolIndex::find(QStringView query) const {
    // Where commands are searched, one may be typed with its backslash.
    QStringView whole = query.trimmed();
    // The backslash is stripped only before a letter, so "\alpha" searches for "alpha" while "\,"
    // stays a search for its symbols.
    if (hasCommands_ && whole.startsWith(u'\\') && whole.size() > 1 && whole.at(1).isLetter())
        whole = whole.sliced(1);
    const QStringList wanted = searchWords(whole);
    // A query of only spaces, marks or apostrophes gives no words and lists everything in table
    // order.
    if (wanted.isEmpty()) {
        QList<qsizetype> all(symbols_.size());
        std::iota(all.begin(), all.end(), qsizetype(0));
        return all;
    }
    struct Found {
        qsizetype index;
        int score;
        bool inARow;
    };
    QList<Found> found;
    for (qsizetype i = 0; i < searched_.size(); ++i) {
        const QList<QStringList>& texts = searched_.at(i).texts;
        int score = 0;
        for (const QString& word : wanted) {
            const Score each = scoreOf(word, texts);
            if (each == kNone) {
                // One missing query word excludes the entry; -1 marks it for the check below.
                score = -1;
                break;
            }
            score += each;
        }
        if (score >= 0)
            found.append({i, score, holdsInARow(wanted, texts)});
    }
    // A command named exactly as typed, letter case and all, with or without its backslash,
    // comes first of all; on a tie otherwise, buttons and formulas come before commands.
    const auto named = [this, whole](const Found& f) {
        // Unlike the scoring, this compares the trimmed query, backslash removed, with the raw
        // name, case and all.
        return searched_.at(f.index).command == whole;
    };
    const auto isCommand = [this](const Found& f) {
        return !searched_.at(f.index).command.isEmpty();
    };
    // The stable sort leaves table order as the last tie-break.
    std::stable_sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        if (named(a) != named(b))
            return named(a);
        if (a.score != b.score)
            return a.score > b.score;
        if (a.inARow != b.inARow)
            return a.inARow;
        // Returns true only when a is a button or formula and b is a command.
        if (isCommand(a) != isCommand(b))
            return isCommand(b);
        // Fewer name words first, so the bare integral sign outranks the integral from a to b.
        return searched_.at(a.index).nameWords < searched_.at(b.index).nameWords;
    });
    QList<qsizetype> ranked;
    ranked.reserve(found.size());
    for (const Found& each : found)
        ranked.append(each.index);
    return ranked;
}

QString noMatchText() {
    return QStringLiteral("No symbol or formula matches");
}

namespace announce {

QString matches(qsizetype count, QStringView first) {
    if (count == 0)
        return noMatchText();
    if (count == 1)
        return QStringLiteral("1 match: ") + first.toString();
    // For a count of 3 and a first entry "alpha": "3 matches, first: alpha".
    return QStringLiteral("%1 matches, first: %2").arg(count).arg(first.toString());
}

QString current(QStringView spoken, qsizetype position, qsizetype count) {
    // The zero-based row becomes a one-based place: row 0 of 5 reads "alpha, 1 of 5".
    return QStringLiteral("%1, %2 of %3").arg(spoken.toString()).arg(position + 1).arg(count);
}

} // namespace announce

} // namespace formulox::search
