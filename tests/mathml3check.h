// A compact check of MathML 3 presentation markup (W3C MathML 3.0, chapter 3 and its
// attribute index), for the exported MathML: well-formed XML, every element one of MathML 3's
// presentation elements, every attribute one that MathML 3 defines for that element with a
// value it allows, and the elements of a fixed number of arguments with that many.
#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace formulox::testing {

// One row for each element the check accepts; the name is compared with the qualified name as
// written, so a prefixed name such as "m:mi" counts as unknown.
struct MathML3Element {
    const char* name;
    // Attributes beyond the common ones, between spaces.
    const char* attributes;
    // Counts child elements only, not text, and is checked when the element closes.
    int arguments; // -1: any number
};

// clang-format off
inline constexpr MathML3Element kMathML3Elements[] = {
    {"math", " xmlns display alttext altimg altimg-width altimg-height altimg-valign overflow "
             "dir displaystyle scriptlevel mathvariant mathsize ", -1},
    {"mrow", " dir ", -1},
    {"mstyle", " scriptlevel displaystyle scriptsizemultiplier scriptminsize "
               "infixlinebreakstyle decimalpoint mathvariant mathsize dir ", -1},
    {"merror", " ", -1},
    {"mphantom", " ", -1},
    {"msqrt", " ", -1},
    {"mroot", " ", 2},
    {"mfrac", " linethickness numalign denomalign bevelled ", 2},
    {"mpadded", " height depth width lspace voffset ", -1},
    {"menclose", " notation ", -1},
    {"mfenced", " open close separators ", -1},
    {"mi", " mathvariant mathsize dir ", 0},
    {"mn", " mathvariant mathsize dir ", 0},
    {"mtext", " mathvariant mathsize dir ", 0},
    {"ms", " mathvariant mathsize dir lquote rquote ", 0},
    {"mo", " mathvariant mathsize dir form fence separator lspace rspace stretchy symmetric "
           "maxsize minsize largeop movablelimits accent linebreak lineleading linebreakstyle "
           "linebreakmultchar indentalign indentshift indenttarget indentalignfirst "
           "indentshiftfirst indentalignlast indentshiftlast ", 0},
    {"mspace", " width height depth linebreak ", 0},
    {"msub", " subscriptshift ", 2},
    {"msup", " superscriptshift ", 2},
    {"msubsup", " subscriptshift superscriptshift ", 3},
    {"munder", " accentunder align ", 2},
    {"mover", " accent align ", 2},
    {"munderover", " accent accentunder align ", 3},
    {"mmultiscripts", " subscriptshift superscriptshift ", -1},
    {"mprescripts", " ", 0},
    {"none", " ", 0},
    {"mtable", " align rowalign columnalign groupalign alignmentscope columnwidth width "
               "rowspacing columnspacing rowlines columnlines frame framespacing equalrows "
               "equalcolumns displaystyle side minlabelspacing ", -1},
    {"mtr", " rowalign columnalign groupalign ", -1},
    {"mlabeledtr", " rowalign columnalign groupalign ", -1},
    {"mtd", " rowspan columnspan rowalign columnalign groupalign ", -1},
    {"maction", " actiontype selection ", -1},
    {"semantics", " definitionURL encoding ", -1},
    {"annotation", " definitionURL encoding cd name src ", 0},
};

// The values MathML 3 allows for its enumerated and boolean attributes.
struct MathML3Values {
    const char* attribute;
    // Matched as whole words, in the same way as the attribute lists.
    const char* values; // between spaces
};
// Only the attributes named here have their values checked; any other attribute allowed on an
// element may take any value except an empty one.
inline constexpr MathML3Values kMathML3Values[] = {
    {"display", " block inline "},
    {"form", " prefix infix postfix "},
    {"fence", " true false "},
    {"separator", " true false "},
    {"stretchy", " true false "},
    {"symmetric", " true false "},
    {"largeop", " true false "},
    {"movablelimits", " true false "},
    {"accent", " true false "},
    {"accentunder", " true false "},
    {"displaystyle", " true false "},
    {"bevelled", " true false "},
    {"frame", " none solid dashed "},
    {"mathvariant", " normal bold italic bold-italic double-struck bold-fraktur script "
                    "bold-script fraktur sans-serif bold-sans-serif sans-serif-italic "
                    "sans-serif-bold-italic monospace initial tailed looped stretched "},
};
// clang-format on

