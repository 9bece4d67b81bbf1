/*
 * Splits LaTeX into LatexTokens in a single left-to-right pass, giving each token its kind and
 * mode flags, and a matched bracket the index of its partner. A Tokenizer keeps a stack of open
 * groups and a count per kind of opener. Groups that scope reset those counts, so a closer only
 * finds an opener inside the same braces or \left...\right. What a command or script leaves
 * expected (a text argument, a script argument, a delimiter) is consumed by the next token that is
 * neither white space nor a comment. The per-paragraph entry point packs open braces and inline
 * math into an int, from which the next paragraph resumes.
 */
#include "editor/latextokens.h"

#include "editor/expression.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace formulox::editor {
namespace {

// Commands whose braced argument MathJax typesets as text: the boxes and text fonts of its
// base TeX package, and \emph, which its textmacros package adds for text. \framebox may take
// optional [width] and [position] arguments before its text.
struct TextCommand {
    QStringView name;
    bool options;
};
constexpr TextCommand kTextCommands[] = {
    {u"text", false},    {u"mbox", false},   {u"hbox", false},       {u"fbox", false},
    {u"textrm", false},  {u"textup", false}, {u"textnormal", false}, {u"textit", false},
    {u"textbf", false},  {u"textsf", false}, {u"texttt", false},     {u"emph", false},
    {u"framebox", true},
};

// A linear search of the table; any name not in it gives null.
const TextCommand* findTextCommand(QStringView name) {
    const auto* row =
        std::find_if(std::begin(kTextCommands), std::end(kTextCommands),
                     [name](const TextCommand& command) { return command.name == name; });
    return row == std::end(kTextCommands) ? nullptr : row;
}

// marksFrom stops at this unit, and a symbol that is this unit is one unit long, so it is never
// folded into the character before it as a combining mark.
constexpr QChar kEnclosingSquare = kPlaceholderMark[1];

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// What opens a group that a closer pairs with.
enum Opener : std::uint8_t { Brace, Bracket, Paren, Left, Dollar, MathParen, kOpeners };

// The openers whose closers stop at a group of this kind: a ) never pairs with a ( outside
// the braces, or the \left...\right, it is in.
constexpr std::array<std::uint8_t, kOpeners> kScopes = {
    (1 << Bracket) | (1 << Paren) | (1 << Left) | (1 << Dollar) | (1 << MathParen), // Brace
    0,                                                                              // Bracket
    0,                                                                              // Paren
    (1 << Bracket) | (1 << Paren),                                                  // Left
    (1 << Bracket) | (1 << Paren) | (1 << Left),                                    // Dollar
    (1 << Bracket) | (1 << Paren) | (1 << Left),                                    // MathParen
};

using Counts = std::array<qsizetype, kOpeners>;

// One entry of the open-group stack. `outside` holds the counts from before this group was pushed,
// with its own included, so that pop can restore them.
struct Frame {
    qsizetype token; // the opener, or kNoPartner for a group opened in an earlier paragraph
    Opener opener;
    std::uint8_t mode;                // InText and InScript inside the group
    bool optionOfText = false;        // a [...] option before a text argument
    qsizetype delimiter = kNoPartner; // of a \left
    Counts outside{};                 // the open groups outside, for a group that scopes
};

// The paragraph state: 4 bits of depth, then 3 bits per open group that outlives a line
// break (braces and math inside text).
constexpr unsigned kDepthBits = 4;
// The depth field holds at most 15 open groups, and state() stops counting there. Of those groups,
// only the first kLevels get bits of their own.
constexpr unsigned kMaxDepth = (1u << kDepthBits) - 1;
constexpr unsigned kLevelBits = 3;
constexpr unsigned kLevels = 9; // 4 + 3 * 9 bits fit a non-negative int
// Marks a level as inline math, which resumes as a $ group whichever of $ or \( opened it.
constexpr unsigned kInlineMathBit = 0x4;

class Tokenizer {
public:
    explicit Tokenizer(QStringView text) : text_(text) {}

