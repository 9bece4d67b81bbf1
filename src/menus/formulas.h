// The ready-made formulas of the Formulas menu: one table per indexed group, indexed from 0 by
// the position of the item in its submenu. Each row holds the item's menu text and the LaTeX
// that the command puts into the expression field and on the clipboard, both used character
// for character, blanks included, and the formula's title in words.
//
// Menu texts use U+2206 INCREMENT (not the Greek capital delta), U+03A3 GREEK CAPITAL LETTER
// SIGMA, U+03BC GREEK SMALL LETTER MU (not the micro sign), U+2264 LESS-THAN OR EQUAL TO,
// U+00BD VULGAR FRACTION ONE HALF and U+00B2 SUPERSCRIPT TWO, written as escapes so that the
// reader sees which one is meant. The formulas are plain ASCII.
#pragma once

#include <QStringView>
#include <array>
#include <cstddef>

namespace formulox::menus {

struct Formula {
    QStringView menuText;
    QStringView latex;
    // What the formula is called, in words: the symbol search finds it by these words and a
    // screen reader reads them for it.
    QStringView title;
    // The item's name where it is not spelt like its group's (the group's name otherwise).
    QStringView itemName = {};
};

// clang-format off

// Formulas > Kinematics > Vector Notation (group KinVec).
inline constexpr std::array kKinVec{
    Formula{u"v = vo + at", uR"(\vec{v}=\vec{v_{o}}+\vec{a}t)", u"final velocity under constant acceleration"},
    Formula{u"a = \u2206v/\u2206t", uR"(\vec{a}=\frac{\Delta\vec{v}}{\Delta t})", u"average acceleration, change in velocity over change in time"},
    Formula{u"s = d/t", uR"(s=\frac{d}{t})", u"average speed, distance over time"},
    Formula{u"x = xo + vt", uR"(\vec{x}=\vec{x_{o}}+\vec{v_{o}}t)", u"position at constant velocity", u"kinVec"},
    Formula{u"x = xo + vot + \u00BDat\u00B2", uR"(\vec{x}=\vec{x_{o}}+\vec{v_{o}}t+\frac{1}{2}\vec{a}t^{2})", u"position under constant acceleration"},
    Formula{u"v\u00B2 = vo\u00B2 + 2a\u2206x", uR"(\vec{v}^{2}=\vec{v^{2}_{o}}+2\vec{a}\Delta\vec{x})", u"final velocity squared from the displacement"},
};

// Formulas > Kinematics > Non-Vector Notation (group KinNonVec).
inline constexpr std::array kKinNonVec{
    Formula{u"v = vo + at", uR"(v=v_{o}+at)", u"final velocity under constant acceleration"},
    Formula{u"a = \u2206v/\u2206t", uR"(a=\frac{\Delta v}{\Delta t})", u"average acceleration, change in velocity over change in time"},
    Formula{u"s = d/t", uR"(s=\frac{d}{t})", u"average speed, distance over time"},
    Formula{u"x = xo + vt", uR"(x=x_{o}+vt)", u"position at constant velocity", u"kinNonVec"},
    Formula{u"x = xo + vot + \u00BDat\u00B2", uR"(x=x_{o}+v_{o}t+\frac{1}{2}at^{2})", u"position under constant acceleration"},
    Formula{u"v\u00B2 = vo\u00B2 + 2a\u2206x", uR"(v^{2}=v_{o}^{2}+2a\Delta x)", u"final velocity squared from the displacement"},
};

// Formulas > Dynamics > Vector Notation (group ForceVec).
inline constexpr std::array kForceVec{
    Formula{u"\u03A3F = ma", uR"(\Sigma \vec{F}=m\vec{a})", u"Newton's second law, net force"},
    Formula{u"a = \u03A3F/m", uR"(\vec{a}=\frac{\Sigma \vec{F}}{m})", u"acceleration from the net force, Newton's second law"},
    Formula{u"Ffk = \u03BCN", uR"(\vec{F}_{fk}=\mu_{k}\vec{N})", u"kinetic friction force"},
    Formula{u"Ffs \u2264 \u03BCN", uR"(\vec{F_{fs}} \leq \mu_{s}\vec{N})", u"static friction force, at most"},
    Formula{u"V = Voe^-kt", uR"(\vec{v} = \vec{v_{o}}*e^{-kt})", u"velocity slowed by drag"},
};

// Formulas > Dynamics > Non-Vector Notation (group ForceNonVec).
inline constexpr std::array kForceNonVec{
    Formula{u"\u03A3F = ma", uR"(\Sigma F = ma)", u"Newton's second law, net force"},
    Formula{u"a = \u03A3F/m", uR"(a = \frac{\Sigma F}{m})", u"acceleration from the net force, Newton's second law"},
    Formula{u"Ffk = \u03BCN", uR"(F_{fk} = \mu_{k}N)", u"kinetic friction force"},
    Formula{u"Ffs \u2264 \u03BCN", uR"(F_{fs} \leq \mu_{s}*N)", u"static friction force, at most"},
    Formula{u"V = Voe^-kt", uR"(V = V_{o}e^{-kt})", u"velocity slowed by drag"},
};

// clang-format on

// One indexed group of the Formulas menu: its item name, the submenu that holds it (a path of
// menu names from the bar down) and its rows, in menu order.
struct FormulaGroup {
    QStringView name;
    QStringView menu;
    const Formula* rows;
    std::size_t count;

    template <std::size_t N>
    constexpr FormulaGroup(QStringView name, QStringView menu, const std::array<Formula, N>& table)
        : name(name), menu(menu), rows(table.data()), count(N) {}

    // The item name of row `index`.
    constexpr QStringView itemName(std::size_t index) const {
        return rows[index].itemName.isEmpty() ? name : rows[index].itemName;
    }
    // The formula of row `index`; the empty text for an index that has no row.
    constexpr QStringView formulaAt(int index) const {
        return index >= 0 && std::size_t(index) < count ? rows[index].latex : QStringView();
    }
};

// The four groups, in the order the Formulas menu shows them.
inline constexpr std::array kFormulaGroups{
    FormulaGroup{u"KinVec", u"FormulasMenu/FormulasKinematics/KinematicsVectorNotation", kKinVec},
    FormulaGroup{u"KinNonVec", u"FormulasMenu/FormulasKinematics/KinematicsVectorNotation0",
                 kKinNonVec},
    FormulaGroup{u"ForceVec", u"FormulasMenu/FormulasDynamics/DynamicsVectorNotation", kForceVec},
    FormulaGroup{u"ForceNonVec", u"FormulasMenu/FormulasDynamics/DynamicsVectorNotation0",
                 kForceNonVec},
};

} // namespace formulox::menus
