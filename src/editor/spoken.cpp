/*
 * Turns a LaTeX expression into words for screen reader announcements. Reader tokenizes the text
 * once and walks the tokens, reading each unit as fixed words from the tables here, a Greek
 * letter's name, or the text as it stands. Pieces are padded with spaces and simplified()
 * collapses them at the end. An operator is remembered in operator_ so that a sub- or superscript
 * right after it is read as a limit. The announce functions wrap those words in fixed sentences,
 * and a text longer than kMaxAnnouncedLength is read only from its start, followed by "and more".
 */
#include "editor/spoken.h"

#include "editor/excerpt.h"
#include "editor/expression.h"
#include "editor/latextokens.h"
#include "editor/pastedcontent.h"

#include <algorithm>
#include <iterator>

namespace formulox::editor {
namespace {

struct Words {
    QStringView command;
    QStringView words;
};

// Commands read as fixed words.
constexpr Words kCommandWords[] = {
    {u"cdot", u"times"},
    {u"times", u"times"},
    {u"div", u"divided by"},
    {u"pm", u"plus or minus"},
    {u"leq", u"less than or equal to"},
    {u"geq", u"greater than or equal to"},
    {u"neq", u"not equal to"},
    {u"approx", u"approximately equal to"},
    {u"propto", u"proportional to"},
    {u"equiv", u"identical to"},
    {u"in", u"element of"},
    {u"rightarrow", u"goes to"},
    {u"to", u"goes to"},
    {u"Rightarrow", u"implies"},
    {u"ldots", u"dots"},
    {u"cdots", u"dots"},
    {u"therefore", u"therefore"},
    {u"infty", u"infinity"},
    {u"circ", u"degrees"},
    {u"sin", u"sine"},
    {u"cos", u"cosine"},
    {u"tan", u"tangent"},
    {u"ln", u"natural log"},
    {u"log", u"log"},
};

// Greek letters, read by name; a capitalised command is the capital letter.
constexpr QStringView kGreekLetters[] = {
    u"alpha", u"beta",  u"gamma",   u"delta", u"epsilon", u"zeta", u"eta",   u"theta",
    u"iota",  u"kappa", u"lambda",  u"mu",    u"nu",      u"xi",   u"pi",    u"rho",
    u"sigma", u"tau",   u"upsilon", u"phi",   u"chi",     u"psi",  u"omega",
};

// Commands of one argument; %1 is the argument read as words.
constexpr Words kOneArgument[] = {
    {u"vec", u"vector %1"},          {u"hat", u"%1 hat"}, {u"overline", u"%1 bar"},
    {u"sqrt", u"square root of %1"}, {u"mathrm", u"%1"},
};

// Operators whose subscript and superscript are limits: what each limit is read after.
struct Operator {
    QStringView command;
    QStringView words;
    QStringView lower;
    QStringView upper;
};
constexpr Operator kOperators[] = {
    {u"int", u"integral", u"from", u"to"},
    {u"oint", u"contour integral", u"from", u"to"},
    {u"iint", u"double integral", u"from", u"to"},
    {u"sum", u"sum", u"from", u"to"},
    {u"lim", u"limit", u"as", u"to"},
};

// Superscripts with a name of their own.
constexpr Words kPowers[] = {{u"2", u"squared"}, {u"3", u"cubed"}, {u"degrees", u"degrees"}};

// Delimiters after \left and \right.
struct DelimiterWords {
    QStringView latex;
    QStringView opening;
    QStringView closing;
};
// Both characters of a pair map to the same words, because the words come from \left or \right and
// not from the character: \left) reads "open parenthesis".
constexpr DelimiterWords kDelimiters[] = {
    {u"(", u"open parenthesis", u"close parenthesis"},
    {u")", u"open parenthesis", u"close parenthesis"},
    {u"[", u"open bracket", u"close bracket"},
    {u"]", u"open bracket", u"close bracket"},
    {u"\\{", u"open brace", u"close brace"},
    {u"\\}", u"open brace", u"close brace"},
    {u"<", u"open angle bracket", u"close angle bracket"},
    {u">", u"open angle bracket", u"close angle bracket"},
    {u"|", u"bar", u"bar"},
    {u".", u"", u""},
};

// A linear search on the `command` field, null when no row matches; kPowers is searched with a
// superscript's words rather than a command name, so "2" finds "squared".
template <typename Row, std::size_t N>
const Row* findCommand(const Row (&table)[N], QStringView command) {
    const auto* row = std::find_if(std::begin(table), std::end(table),
                                   [command](const Row& r) { return r.command == command; });
    return row == std::end(table) ? nullptr : row;
}

// Padding keeps neighbouring pieces from running together; all() collapses the extra spaces
// afterwards.
QString spaced(QStringView words) {
    return u' ' + words.toString() + u' ';
}

class Reader {
public:
    explicit Reader(QStringView text) : text_(text), tokens_(latexTokens(text)) {}