    // Rebuilds the open groups from a packed state, outermost first. Each group has no opener
    // token, so its closer stays unpaired. Levels past kLevels reuse the last level's bits. For
    // example, a state of depth 2 whose level 1 has kInlineMathBit resumes a brace and, inside it,
    // a $ group. A state of 0 resumes nothing.
    void resume(int state) {
        const unsigned packed = unsigned(state);
        const unsigned depth = packed & kMaxDepth;
        for (unsigned level = 0; level < depth; ++level) {
            const unsigned shift = kDepthBits + kLevelBits * std::min(level, kLevels - 1);
            const unsigned bits = (packed >> shift) & ((1u << kLevelBits) - 1);
            push(bits & kInlineMathBit ? Dollar : Brace, kNoPartner,
                 std::uint8_t(bits & (InText | InScript)));
        }
    }

    // Only braces, $ groups and \( groups are packed; brackets, parentheses and \left groups end
    // with the paragraph. After "\text{a $b", level 0 holds InText, level 1 holds only
    // kInlineMathBit, and the depth is 2.
    int state() const {
        unsigned packed = 0;
        unsigned depth = 0;
        for (const Frame& frame : frames_) {
            if (frame.opener != Brace && frame.opener != Dollar && frame.opener != MathParen)
                continue;
            if (depth == kMaxDepth)
                break;
            if (depth < kLevels) {
                const unsigned inlineMath = frame.opener == Brace ? 0 : kInlineMathBit;
                packed |= (frame.mode | inlineMath) << (kDepthBits + kLevelBits * depth);
            }
            ++depth;
        }
        return int(packed | depth);
    }

    // The text is consumed once, and the tokens are moved out, so a tokenizer serves one run. A
    // backslash is tested first, so \% is a command rather than a comment. A placeholder mark is
    // tested before white space, so it always comes out as one two-unit Slot token.
    QList<LatexToken> run() {
        const qsizetype n = text_.size();
        while (i_ < n) {
            const QChar c = text_[i_];
            if (c == u'\\') {
                command();
            } else if (slotAt(i_)) {
                plain(TokenKind::Slot, 2);
            } else if (c.isSpace()) {
                space();
            } else if (c == u'%') {
                comment();
            } else if (delimiterOf_ != kNoPartner && c != u'{' && c != u'}' && c != u'$' &&
                       c != u'^' && c != u'_') {
                // After \left, \middle or \right, the next character that is not white space, a
                // comment, or one of { } $ ^ _ is the delimiter. In "\left (" the space is a Space
                // token and the ( is the delimiter.
                delimiter(kindOfDelimiter(c), codePointLength(i_));
            } else {
                other(c);
            }
        }
        return std::move(tokens_);
    }

private:
    // What the next token, after white space, may be.
    enum class Next : std::uint8_t { Anything, TextArgument, TextArgumentOrOption };
    enum class ScriptNext : std::uint8_t { None, Argument, GroupAfterCommand };

    // The flags of the innermost open group, or 0 at top level.
    std::uint8_t mode() const { return frames_.empty() ? 0 : frames_.back().mode; }

    // Returns the new token's index and moves past the token; its partner starts out as none.
    qsizetype add(TokenKind kind, qsizetype length, std::uint8_t flags) {
        tokens_.append({i_, length, kNoPartner, kind, flags});
        i_ += length;
        return tokens_.size() - 1;
    }

    void pair(qsizetype a, qsizetype b) {
        tokens_[a].partner = b;
        tokens_[b].partner = a;
    }

    // The flags of the next token other than white space, which ends what was expected.
    std::uint8_t take() {
        std::uint8_t flags = mode();
        if (script_ == ScriptNext::Argument)
            flags |= InScript;
        script_ = ScriptNext::None;
        next_ = Next::Anything;
        delimiterOf_ = kNoPartner;
        return flags;
    }

