#include "export/mathmlrepair.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <vector>

namespace formulox::exporting {
namespace {

struct Element {
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text; // of a token element
    std::vector<Element> children;
};

bool isToken(QStringView name) {
    return name == u"mi" || name == u"mn" || name == u"mo" || name == u"mtext" || name == u"ms";
}

// Reads the element the reader has just started, with everything inside it.
Element readElement(QXmlStreamReader& in) {
    Element element;
    element.name = in.qualifiedName().toString();
    for (const QXmlStreamAttribute& a : in.attributes())
        element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement:
            element.children.push_back(readElement(in));
            break;
        case QXmlStreamReader::Characters:
            if (isToken(element.name))
                element.text += in.text();
            break;
        case QXmlStreamReader::EndElement:
            return element;
        default:
            break;
        }
    }
    return element;
}

const QString* attribute(const Element& element, QStringView name) {
    for (const auto& [key, value] : element.attributes) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

void setAttribute(Element& element, const QString& name, const QString& value) {
    for (auto& [key, old] : element.attributes) {
        if (key == name) {
            old = value;
            return;
        }
    }
    element.attributes.append({name, value});
}

// An operator name such as lim or max: more than one character, all letters, perhaps with
// spaces between words (lim sup).
bool isOperatorName(const Element& element) {
    if (element.name != u"mo" || element.text.size() < 2 || !element.text[0].isLetter())
        return false;
    for (QChar c : element.text) {
        if (!c.isLetter() && !c.isSpace())
            return false;
    }
    return true;
}

// An invisible operator: function application (after sin), invisible times, separator or plus.
bool isInvisibleOperator(const Element& element) {
    return element.name == u"mo" && element.text.size() == 1 &&
           element.text[0].unicode() >= 0x2061 && element.text[0].unicode() <= 0x2064;
}

// Elements whose children are read as one row, so that one of them can go.
bool isRowLike(QStringView name) {
    static constexpr QStringView kRowLike[] = {u"math",    u"mrow",     u"mstyle",
                                               u"msqrt",   u"mtd",      u"merror",
                                               u"mpadded", u"mphantom", u"menclose"};
    return std::find(std::begin(kRowLike), std::end(kRowLike), name) != std::end(kRowLike);
}

// Elements whose children are a base and its scripts.
bool isScripted(QStringView name) {
    static constexpr QStringView kScripted[] = {u"msub",  u"msup",       u"msubsup",      u"munder",
                                                u"mover", u"munderover", u"mmultiscripts"};
    return std::find(std::begin(kScripted), std::end(kScripted), name) != std::end(kScripted);
}

// Bars that fence what they stand around (|x|, \|v\|) when they come in pairs. Not \mid
// nor \parallel, relations that may come twice in a row.
constexpr QStringView kBars[] = {u"|", u"\u2016"};

// The bar `element` is or wraps alone (MathJax sets a lone | as a row of its own), or null.
Element* barOf(Element& element) {
    Element* bar = &element;
    if (element.name == u"mrow" && element.children.size() == 1)
        bar = &element.children.front();
    if (bar->name != u"mo" || attribute(*bar, u"data-mjx-texclass"))
        return nullptr;
    for (QStringView text : kBars) {
        if (bar->text == text)
            return bar;
    }
    return nullptr;
}

void makeFence(Element& fence, bool opening) {
    setAttribute(fence, QStringLiteral("fence"), QStringLiteral("true"));
    setAttribute(fence, QStringLiteral("form"),
                 opening ? QStringLiteral("prefix") : QStringLiteral("postfix"));
}

// Marks the fences of a row as an opening and a closing fence: those MathJax knows as such
// (\left, \right, \lvert, matrices) and bars, paired in order. A closing bar with a script
// (|\psi|^2, where MathJax scripts the bar alone) takes what the pair fences into its base, as
// one row: LibreOffice reads a fence pair only within one row.
void markFences(std::vector<Element>& row) {
    std::vector<std::size_t> bars;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const QString* texClass = attribute(row[i], u"data-mjx-texclass");
        if (row[i].name == u"mo" && texClass && (*texClass == u"OPEN" || *texClass == u"CLOSE")) {
            makeFence(row[i], *texClass == u"OPEN");
            // \left and \right grow with what they fence (LibreOffice's left and right).
            if (!attribute(row[i], u"stretchy"))
                setAttribute(row[i], QStringLiteral("stretchy"), QStringLiteral("true"));
        } else if (barOf(row[i]) || (isScripted(row[i].name) && !row[i].children.empty() &&
                                     barOf(row[i].children.front()))) {
            bars.push_back(i);
        }
    }
    // An odd number of bars, or an opening one with a script, has no pairing to trust.
    if (bars.size() % 2 != 0)
        return;
    for (std::size_t k = 0; k < bars.size(); k += 2) {
        if (!barOf(row[bars[k]]))
            return;
    }
    // From the last pair back, so that the places of the earlier ones stay.
    for (std::size_t k = bars.size(); k >= 2; k -= 2) {
        const std::size_t open = bars[k - 2];
        const std::size_t close = bars[k - 1];
        Element opening = std::move(*barOf(row[open]));
        makeFence(opening, true);
        row[open] = std::move(opening);
        Element* bar = barOf(row[close]);
        if (bar) {
            Element closing = std::move(*bar);
            makeFence(closing, false);
            row[close] = std::move(closing);
            continue;
        }
        Element& base = row[close].children.front();
        Element closing = std::move(*barOf(base));
        makeFence(closing, false);
        Element fenced{QStringLiteral("mrow"), {}, {}, {}};
        std::move(row.begin() + std::ptrdiff_t(open), row.begin() + std::ptrdiff_t(close),
                  std::back_inserter(fenced.children));
        fenced.children.push_back(std::move(closing));
        base = std::move(fenced);
        row.erase(row.begin() + std::ptrdiff_t(open), row.begin() + std::ptrdiff_t(close));
    }
}

