// LaTeX read into tokens: the one reading of an expression that the spell check, the preview
// and the spoken descriptions share.
//
// One pass over the text, in time linear in its length, yields tokens in order, each with its
// UTF-16 position and length, never copying text:
// - commands: \name (ASCII letters), \ and one other character (\%, \{, \\, \,), or a
//   backslash alone at the very end;
// - braces, brackets and parentheses, each with the index of its partner, respecting nesting;
//   a closer pairs with the nearest opener of its kind in the same group, and the openers it
//   passes are left unmatched;
// - \left and \right paired with each other, \middle with the \left it belongs to, and the
//   delimiter after each (flagged Delimiter, paired with the other end's delimiter);
// - % comments to the end of the line;
// - the placeholder mark " \u20DE" as one slot;
// - text arguments: the brace group after a text command (\text{...}, \textbf{...}) holds
//   prose, math again inside it between $...$ or \(...\);
// - sub- and superscripts: a braced group, or the single character or command that follows ^
//   or _ (and the group after that command);
// - words (letters with their combining marks, and apostrophes between letters), runs of white
//   space, and any other character with its combining marks.
//
// The tokens are sorted by position and cover the whole text, so the token at a position is
// found by a binary search.
#pragma once

#include <QList>
#include <QStringView>
#include <cstdint>

namespace formulox::editor {

enum class TokenKind : std::uint8_t {
    Command,
    OpenBrace,
    CloseBrace,
    OpenBracket,
    CloseBracket,
    OpenParen,
    CloseParen,
    MathShift,   // $
    Superscript, // ^
    Subscript,   // _
    Comment,     // from % to the end of the line, without the line break
    Slot,        // the placeholder mark
    Space,       // a run of white space, line breaks included
    Word,
    Symbol, // any other character, with its combining marks; a lone U+20DE stands alone
};

// What a token is part of; a token may have several.
enum TokenFlag : std::uint8_t {
    InText = 0x1,       // prose, inside a text argument and not in math within it
    InScript = 0x2,     // inside a sub- or superscript, its braces included
    TextArgument = 0x4, // a brace that opens or closes a text argument
    Delimiter = 0x8,    // the delimiter after \left, \middle or \right
};

inline constexpr qsizetype kNoPartner = -1;

struct LatexToken {
    qsizetype start = 0;
    qsizetype length = 0;
    // The index of the matching token: the other bracket, \left <-> \right, the \left of a
    // \middle, the other $; kNoPartner when unmatched or when it has none.
    qsizetype partner = kNoPartner;
    TokenKind kind = TokenKind::Symbol;
    std::uint8_t flags = 0;

    bool has(TokenFlag flag) const { return (flags & flag) != 0; }
    QStringView text(QStringView source) const { return source.sliced(start, length); }
    // The command's name without its backslash: "frac", "%", or empty for a lone backslash.
    QStringView commandName(QStringView source) const {
        return source.sliced(start + 1, length - 1);
    }
    // Whether this is the command \`name`.
    bool isCommand(QStringView source, QStringView name) const {
        return kind == TokenKind::Command && commandName(source) == name;
    }
};

// The state at the start of an expression.
inline constexpr int kLatexStart = 0;

// The tokens of a whole expression.
QList<LatexToken> latexTokens(QStringView text);

// The tokens of one paragraph of an expression, given the state the previous paragraph ended
// in (kLatexStart for the first); the state at the end of this paragraph is stored in `state`.
// The state carries which groups are open and whether they hold prose or a script, for groups
// nested up to 9 deep (deeper ones take their parent's), so a paragraph is read alone but as
// part of the whole. A closer of a group opened in an earlier paragraph has no partner.
QList<LatexToken> latexTokens(QStringView paragraph, int& state);

// Whether the braced argument of \`name` is prose: the one list of text commands.
bool isTextCommand(QStringView name);

// Whether `name` is a command name of letters, as the tokenizer reads one after a backslash.
bool isLetterName(QStringView name);

} // namespace formulox::editor
