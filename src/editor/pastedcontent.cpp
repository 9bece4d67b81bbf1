/*
 * Checks pasted or dropped content against the size limits before it is read. roomFor and
 * certainlyLongerThan compare sizes, and nestsDeeperThan walks markup tag by tag with a stack of
 * open element names, building no document. The tables of void elements and implied end tags keep
 * runs of <p> or <li> without end tags from counting as depth. The rest turns line breaks into
 * "\n" and words the refusals, with numbers in the system locale.
 */
#include "editor/pastedcontent.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVarLengthArray>
#include <array>

namespace formulox::editor {
namespace {

constexpr std::array<QStringView, 14> kEmptyElements{
    u"area",  u"base", u"br",   u"col",   u"embed",  u"hr",    u"img",
    u"input", u"link", u"meta", u"param", u"source", u"track", u"wbr"};
// Elements whose end tag may be left out: the next of their kind closes the open one, unless
// an element that holds them (a nested list or table) lies in between.
struct ImpliedEnd {
    QStringView name;
    // Unused holders are empty views, which never match a name on the stack. The body rule has
    // none, so a second body closes the first at any depth.
    std::array<QStringView, 4> holders;
};
constexpr std::array<ImpliedEnd, 9> kImpliedEnds{{
    {u"p", {u"div", u"td", u"li", u"blockquote"}},
    {u"li", {u"ul", u"ol", u"menu"}},
    {u"dt", {u"dl"}},
    {u"dd", {u"dl"}},
    {u"tr", {u"table", u"tbody", u"thead", u"tfoot"}},
    {u"td", {u"tr", u"table"}},
    {u"th", {u"tr", u"table"}},
    {u"option", {u"select", u"datalist"}},
    {u"body", {}},
}};

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <std::size_t N> bool isOneOf(QStringView name, const std::array<QStringView, N>& names) {
    for (QStringView candidate : names) {
        if (sameName(name, candidate))
            return true;
    }
    return false;
}

// A tag opening with '!' or '?' gets an empty name and is skipped as a declaration.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// Before `name` opens: closes the open element of its kind whose end tag was left out.
template <typename Stack> void closeImpliedEnd(Stack& open, QStringView name) {
    for (const ImpliedEnd& rule : kImpliedEnds) {
        if (!sameName(rule.name, name))
            continue;
        // The walk goes from the innermost element out. With [ul, li, ul, li], a new li truncates
        // the stack to [ul, li, ul]; with [ul, li, ul], the inner ul is a holder and is met first,
        // so nothing closes.
        for (qsizetype k = open.size() - 1; k >= 0; --k) {
            if (sameName(open[k], name)) {
                open.resize(k);
                return;
            }
            if (isOneOf(open[k], rule.holders))
                return;
        }
        return;
    }
}

} // namespace

// Example: 1,000 units with 200 replaced leave 300,000 - 800 = 299,200.
qsizetype roomFor(qsizetype length, qsizetype replaced) {
    return kMaximumLength - (length - replaced);
}

bool certainlyLongerThan(qsizetype utf8Bytes, qsizetype room) {
    // A UTF-16 unit takes at most three UTF-8 bytes, so a room of 1,000 refuses 3,001 bytes
    // without decoding them, while 3,000 bytes may still fit.
    return utf8Bytes > 3 * room;
}

bool nestsDeeperThan(QStringView html, int depth) {
    // Names of the open elements, innermost last; the walk stops as soon as it passes `depth`.
    QVarLengthArray<QStringView, 64> open;
    const qsizetype size = html.size();
    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0) {
        ++i;
        if (i >= size)
            break;
        if (html.sliced(i).startsWith(u"!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 3);
            // An unclosed comment hides the rest of the markup, so the walk ends with false.
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        const bool closing = html[i] == u'/';
        if (closing)
            ++i;
        qsizetype nameEnd = i;
        while (nameEnd < size && isNameChar(html[nameEnd]))
            ++nameEnd;
        const QStringView name = html.sliced(i, nameEnd - i);
        const qsizetype tagEnd = html.indexOf(u'>', nameEnd);
        if (tagEnd < 0)
            break;
        i = tagEnd + 1;
        if (name.isEmpty() || isOneOf(name, kEmptyElements))
            continue;
        if (closing) {
            // Closes the innermost open element of its name, and any left open inside it.
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                // An end tag whose name is not open changes nothing.
                if (sameName(open[k], name)) {
                    open.resize(k);
                    break;
                }
            }
            continue;
        }
        // A self-closing tag such as <x/> opens nothing.
        if (html[tagEnd - 1] == u'/')
            continue;
        // Closing the implied end first makes <p>a<p>b count as depth 1, not 2.
        closeImpliedEnd(open, name);
        open.append(name);
        // With a depth of 2, the third nested open element returns true at once.
        if (open.size() > depth)
            return true;
    }
    return false;
}

QString withUnixLineBreaks(QString text) {
    // CRLF is replaced first, because turning each '\r' into '\n' beforehand would leave two
    // breaks where there was one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QString tooLongMessage(const QString& size) {
    return QCoreApplication::translate(
               "formulox", "Nothing was inserted: the expression would be longer than %1 "
                           "characters, the most it can hold. The content offered is %2.")
        .arg(QLocale::system().toString(kMaximumLength), size);
}

QString tooComplexMessage() {
    return QCoreApplication::translate(
               "formulox", "Nothing was inserted: the content offered has no plain text, and "
                           "its formatting is larger or more deeply nested than %1 MB and %2 "
                           "levels, the most that is read.")
        .arg(kMaximumHtmlBytes / 1'000'000)
        .arg(kMaximumHtmlDepth);
}

QString characterCount(qsizetype units) {
    return QCoreApplication::translate("formulox", "%1 characters")
        .arg(QLocale::system().toString(units));
}

QString byteCount(qsizetype bytes) {
    // Sizes use powers of 1000 with one decimal: 5,200,000 bytes gives 5.2 MB.
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace formulox::editor