// Operators of several characters written as the one character that means them; the
// importers read only the first character of an operator.
struct OperatorSpelling {
    QStringView written;
    QStringView character;
};
constexpr OperatorSpelling kOperatorCharacters[] = {
    {u":=", u"\u2254"}, {u"=:", u"\u2255"}, {u"::", u"\u2237"}};

// Operators that are identifiers where they stand alone as a script or a scripted base
// (F_{\perp}, v_{\parallel}).
constexpr QStringView kIdentifierOperators[] = {u"\u22A5", u"\u2225"};

// Accents set over a base by MathJax, by their character; those with a spacing form of their
// own are written as it (^ as the modifier circumflex).
struct Accent {
    QStringView written;
    QStringView character;
};
constexpr Accent kAccents[] = {
    {u"\u2192", u"\u2192"}, {u"^", u"\u02C6"},      {u"\u02C6", u"\u02C6"}, {u"~", u"\u02DC"},
    {u"\u02DC", u"\u02DC"}, {u"\u00AF", u"\u00AF"}, {u"\u2015", u"\u2015"}, {u"\u02D9", u"\u02D9"},
    {u"\u00A8", u"\u00A8"}, {u"\u02C7", u"\u02C7"}, {u"\u02D8", u"\u02D8"}, {u"\u00B4", u"\u00B4"},
    {u"`", u"`"},           {u"\u02DA", u"\u02DA"}};

// The over-script of a <mover> (or <munderover>) that is an accent: its operator says so, in
// the operator's own accent attribute; a <mover accent> makes LibreOffice drop the accent.
void markAccent(Element& scripted) {
    const std::size_t over = scripted.name == u"mover" ? 1 : 2;
    if (scripted.children.size() <= over)
        return;
    Element& mark = scripted.children[over];
    if (mark.name != u"mo" || attribute(mark, u"accent"))
        return;
    for (const Accent& accent : kAccents) {
        if (mark.text == accent.written) {
            mark.text = accent.character.toString();
            setAttribute(mark, QStringLiteral("accent"), QStringLiteral("true"));
            return;
        }
    }
}

// The attributes MathML 3 defines for each presentation element, between spaces; every
// element also takes the common ones. What an element does not define (MathJax's data-*
// attributes, its frame on a row, ...) is dropped.
struct ElementAttributes {
    QStringView element;
    QStringView attributes;
};
constexpr QStringView kCommonAttributes = u" id xref class style href mathcolor mathbackground ";
constexpr QStringView kTokenAttributes = u" mathvariant mathsize dir ";
constexpr ElementAttributes kElementAttributes[] = {
    {u"math", u" xmlns display alttext overflow dir displaystyle scriptlevel mathvariant "
              u"mathsize "},
    {u"mrow", u" dir "},
    {u"mstyle", u" scriptlevel displaystyle scriptsizemultiplier scriptminsize "
                u"infixlinebreakstyle decimalpoint mathvariant mathsize dir "},
    {u"mi", kTokenAttributes},
    {u"mn", kTokenAttributes},
    {u"mtext", kTokenAttributes},
    {u"ms", u" mathvariant mathsize dir lquote rquote "},
    {u"mo", u" mathvariant mathsize dir form fence separator lspace rspace stretchy symmetric "
            u"maxsize minsize largeop movablelimits accent linebreak lineleading "
            u"linebreakstyle linebreakmultchar indentalign indentshift indenttarget "},
    {u"mspace", u" width height depth linebreak "},
    {u"mfrac", u" linethickness numalign denomalign bevelled "},
    {u"mpadded", u" height depth width lspace voffset "},
    {u"menclose", u" notation "},
    {u"msub", u" subscriptshift "},
    {u"msup", u" superscriptshift "},
    {u"msubsup", u" subscriptshift superscriptshift "},
    {u"mmultiscripts", u" subscriptshift superscriptshift "},
    {u"munder", u" accentunder align "},
    {u"mover", u" accent align "},
    {u"munderover", u" accent accentunder align "},
    {u"mtable", u" align rowalign columnalign groupalign alignmentscope columnwidth width "
                u"rowspacing columnspacing rowlines columnlines frame framespacing equalrows "
                u"equalcolumns displaystyle side minlabelspacing "},
    {u"mtr", u" rowalign columnalign groupalign "},
    {u"mlabeledtr", u" rowalign columnalign groupalign "},
    {u"mtd", u" rowspan columnspan rowalign columnalign groupalign "},
    {u"maction", u" actiontype selection "},
    {u"semantics", u" definitionURL encoding "},
    {u"annotation", u" definitionURL encoding cd name src "},
    {u"annotation-xml", u" definitionURL encoding cd name src "},
};