    // simplified() trims and turns each run of whitespace into one space, so "  x  times  y "
    // becomes "x times y".
    QString all() {
        QString out;
        while (!atEnd())
            out += item();
        return out.simplified();
    }

private:
    bool atEnd() const { return pos_ >= tokens_.size(); }
    const LatexToken& peek() const { return tokens_.at(pos_); }

    void skipSpace() {
        while (!atEnd() && peek().kind == TokenKind::Space)
            ++pos_;
    }

    // One unit: a placeholder mark, a command, a group, a script or a character.
    QString item() {
        const LatexToken& token = peek();
        // Every unit except a script clears operator_, so a script is read as a limit only right
        // after its operator or that operator's other limit.
        if (token.kind == TokenKind::Slot) {
            ++pos_;
            operator_ = nullptr;
            return QStringLiteral(" blank ");
        }
        if (token.kind == TokenKind::Superscript || token.kind == TokenKind::Subscript)
            return script();
        operator_ = nullptr;
        if (token.kind == TokenKind::Command)
            return command();
        if (token.kind == TokenKind::OpenBrace)
            return spaced(group());
        // Letters, digits and symbols are read as their own text; a close brace reached here, with
        // no open one, reads as a space.
        ++pos_;
        if (token.kind == TokenKind::CloseBrace)
            return QStringLiteral(" ");
        const QStringView text = token.text(text_);
        if (text == u"/")
            return QStringLiteral(" over ");
        return text.toString();
    }

    // A braced group or the single unit that stands for one, read as words.
    QString group() {
        // Without a brace the next single unit is the argument, as in LaTeX: "\sqrt x" reads
        // "square root of x"; at the end of the text the argument is empty.
        skipSpace();
        if (atEnd())
            return {};
        if (peek().kind != TokenKind::OpenBrace)
            return item().simplified();
        ++pos_;
        QString inner;
        // Nested groups are consumed inside item(), so only this group's own close brace ends the
        // loop; an unclosed group runs to the end of the text.
        while (!atEnd() && peek().kind != TokenKind::CloseBrace)
            inner += item();
        if (!atEnd())
            ++pos_;
        return inner.simplified();
    }

    QString script() {
        const bool upper = peek().kind == TokenKind::Superscript;
        const Operator* owner = operator_;
        ++pos_;
        // Reading the argument goes through item(), which clears operator_; restoring it lets
        // \int_a^b read both limits: "integral from a to b".
        const QString argument = group();
        // The other limit of the same operator may follow.
        operator_ = owner;
        if (argument.isEmpty())
            return QStringLiteral(" ");
        if (owner)
            return spaced((upper ? owner->upper : owner->lower).toString() + u' ' + argument);
        if (!upper)
            return spaced(QStringLiteral("sub ") + argument);
        // Without an operator, x^2 reads "x squared" and x^n reads "x to the power n".
        if (const Words* power = findCommand(kPowers, argument))
            return spaced(power->words);
        return spaced(QStringLiteral("to the power ") + argument);
    }

    QString command() {
        const QStringView name = tokens_.at(pos_++).commandName(text_);
        // A backslash with no name after it, as at the end of the text, is read as itself.
        if (name.isEmpty())
            return QStringLiteral("\\");
        // A name that starts with a non-letter, such as \% or \,, is read by its first character
        // through escaped().
        if (!name.front().isLetter())
            return escaped(name.front());
        if (name == u"frac") {
            const QString numerator = group();
            const QString denominator = group();
            return spaced(numerator + QStringLiteral(" over ") + denominator);
        }
        if (name == u"left" || name == u"right")
            return delimiter(name == u"left");
        // Prose is read as it is.
        if (isTextCommand(name))
            return spaced(group());
        // The argument's words fill %1: \vec{v} gives "vector v" and \hat{x} gives "x hat".
        if (const Words* row = findCommand(kOneArgument, name))
            return spaced(row->words.toString().arg(group()));
        if (const Operator* row = findCommand(kOperators, name)) {
            // Remembered so that the limits after it are read with "from", "to" or "as".
            operator_ = row;
            return spaced(row->words);
        }
        if (const Words* row = findCommand(kCommandWords, name))
            return spaced(row->words);
        // \Gamma lowercases to "gamma", which differs from the name, so it reads "capital gamma",
        // while \gamma reads "gamma". Any command outside every table is read by its name.
        const QString lower = name.toString().toLower();
        if (std::find(std::begin(kGreekLetters), std::end(kGreekLetters), lower) !=
            std::end(kGreekLetters))
            return spaced(lower == name ? lower : QStringLiteral("capital ") + lower);
        return spaced(name);
    }

    static QString escaped(QChar c) {
        switch (c.unicode()) {
        case u'%':
            return QStringLiteral(" percent ");
        case u',':
            return QStringLiteral(" thin space ");
        case u'{':
            return QStringLiteral(" open brace ");
        case u'}':
            return QStringLiteral(" close brace ");
        case u'$':
        case u'&':
        case u'#':
            return QString(c);
        // Also covers a double backslash, whose name starts with a backslash.
        default: // spacing commands and line breaks
            return QStringLiteral(" ");
        }
    }

