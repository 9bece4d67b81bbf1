// The poem that a click on the About window's icon shows: a title line, nineteen verse lines,
// an empty line and a credit line.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>

namespace formulox::about {

inline constexpr std::array<QStringView, 22> kPoemLines{
    u"The Little Square",
    u"A little square is waiting in the line,",
    u"a hollow where a symbol ought to be;",
    u"it keeps the seat for mass, or time, or sine,",
    u"and keeps the clipboard locked without a key.",
    u"I press a fraction, and two boxes bloom,",
    u"a porch above, a cellar down below;",
    u"I fill the top with distance, then make room",
    u"for time beneath, and watch the answer grow.",
    u"The braces close like hands around a seed,",
    u"the backslash bows to every Greek-named guest,",
    u"and mu steps in where friction takes the lead",
    u"to hold the sliding block until it rests.",
    u"When one step goes too far, I step back twice;",
    u"the history has kept my every try.",
    u"A stray exponent comes at little price:",
    u"the Undo button never asks me why.",
    u"At last the hollow squares are filled and gone;",
    u"the clipboard takes it, quiet as a breath,",
    u"and off it goes to homework, pressing on.",
    u"",
    u"\u2014 the Formulox developers",
};

// The poem as one text: its lines joined by single carriage returns (U+000D), with no break
// after the last line.
inline QString poemText() {
    QString text = kPoemLines.front().toString();
    for (std::size_t i = 1; i < kPoemLines.size(); ++i) {
        text += u'\r';
        text += kPoemLines[i];
    }
    return text;
}

} // namespace formulox::about