bool isListed(QStringView list, const QString& name) {
    return list.contains(QString(u' ' + name + u' '));
}

// Whether MathML 3 defines the attribute for `element`; an empty value is never one of its
// values.
bool isMathMLAttribute(QStringView element, const std::pair<QString, QString>& attribute) {
    if (attribute.second.isEmpty())
        return false;
    if (isListed(kCommonAttributes, attribute.first))
        return true;
    for (const ElementAttributes& defined : kElementAttributes) {
        if (defined.element == element)
            return isListed(defined.attributes, attribute.first);
    }
    return false;
}

// A script or scripted base that is an operator standing for an identifier (⊥ in F_{\perp}),
// alone or alone in a row.
void makeIdentifier(Element& script) {
    Element& token =
        script.name == u"mrow" && script.children.size() == 1 ? script.children.front() : script;
    if (token.name != u"mo")
        return;
    for (QStringView identifier : kIdentifierOperators) {
        if (token.text == identifier) {
            token.name = QStringLiteral("mi");
            return;
        }
    }
}

void repair(Element& element) {
    if (isOperatorName(element)) {
        // lim sup as one word, which LibreOffice knows; with a space it is lim and a stray sup.
        element.name = QStringLiteral("mi");
        element.text.removeIf([](QChar c) { return c.isSpace(); });
    }
    if (element.name == u"mo") {
        for (const OperatorSpelling& spelling : kOperatorCharacters) {
            if (element.text == spelling.written)
                element.text = spelling.character.toString();
        }
    }
    // The empty base of a script written without one (^{2}, _{o}) as an empty row.
    if (element.name == u"mi" && element.text.isEmpty() && element.children.empty()) {
        element.name = QStringLiteral("mrow");
        element.attributes.clear();
    }
    if (isRowLike(element.name)) {
        auto& children = element.children;
        children.erase(std::remove_if(children.begin(), children.end(), isInvisibleOperator),
                       children.end());
        markFences(children);
    }
    if (isScripted(element.name)) {
        for (Element& child : element.children)
            makeIdentifier(child);
    }
    if (element.name == u"mover" || element.name == u"munderover")
        markAccent(element);
    // A numbered row: its number as the last cell, where the equation's number stands.
    if (element.name == u"mlabeledtr" && !element.children.empty()) {
        element.name = QStringLiteral("mtr");
        std::rotate(element.children.begin(), element.children.begin() + 1, element.children.end());
    }
    for (Element& child : element.children)
        repair(child);
    element.attributes.removeIf([&element](const std::pair<QString, QString>& a) {
        return !isMathMLAttribute(element.name, a);
    });
    if (element.name == u"math" &&
        !(element.children.size() == 1 && element.children.front().name == u"mrow")) {
        std::vector<Element> content = std::move(element.children);
        element.children.clear();
        element.children.push_back({QStringLiteral("mrow"), {}, {}, std::move(content)});
    }
}

QString escaped(const QString& text) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'&')
            out += u"&amp;";
        else if (c == U'<')
            out += u"&lt;";
        else if (c == U'>')
            out += u"&gt;";
        else if (c == U'"')
            out += u"&quot;";
        else if (c < 0x20 || c > 0x7E)
            out += QStringLiteral("&#x%1;").arg(QString::number(uint(c), 16).toUpper());
        else
            out += QChar(c);
    }
    return out;
}

void write(const Element& element, int depth, QString& out) {
    out += QString(2 * depth, u' ') + u'<' + element.name;
    for (const auto& [name, value] : element.attributes)
        out += QStringLiteral(" %1=\"%2\"").arg(name, escaped(value));
    out += u'>';
    if (!element.children.empty()) {
        out += u'\n';
        for (const Element& child : element.children)
            write(child, depth + 1, out);
        out += QString(2 * depth, u' ');
    } else {
        out += escaped(element.text);
    }
    out += QStringLiteral("</%1>\n").arg(element.name);
}

} // namespace

QString exportMathML(QStringView mathjax) {
    QXmlStreamReader in(mathjax.toString());
    // Namespace declarations then come through as the attributes they were written as.
    in.setNamespaceProcessing(false);
    while (!in.atEnd() && in.readNext() != QXmlStreamReader::StartElement) {
    }
    if (in.atEnd() || in.qualifiedName() != u"math")
        return mathjax.toString();
    Element math = readElement(in);
    while (!in.atEnd())
        in.readNext();
    if (in.hasError())
        return mathjax.toString();
    repair(math);
    QString out;
    write(math, 0, out);
    out.chop(1); // MathJax's MathML ends without a line break
    return out;
}

} // namespace formulox::exporting
