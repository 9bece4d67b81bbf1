// Finding a symbol by name: every palette button (palette/palettetable.h), every formula of
// the Formulas menu (menus/formulas.h) and every command completion knows (handed in as an
// editor::CommandList), matched against the words a user types.
//
// A command is found by its name and by the words of what it inserts ("nabla", "square root");
// one whose name is the whole query comes first of all, and on a tie otherwise buttons and
// formulas come before commands. A command that a button inserts exactly is found as the button.
// A button is found by its spoken name, its caption and its tooltip; a formula by its title,
// its menu text and the names of the submenus that hold it. Text is compared folded: letter
// case ignored, accents and other combining marks dropped, compatibility forms read as their
// plain letters and digits (subscript o as o, superscript 2 as 2). A word is a run of letters
// and digits, apostrophes left out ("Newton's" is "newtons"); every other visible character
// is a word of its own ("d/dt" is "d", "/", "dt"; "√" is "√").
//
// Every word of the query must match a word of the entry. Each one scores what it matched
// best: the whole word (3), the start of a word (2) or inside a word (1). Entries are ranked by
// their total; then those that hold the query's words in a row, in one text, as typed ("d/dt"
// is the caption of "d by d t", while "d vector x by d t" holds its words apart); then by the
// number of words in their name, fewer first (typing "integral" means the integral sign sooner
// than the integral from a to b); then in table order, buttons before formulas.
#pragma once

#include "editor/completion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>

namespace formulox::palette {
struct PaletteKey;
}
namespace formulox::menus {
struct FormulaGroup;
}

namespace formulox::search {

// One entry of the search: a palette button, a row of a formula group, or a command.
struct Symbol {
    const palette::PaletteKey* key = nullptr;
    const menus::FormulaGroup* group = nullptr;
    std::size_t row = 0;
    QString latex;  // a command's insertion; empty for the others
    QString shown;  // the text a list shows for it
    QString spoken; // what a screen reader reads for it: words, never LaTeX
};

// `text` folded and cut into words, as the search compares them.
QStringList searchWords(QStringView text);

class SymbolIndex {
public:
    // Reads the palette and formula tables and `commands`: buttons in table order, then formulas
    // in menu order, then the commands (their templates left out) by name.
    explicit SymbolIndex(const editor::CommandList* commands = nullptr);

    const QList<Symbol>& symbols() const { return symbols_; }
    // The positions in symbols() of the entries that match `query`, best first. A query
    // without words matches every entry, in table order.
    QList<qsizetype> find(QStringView query) const;

private:
    void addCommands(const editor::CommandList& commands);

    struct Searched {
        QList<QStringList> texts; // the words of each text the entry is found by
        qsizetype nameWords;      // in its name
        QString command;          // a command's name; empty for the others
    };

    QList<Symbol> symbols_;
    QList<Searched> searched_;
    bool hasCommands_ = false;
};

// What a screen reader hears about the search.
namespace announce {
// After each change of the query: how many entries match, and the first one's spoken name.
QString matches(qsizetype count, QStringView first);
// The entry chosen in the list: its spoken name, its place and the number of matches.
QString current(QStringView spoken, qsizetype position, qsizetype count);
} // namespace announce

// What the list shows when nothing matches.
QString noMatchText();

} // namespace formulox::search
