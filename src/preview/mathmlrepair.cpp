/*
 * Rewrites MathJax's MathML into a form office suites import. exportMathML reads the first element
 * into a tree of Element values, repair rewrites that tree in place from the root down, and write
 * prints it again with two-space indentation and escaped text. Input that is not well-formed XML,
 * or whose first element is not math, comes back unchanged.
 */
#include "preview/mathmlrepair.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace formulox::preview {
namespace {

// One element of the tree, owning its children by value; text holds character data only for token
// elements.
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
            // Character data outside token elements, such as the line breaks and indentation
            // between tags, is dropped; write lays out its own.
            if (isToken(element.name))
                element.text += in.text();
            break;
        case QXmlStreamReader::EndElement:
            return element;
        default:
            break;
        }
    }
    // The input ended inside this element; exportMathML's error check then discards the whole
    // tree.
    return element;
}

// An operator name such as lim or max: more than one character, all letters.
bool isOperatorName(const Element& element) {
    // The length counts UTF-16 units: <mo>lim</mo> passes, while <mo>+</mo> and <mo>d</mo> do not.
    if (element.name != u"mo" || element.text.size() < 2)
        return false;
    for (QChar c : element.text) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

// Attributes of <mo> that an <mi> does not take.
bool isOperatorAttribute(QStringView name) {
    static constexpr QStringView kOperatorOnly[] = {
        u"form",      u"fence",   u"separator", u"lspace",  u"rspace",        u"stretchy",
        u"symmetric", u"maxsize", u"minsize",   u"largeop", u"movablelimits", u"accent"};
    for (QStringView attribute : kOperatorOnly) {
        if (name == attribute)
            return true;
    }
    return false;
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

void repair(Element& element) {
    const bool operatorName = isOperatorName(element);
    if (operatorName)
        element.name = QStringLiteral("mi");
    // data-mjx-* attributes go from every element; operator-only ones only from an <mo> just
    // turned into <mi>.
    element.attributes.removeIf([operatorName](const std::pair<QString, QString>& a) {
        return a.first.startsWith(u"data-mjx-") || (operatorName && isOperatorAttribute(a.first));
    });
    // The empty base of a script written without one (^{2}, _{o}) as an empty row.
    if (element.name == u"mi" && element.text.isEmpty() && element.children.empty()) {
        element.name = QStringLiteral("mrow");
        element.attributes.clear();
    }
    // Only row-like parents lose invisible operators: in msup or mfrac a child's position says
    // what it is, and removing one would shift the others.
    if (isRowLike(element.name)) {
        auto& children = element.children;
        children.erase(std::remove_if(children.begin(), children.end(), isInvisibleOperator),
                       children.end());
    }
    for (Element& child : element.children)
        repair(child);
    // <math><mi>x</mi><mo>=</mo><mn>1</mn></math> has three children, which move into one new
    // <mrow>; an empty <math> gets an empty <mrow>. The new row is made after the loop above, so
    // it is not repaired itself.
    if (element.name == u"math" &&
        !(element.children.size() == 1 && element.children.front().name == u"mrow")) {
        std::vector<Element> content = std::move(element.children);
        element.children.clear();
        element.children.push_back({QStringLiteral("mrow"), {}, {}, std::move(content)});
    }
}

QString escaped(const QString& text) {
    QString out;
    // Iterating code points writes a character beyond the Basic Multilingual Plane as one
    // reference, such as &#x1D465;, and é as &#xE9;.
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
    // An element with children puts each on its own line and indents its closing tag; any other
    // writes its text inline, so an empty <mrow> prints as <mrow></mrow>.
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
    // Skips the XML declaration, comments and anything else before the first element.
    while (!in.atEnd() && in.readNext() != QXmlStreamReader::StartElement) {
    }
    if (in.atEnd() || in.qualifiedName() != u"math")
        return mathjax.toString();
    Element math = readElement(in);
    // Reading to the end lets hasError report content after the closing tag or a document cut
    // short.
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

} // namespace formulox::preview