    // The count is raised before `outside` is saved, so pop restores exactly the counts from
    // before the push. Zeroing the scoped kinds hides the outer openers. In "( { ) }" the ) sees
    // no open parenthesis and stays unmatched, and the ( is still open after the }.
    void push(Opener opener, qsizetype token, std::uint8_t mode) {
        Frame frame{token, opener, mode};
        ++open_[opener];
        if (kScopes[opener] != 0) {
            frame.outside = open_;
            for (int kind = 0; kind < kOpeners; ++kind) {
                if (kScopes[opener] & (1 << kind))
                    open_[kind] = 0;
            }
        }
        frames_.push_back(frame);
        if (opener == Left)
            lefts_.push_back(token);
    }

    Frame pop() {
        const Frame frame = frames_.back();
        frames_.pop_back();
        if (kScopes[frame.opener] != 0)
            open_ = frame.outside;
        --open_[frame.opener];
        if (frame.opener == Left)
            lefts_.pop_back();
        return frame;
    }

    // Closes the innermost open group of `opener`'s kind, leaving the groups inside it
    // unmatched.
    Frame popTo(Opener opener) {
        // Callers check that open_[opener] > 0 first, and scoped counts are zeroed, so the frame
        // is found before any group that scopes it. In "{ ( } )" the } pops the ( unmatched, along
        // with its count, so the ) is unmatched as well.
        while (frames_.back().opener != opener)
            pop();
        return pop();
    }

    bool slotAt(qsizetype at) const { return text_.sliced(at).startsWith(kPlaceholderMark); }

    // A high surrogate without a low one after it counts as a single unit.
    qsizetype codePointLength(qsizetype at) const {
        return text_[at].isHighSurrogate() && at + 1 < text_.size() &&
                       text_[at + 1].isLowSurrogate()
                   ? 2
                   : 1;
    }

    char32_t codePointAt(qsizetype at, qsizetype* units) const {
        *units = codePointLength(at);
        return *units == 2 ? QChar::surrogateToUcs4(text_[at], text_[at + 1]) : text_[at].unicode();
    }

    // Combining marks that follow `at`; the enclosing square stays a character of its own.
    qsizetype marksFrom(qsizetype at) const {
        // A letter followed by a combining accent thus becomes a single Word or Symbol token.
        qsizetype end = at;
        while (end < text_.size() && text_[end] != kEnclosingSquare) {
            qsizetype units = 1;
            if (!QChar::isMark(codePointAt(end, &units)))
                break;
            end += units;
        }
        return end;
    }

    bool letterAt(qsizetype at) const {
        qsizetype units = 1;
        return at < text_.size() && QChar::isLetter(codePointAt(at, &units));
    }

    void command() {
        const qsizetype n = text_.size();
        // A name is a run of ASCII letters or, failing that, one code point, so \\, \{ and \( are
        // each two units long. A lone backslash at the end of the text has an empty name.
        qsizetype end = i_ + 1;
        while (end < n && isAsciiLetter(text_[end]))
            ++end;
        if (end == i_ + 1 && end < n)
            end += codePointLength(end);
        const QStringView name = text_.sliced(i_ + 1, end - i_ - 1);
        // In a delimiter position, the whole command is the delimiter, as in \left\{.
        if (delimiterOf_ != kNoPartner) {
            delimiter(TokenKind::Command, end - i_);
            return;
        }
        const bool scriptArgument = script_ == ScriptNext::Argument;
        const std::uint8_t flags = take();
        const qsizetype token = add(TokenKind::Command, end - i_, flags);
        // In x^\frac{a}{b} the command takes the script argument, and its first brace group is
        // marked as being in the script. The take() at that brace clears the expectation, so {b}
        // is not marked.
        if (scriptArgument)
            script_ = ScriptNext::GroupAfterCommand;
        if (const TextCommand* row = findTextCommand(name)) {
            next_ = row->options ? Next::TextArgumentOrOption : Next::TextArgument;
        } else if (name == u"left") {
            push(Left, token, mode());
            delimiterOf_ = token;
        } else if (name == u"right") {
            // Without a \left open in the current scope, the \right stays unpaired but still takes
            // a delimiter.
            if (open_[Left] > 0) {
                const Frame left = popTo(Left);
                pair(left.token, token);
                leftDelimiter_ = left.delimiter;
            }
            delimiterOf_ = token;
        } else if (name == u"middle") {
            // \middle points to the innermost \left in one direction only; the \left keeps its own
            // partner.
            if (open_[Left] > 0)
                tokens_[token].partner = lefts_.back();
            delimiterOf_ = token;
        } else if (name == u"(" && (flags & InText)) {
            // \( opens math only in text; in math it is an ordinary command. \) closes only when a
            // \( group is open in scope.
            push(MathParen, token, std::uint8_t(flags & ~InText));
        } else if (name == u")" && open_[MathParen] > 0) {
            pair(popTo(MathParen).token, token);
        }
    }