    QString delimiter(bool opening) {
        skipSpace();
        // The delimiter is consumed only when it is in the table; any other Delimiter token stays
        // in place and is read by the next item(). \left. reads as nothing, and simplified()
        // removes the spaces around it.
        if (atEnd() || !peek().has(Delimiter))
            return QStringLiteral(" ");
        const QStringView latex = peek().text(text_);
        for (const DelimiterWords& row : kDelimiters) {
            if (latex == row.latex) {
                ++pos_;
                return spaced(opening ? row.opening : row.closing);
            }
        }
        return QStringLiteral(" ");
    }

    QStringView text_;
    QList<LatexToken> tokens_;
    qsizetype pos_ = 0;
    // The operator whose limits may follow, if any.
    const Operator* operator_ = nullptr;
};

// Announcements read an expression from its start, this many units at most: nobody listens
// to a whole page of it, and the reader's nesting stays shallow.
constexpr qsizetype kMaxAnnouncedLength = 300;

// The words for the start of a long text.
QString spokenStart(QStringView text) {
    // The text is first cut by startOf(); a start that reads as nothing leaves " and more", which
    // trimmed() makes "and more".
    return (spokenLatex(startOf(text, kMaxAnnouncedLength)) + QStringLiteral(" and more"))
        .trimmed();
}

QString spokenOrEmpty(QStringView text) {
    // A text of up to kMaxAnnouncedLength characters is read whole, and one that reads as nothing
    // is announced as "empty".
    if (text.size() <= kMaxAnnouncedLength) {
        const QString words = spokenLatex(text);
        return words.isEmpty() ? QStringLiteral("empty") : words;
    }
    return spokenStart(text);
}

} // namespace

QString spokenLatex(QStringView latex) {
    return Reader(latex).all();
}

QString spokenExcerpt(QStringView text, qsizetype length) {
    // The choice goes by `length`, not by the size of `text`; past the limit, the start is read
    // and followed by characterCount(length).
    if (length <= kMaxAnnouncedLength)
        return spokenLatex(text);
    return spokenStart(text) + QStringLiteral(", ") + characterCount(length);
}

qsizetype placeholderCount(QStringView text) {
    return text.count(kPlaceholderMark);
}

// Only the marks are replaced; the rest of the text is kept as it is, without reading LaTeX.
QString marksInWords(QStringView text) {
    QString words = text.toString();
    words.replace(kPlaceholderMark.toString(), QStringLiteral(" blank"));
    return words;
}

namespace announce {

QString inserted(QStringView spokenName) {
    return QStringLiteral("Inserted ") + spokenName.toString();
}

QString cleared() {
    return QStringLiteral("Cleared");
}

QString undone(QStringView text) {
    return QStringLiteral("Undone: ") + spokenOrEmpty(text);
}

QString redone(QStringView text) {
    return QStringLiteral("Redone: ") + spokenOrEmpty(text);
}

QString previewShown(bool shown) {
    return shown ? QStringLiteral("Preview shown") : QStringLiteral("Preview hidden");
}

QString previewZoom(double zoom) {
    // A zoom of 1.25 gives "Preview at 125%": arg() fills %1 and the last % stays.
    return QStringLiteral("Preview at %1%").arg(qRound(zoom * 100));
}

QString formulaCopied(QStringView formula) {
    return QStringLiteral("Formula copied: ") + spokenOrEmpty(formula);
}

QString draftOffered(QStringView formula) {
    // A long formula is read from its start, after its length.
    const QString length = formula.size() > kMaxAnnouncedLength
                               ? QStringLiteral(", ") + characterCount(formula.size())
                               : QString();
    // For a formula longer than kMaxAnnouncedLength, this reads "Formula from your last session, "
    // followed by the character count, a colon, the formula's start with "and more", and "Restore
    // or discard?".
    return QStringLiteral("Formula from your last session") + length + QStringLiteral(": ") +
           spokenOrEmpty(formula) + QStringLiteral(". Restore or discard?");
}

QString draftRestored(QStringView formula) {
    return QStringLiteral("Restored: ") + spokenOrEmpty(formula);
}

QString copied(CopiedAs what) {
    switch (what) {
    case CopiedAs::MathML:
        return QStringLiteral("MathML copied");
    case CopiedAs::Image:
        return QStringLiteral("Image copied");
    case CopiedAs::LaTeX:
        // LaTeX leaves the switch and reaches the return after it, and so does any value outside
        // the three cases.
        break;
    }
    return QStringLiteral("LaTeX copied");
}

QString copiedWithError(const QString& problem) {
    return QStringLiteral("Copied \u2014 the formula has an error: %1").arg(problem);
}

} // namespace announce

} // namespace formulox::editor