inline constexpr const char* kMathML3Common = " id xref class style href mathcolor "
                                              "mathbackground ";

// What is wrong in `mathml` as MathML 3 presentation markup, one line each; empty for nothing.
inline QStringList mathML3Problems(const QString& mathml) {
    QStringList problems;
    QXmlStreamReader in(mathml);
    // With namespace processing off, qualifiedName() gives the name as written and xmlns arrives
    // as an ordinary attribute, which is why <math> lists it.
    in.setNamespaceProcessing(false);
    // A stack of the elements open now; the innermost is at the back.
    std::vector<std::pair<QString, int>> open; // element and its children so far
    // Every list begins and ends with a space, so wrapping the word in spaces matches whole words
    // only: "dir" is found in " dir ", but "di" is not.
    const auto listed = [](const char* list, const QString& word) {
        return QString::fromLatin1(list).contains(u' ' + word + u' ');
    };
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        // Each start element counts as one more child of the element around it; only an element
        // with no parent has to be <math>.
        if (token == QXmlStreamReader::StartElement) {
            const QString name = in.qualifiedName().toString();
            if (!open.empty())
                ++open.back().second;
            else if (name != u"math")
                problems << QStringLiteral("<%1> is not <math>").arg(name);
            // Pushed before the lookup, so that even an unknown element is popped again by its end
            // tag and its own children are counted against it.
            open.push_back({name, 0});
            const MathML3Element* element = nullptr;
            for (const MathML3Element& e : kMathML3Elements) {
                if (name == QLatin1String(e.name))
                    element = &e;
            }
            if (!element) {
                problems << QStringLiteral("<%1> is no MathML 3 presentation element").arg(name);
                // An unknown element's attributes are not checked, and its end tag matches no row,
                // so it has no argument count either.
                continue;
            }
            for (const QXmlStreamAttribute& a : in.attributes()) {
                const QString attribute = a.qualifiedName().toString();
                // The common attributes are allowed on every element, in addition to the element's
                // own.
                if (!listed(kMathML3Common, attribute) && !listed(element->attributes, attribute)) {
                    problems << QStringLiteral("<%1> has no attribute %2").arg(name, attribute);
                    continue;
                }
                // An empty enumerated value is reported twice: here, and again below, because "  "
                // appears in no list of values.
                if (a.value().isEmpty())
                    problems << QStringLiteral("<%1 %2> is empty").arg(name, attribute);
                // Attribute names are unique in the table, so at most one row applies.
                for (const MathML3Values& values : kMathML3Values) {
                    if (attribute == QLatin1String(values.attribute) &&
                        !listed(values.values, a.value().toString()))
                        problems << QStringLiteral("<%1 %2=\"%3\"> is no value of it")
                                        .arg(name, attribute, a.value());
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The pair is copied out of the stack before pop_back removes it.
            const auto [name, children] = open.back();
            open.pop_back();
            for (const MathML3Element& e : kMathML3Elements) {
                // For example, <mfrac><mi>a</mi></mfrac> closes with one child and gives "<mfrac>
                // has 1 arguments, not 2".
                if (name == QLatin1String(e.name) && e.arguments >= 0 && children != e.arguments)
                    problems << QStringLiteral("<%1> has %2 arguments, not %3")
                                    .arg(name)
                                    .arg(children)
                                    .arg(e.arguments);
            }
        } else if (token == QXmlStreamReader::Characters && !in.isWhitespace() && !open.empty()) {
            const QString& name = open.back().first;
            // Only the token elements and <annotation> may hold text directly.
            if (name != u"mi" && name != u"mn" && name != u"mo" && name != u"mtext" &&
                name != u"ms" && name != u"annotation")
                problems << QStringLiteral("<%1> holds text").arg(name);
        }
    }
    // The reader stops at its first error; the problems found up to that point are kept, and the
    // error is added after them.
    if (in.hasError())
        problems << QStringLiteral("not well-formed XML: ") + in.errorString();
    // Empty when the markup is well-formed and every check passed.
    return problems;
}

} // namespace formulox::testing