    TokenKind kindOfDelimiter(QChar c) const {
        switch (c.unicode()) {
        case u'(':
            return TokenKind::OpenParen;
        case u')':
            return TokenKind::CloseParen;
        case u'[':
            return TokenKind::OpenBracket;
        case u']':
            return TokenKind::CloseBracket;
        default:
            return TokenKind::Symbol;
        }
    }

    // The delimiter of the \left, \middle or \right before it; a \right's pairs with its
    // \left's.
    void delimiter(TokenKind kind, qsizetype length) {
        const qsizetype owner = delimiterOf_;
        const std::uint8_t flags = take() | Delimiter;
        const qsizetype token = add(kind, length, flags);
        const QStringView name = tokens_[owner].commandName(text_);
        // The top frame is the \left's own, because only white space and comments can come between
        // a command and its delimiter. A matched \right pairs its delimiter with the \left's. In
        // \left( x \right) both the commands and the parentheses form pairs, and \left. x \right|
        // pairs the . with the |.
        if (name == u"left") {
            frames_.back().delimiter = token;
        } else if (name == u"right" && tokens_[owner].partner != kNoPartner &&
                   leftDelimiter_ != kNoPartner) {
            pair(leftDelimiter_, token);
        }
    }

    void plain(TokenKind kind, qsizetype length) { add(kind, length, take()); }

    void space() {
        qsizetype end = i_ + 1;
        // Stops at a placeholder mark so that the mark stays a Slot token.
        while (end < text_.size() && text_[end].isSpace() && !slotAt(end))
            ++end;
        // Uses mode() instead of take(), so white space leaves the expectation in place; in \text
        // {x} the brace is still the text argument. Comments work the same way.
        add(TokenKind::Space, end - i_, mode());
    }

    void comment() {
        qsizetype end = i_ + 1;
        // The line break is not part of the comment, so in a single paragraph the comment runs to
        // the paragraph's end.
        while (end < text_.size() && !isLineBreak(text_[end]))
            ++end;
        add(TokenKind::Comment, end - i_, mode());
    }

    void openGroup(Opener opener, TokenKind kind, std::uint8_t flags, std::uint8_t inner) {
        push(opener, add(kind, 1, flags), inner);
    }

    // A closer with no opener in scope is unmatched and takes the current flags. A closer of a
    // group from an earlier paragraph takes the surrounding group's flags plus the group's script
    // bit. A matched closer copies its opener's flags, so both brackets of a pair look alike.
    // Closing a \framebox option lets another option or the text argument follow, as in
    // \framebox[2cm][c]{box}.
    void closeGroup(Opener opener, TokenKind kind) {
        const std::uint8_t flags = take();
        if (open_[opener] == 0) {
            add(kind, 1, flags);
            return;
        }
        const Frame frame = popTo(opener);
        if (frame.token == kNoPartner) {
            add(kind, 1, mode() | (frame.mode & InScript));
            return;
        }
        pair(frame.token, add(kind, 1, tokens_[frame.token].flags));
        if (frame.optionOfText)
            next_ = Next::TextArgumentOrOption;
    }

