// Finding a symbol by name: every palette button (palette/palettetable.h) and every formula of
// the Formulas menu (menus/formulas.h), matched against the words a user types.
//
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

// One entry of the search: a palette button, or a row of a formula group.
struct Symbol {
    const palette::PaletteKey* key = nullptr;
    const menus::FormulaGroup* group = nullptr;
    std::size_t row = 0;
    QString shown;  // the text a list shows for it
    QString spoken; // what a screen reader reads for it: words, never LaTeX
};

// `text` folded and cut into words, as the search compares them.
QStringList searchWords(QStringView text);

class SymbolIndex {
public:
    // Reads the palette and formula tables: buttons in table order, then formulas in menu
    // order.
    SymbolIndex();

    const QList<Symbol>& symbols() const { return symbols_; }
    // The positions in symbols() of the entries that match `query`, best first. A query
    // without words matches every entry, in table order.
    QList<qsizetype> find(QStringView query) const;

private:
    struct Searched {
        QList<QStringList> texts; // the words of each text the entry is found by
        qsizetype nameWords;      // in its name
    };

    QList<Symbol> symbols_;
    QList<Searched> searched_;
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
