// Command completion, without a window: which command the user is typing at the caret, the
// commands that complete it, best first, and what choosing one inserts.
//
// The commands are those the preview typesets: MathJax's tables for the TeX packages its helper
// loads, at start or on a command's first use (listed at build time, cmake/texcommands.mjs), and
// every command the snippets handed to the CommandList hold (the palette's, handed in by whoever
// composes the two). Each command inserts itself, with a blank for each braced argument that
// MathJax's tables fix (\frac{ ⃞}{ ⃞}, \int); a few also come as templates, entries of their own
// that show what they insert and hold a blank wherever the user writes (limits, integrand,
// variable). They are ranked by
//   1. how they match the typed letters: the whole name, a prefix in the same case, a prefix in
//      another case, then the letters anywhere in the name;
//   2. the command itself before its templates;
//   3. how often a physics expression needs them: the snippets' commands, then common ones
//      (Greek letters, functions, operators, fractions and accents), then the rest;
//   4. the shorter name first;
//   5. alphabetical order, then the templates' own order.
#pragma once

#include "editor/editorsession.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace formulox::editor {

// A command the preview typesets: its name without the backslash, how many braced arguments it
// always takes (0 when none or no fixed number), the TeX package its first use loads (empty for
// those the preview loads at start), and the character a symbol is drawn with (empty for others).
struct TexCommand {
    QStringView name;
    int arguments;
    QStringView loads;
    QStringView drawn;
};

// The command being typed: a backslash at `start` followed by `letters`, ending at the caret.
struct TypedCommand {
    qsizetype start = 0;
    QString letters;

    qsizetype length() const { return letters.size() + 1; }
};

// The command typed right before `caret` in `line`, one paragraph of the expression, read from
// its start: a backslash and one or more ASCII letters, with no letter after the caret, in
// neither a comment nor the prose of a text argument (\text{...}). Only a line whose caret
// follows a letter is read, so typing elsewhere costs next to nothing.
std::optional<TypedCommand> typedCommandAt(QStringView line, qsizetype caret);

// A command offered for completion.
struct CommandCandidate {
    QString name;      // without the backslash
    QString insertion; // what goes in place of the typed command
    QString spoken;    // what it inserts, in words: the palette key's name or the LaTeX read out
    QString shown;     // the list's row: the command, or a template's whole insertion
    QString loads;     // the TeX package its first use loads, empty for those loaded at start
    bool isTemplate = false;
    QString drawn; // the character a symbol is drawn with, or empty
};

// At most this many candidates are offered: typing more letters narrows them.
inline constexpr qsizetype kMaximumCandidates = 50;

// A piece of LaTeX inserted at one press, and what it inserts in words.
struct Snippet {
    QStringView latex;
    QStringView spoken;
};

// A command with its rank among those a physics expression needs (lower is more often), and a
// template's place among its command's templates (0 for the command itself).
struct KnownCommand {
    CommandCandidate candidate;
    int tier;
    int order;
};

// Every command completion offers, with its templates: the preview's and those `snippets` hold;
// a command that a snippet inserts exactly is named in the snippet's words. The list is built on
// its first use.
class CommandList {
public:
    explicit CommandList(QList<Snippet> snippets);

    // The commands that complete `letters`, best first.
    QList<CommandCandidate> completionsFor(QStringView letters) const;
    // Every command and template, in no particular order.
    const QList<KnownCommand>& commands() const;

private:
    QList<Snippet> snippets_;
    mutable std::optional<QList<KnownCommand>> commands_;
};

// What choosing a candidate does to the text: `snippet` replaces `replaced`, then `selected`
// is selected, the first blank of the snippet, or the caret after it when it has none.
struct CompletionEdit {
    Selection replaced;
    QString snippet;
    Selection selected;
};

// Choosing `candidate` for the typed command that takes the `length` units from `start`.
CompletionEdit completionEdit(qsizetype start, qsizetype length, const CommandCandidate& candidate);

// Whether `name` (without its backslash) is a command the preview typesets, at start or by
// loading its package on first use.
bool isTexCommand(QStringView name);

// The list's row for `candidate`: what it shows, and the package its first use loads.
QString rowText(const CommandCandidate& candidate);

namespace announce {
// The popup's current item: "frac, 1 of 12"; a template says what it inserts, and a command from
// a package loaded on first use names the package.
QString commandOffered(const CommandCandidate& candidate, qsizetype index, qsizetype count);
} // namespace announce

} // namespace formulox::editor