    void other(QChar c) {
        switch (c.unicode()) {
        case u'{': {
            // These are read before take() clears them. After ^ or _, or after a command taking a
            // script argument, the brace and everything inside it are in the script. After a text
            // command, the brace's contents are text.
            const bool script = script_ != ScriptNext::None;
            const bool textArgument = next_ != Next::Anything;
            std::uint8_t flags = take();
            std::uint8_t inner = mode();
            if (script) {
                flags |= InScript;
                inner |= InScript;
            }
            if (textArgument) {
                flags |= TextArgument;
                inner |= InText;
            }
            openGroup(Brace, TokenKind::OpenBrace, flags, inner);
            return;
        }
        case u'}':
            closeGroup(Brace, TokenKind::CloseBrace);
            return;
        case u'[': {
            // Only a bracket directly after \framebox, or after one of its options, is an option.
            const bool option = next_ == Next::TextArgumentOrOption;
            openGroup(Bracket, TokenKind::OpenBracket, take(), mode());
            frames_.back().optionOfText = option;
            return;
        }
        case u']':
            closeGroup(Bracket, TokenKind::CloseBracket);
            return;
        case u'(':
            openGroup(Paren, TokenKind::OpenParen, take(), mode());
            return;
        case u')':
            closeGroup(Paren, TokenKind::CloseParen);
            return;
        case u'$':
            // A $ closes an open $ group in scope. Otherwise, in text it opens math, and in math
            // it is a lone MathShift with no partner. In text, ^ and _ fall through to the symbol
            // handling below.
            if (open_[Dollar] > 0)
                closeGroup(Dollar, TokenKind::MathShift);
            else if (mode() & InText)
                openGroup(Dollar, TokenKind::MathShift, take(), std::uint8_t(mode() & ~InText));
            else
                plain(TokenKind::MathShift, 1);
            return;
        case u'^':
        case u'_':
            if (mode() & InText)
                break; // printed as it is in text
            plain(c == u'^' ? TokenKind::Superscript : TokenKind::Subscript, 1);
            script_ = ScriptNext::Argument;
            return;
        default:
            break;
        }
        // A script takes a single character.
        const bool single = script_ == ScriptNext::Argument;
        const std::uint8_t flags = take();
        qsizetype units = 1;
        const char32_t first = codePointAt(i_, &units);
        if (!QChar::isLetter(first)) {
            // A non-letter becomes a Symbol along with its combining marks, except for the
            // enclosing square, which is a single unit on its own.
            add(TokenKind::Symbol, c == kEnclosingSquare ? 1 : marksFrom(i_ + units) - i_, flags);
            return;
        }
        qsizetype end = i_ + units;
        while (!single && end < text_.size()) {
            const char32_t cp = codePointAt(end, &units);
            // An apostrophe (either of two code points) joins letters on both sides. "don't" is
            // one word, while in "dogs'" the word ends before the apostrophe.
            const bool apostrophe = (cp == u'\'' || cp == 0x2019) && letterAt(end + units);
            if (!QChar::isLetter(cp) && !apostrophe) {
                const qsizetype marked = marksFrom(end);
                if (marked == end)
                    break;
                end = marked;
                continue;
            }
            end += units;
        }
        add(TokenKind::Word, end - i_, flags);
    }

    QStringView text_;
    qsizetype i_ = 0;
    QList<LatexToken> tokens_;
    std::vector<Frame> frames_;
    Counts open_{};
    // The \left tokens open now, innermost last.
    std::vector<qsizetype> lefts_;
    Next next_ = Next::Anything;
    ScriptNext script_ = ScriptNext::None;
    // The \left, \middle or \right whose delimiter comes next, and for a \right the delimiter
    // of its \left.
    qsizetype delimiterOf_ = kNoPartner;
    qsizetype leftDelimiter_ = kNoPartner;
};

} // namespace

QList<LatexToken> latexTokens(QStringView text) {
    return Tokenizer(text).run();
}

// `state` is read and written: it comes in from the previous paragraph and goes out for the next;
// 0 means no open group.
QList<LatexToken> latexTokens(QStringView paragraph, int& state) {
    Tokenizer tokenizer(paragraph);
    tokenizer.resume(state);
    QList<LatexToken> tokens = tokenizer.run();
    state = tokenizer.state();
    return tokens;
}

bool isTextCommand(QStringView name) {
    return findTextCommand(name) != nullptr;
}

// An empty name is never a letter name.
bool isLetterName(QStringView name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), isAsciiLetter);
}

} // namespace formulox::editor
